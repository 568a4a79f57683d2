/*
 * Checks exports of dispense reports to xlsx and csv: what the files hold, and what becomes of the
 * target when an export is cancelled, fails or replaces an older file. The fixture fills a report
 * store in a temporary folder; the tests export from it through ReportAdvExporter, which is given
 * the folder, or through ReportListExport, which is given the open store. They judge the returned
 * result and then the target itself, unzipped or split into lines. Two tests change process-wide
 * state, the file size limit with its signal and the umask, which would carry over into later
 * tests unless put back.
 */
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportListExport.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Members are destroyed in reverse order, so the store goes before the temporary folder holding
// its files is removed.
class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = dir.path() + QStringLiteral("/Report/");
        ASSERT_TRUE(store.open(folder));
        store.storeReferenceLists(QStringLiteral("DEMO"), {{3, QStringLiteral("KX")}, {4, QStringLiteral("RN")}}, {});
        // J-1 has two cans and J-2 one, so days 45450 to 45460 hold three cans and six colorant
        // lines; the row counts below rest on this.
        save(QStringLiteral("J-1"), QStringLiteral("Rossi"), 45450, 2);
        // A customer that starts with an equals sign and holds quotes tries both the handling of
        // formula-like text and the csv quoting.
        save(QStringLiteral("J-2"), QStringLiteral("=HYPERLINK(\"x\")"), 45451, 1);
        save(QStringLiteral("J-3"), QStringLiteral("Rossi"), 45470, 1); // outside the range
    }

    // A failed assertion in here returns only from this helper: a test body that called it goes on
    // with the failure recorded, while a failure during SetUp keeps the body from running.
    void save(const QString &job, const QString &customer, qint32 day, int cans)
    {
        ReportHeader h;
        h.formula.setCode(QStringLiteral("F ") + job);
        h.jobNumber = job;
        h.customer = customer;
        h.date = day;
        h.time = 0.5;
        for (int c = 1; c <= cans; ++c) {
            ReportCan can{c, {}};
            for (int l = 1; l <= 2; ++l) {
                ReportLine line;
                line.can = c;
                line.line = l;
                // The two colorant lines get ids 3 and 4, the KX and RN of the reference lists.
                // The first asks for 10 cc and 12 g and gets 10.25 cc and 12.3 g.
                line.colorantId = 2 + l;
                line.requiredCc = 10.0 * l;
                line.dispensedCc = 10.0 * l + 0.25;
                line.requiredGrams = 12.0 * l;
                line.dispensedGrams = 12.0 * l + 0.3;
                can.lines << line;
            }
            h.cans << can;
        }
        ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();
    }

    // A part of the workbook as the zip holds it.
    static QString part(const QString &xlsx, const QString &name)
    {
        // With -p, unzip writes only the part's content to standard output. If the program cannot
        // start or the part does not exist, the result is an empty string.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }

    QTemporaryDir dir;
    QString folder;
    ReportStore store;
};

TEST_F(ReportExportTest, WorkbookHoldsOneRowPerColorantLineWithItsDispense)
{
    ReportAdvExporter exporter(folder);
    ASSERT_EQ(exporter.formatCount(), 1);
    EXPECT_EQ(exporter.formatCaption(0), QStringLiteral("Excel/Csv report exportation"));
    const QString target = dir.path() + QStringLiteral("/month.xlsx");
    ASSERT_EQ(exporter.exportReport(0, 45450, 45460, QStringLiteral("S-12"), QString(), 0, target),
              ReportListExport::Result::Written)
        << exporter.lastError().toStdString();

    const QString sheet = part(target, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty()) << "the file is a zip with a worksheet";
    const QRegularExpression rowTag(QStringLiteral("<row "));
    // J-1 gives four rows and J-2 two, seven with the header; J-3, on day 45470, lies past the end
    // of the range.
    EXPECT_EQ(sheet.count(rowTag), 1 + 3 * 2) << "a header row and two lines for each of three cans";
    // A workbook may keep a text in the cell or in the shared string table, so either place
    // counts.
    for (const char *text : {"Colorant", "S-12", "J-1", "J-2", "KX", "RN", "F J-1"})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(text)) || part(target, QStringLiteral("xl/sharedStrings.xml")).contains(QString::fromLatin1(text)))
            << text;
    EXPECT_FALSE(sheet.contains(QStringLiteral("J-3")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>"))) << "a customer that looks like a formula stays text";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>45450</v>"))) << "dates are real dates";
    // The first line's dispensed amount, 10.0 * 1 + 0.25, held as a number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>10.25</v>")));

    // The customer filter.
    ASSERT_EQ(exporter.exportReport(0, 45450, 45470, QString(), QStringLiteral("rossi"), 0, target),
              ReportListExport::Result::Written);
    // The range now reaches J-3 and the filter drops J-2: four rows of J-1 and two of J-3 make the
    // same total from other records. The filter is typed in lower case, so it must match Rossi
    // whatever the case.
    EXPECT_EQ(part(target, QStringLiteral("xl/worksheets/sheet1.xml")).count(rowTag), 1 + 3 * 2);
}

TEST_F(ReportExportTest, CsvRowsAndTheirFields)
{
    ReportListExport writer;
    const QString target = dir.path() + QStringLiteral("/month.csv");
    ASSERT_EQ(writer.write(store, {45451, 45451, QString(), QStringLiteral("S-12"), target, std::nullopt}),
              ReportListExport::Result::Written);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line end after the last row would leave an empty piece; skipping it leaves the header
    // and J-2's two colorant lines.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], ReportListExport::columns().join(QLatin1Char(';')));
    // Day 45451 is 8 June 2024 and time 0.5 is noon. The customer gets a leading apostrophe, then
    // the field is quoted and its inner quotes doubled.
    EXPECT_EQ(lines[1], QStringLiteral("S-12;2024-06-08;12:00:00;J-2;\"'=HYPERLINK(\"\"x\"\")\";;F J-2;Standard;1;1;1;KX;"
                                       "10.000;10.250;12.000;12.300;0.000;0"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(";RN;20.000;20.250;")));
}

TEST_F(ReportExportTest, CancelledOrFailedExportLeavesTheTargetAsItWas)
{
    const QString target = dir.path() + QStringLiteral("/keep.xlsx");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    ReportListExport writer;
    int calls = 0;
    // The first progress call raises calls to 1, and 1 < 1 is false, so the export is told to stop
    // at once.
    EXPECT_EQ(writer.write(store, {45450, 45460, QString(), QString(), target, std::nullopt},
                           [&](qint64, qint64) { return ++calls < 1; }),
              ReportListExport::Result::Cancelled);
    EXPECT_GE(calls, 1);
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("previous"));
    // Names that start with a dot are listed only when Hidden is asked for.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".export-*")}, QDir::Files | QDir::Hidden).size(), 0)
        << "no work file is left behind";

    for (const char *name : {"/missing/folder/r.xlsx", "/missing/folder/r.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writer.write(store, {45450, 45460, QString(), QString(), dir.path() + QLatin1String(name), std::nullopt}),
                  ReportListExport::Result::Failed);
        EXPECT_FALSE(writer.lastError().isEmpty());
    }
}

// The disk fills while the file is written: the export fails, says why, and the file that
// was there stays as it was, with no work file left beside it.
TEST_F(ReportExportTest, AnExportWhoseWriteFailsHalfwayLeavesTheTargetAsItWas)
{
    // 40 jobs of two cans with two lines each add 160 rows inside the exported range; at over 50
    // bytes a csv row, that is far more than the limit set below.
    for (int d = 0; d < 40; ++d)
        save(QStringLiteral("J-F%1").arg(d), QStringLiteral("Rossi"), 45455, 2);
    for (const char *name : {"/full.csv", "/full.xlsx"}) {
        SCOPED_TRACE(name);
        const QString target = dir.path() + QLatin1String(name);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();

        // No file may grow past 2 KiB while the export writes (the store is only read).
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // By default SIGXFSZ ends the process; ignored, it lets the write that passes the limit
        // return an error the export can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays, because an unprivileged process
        // could not raise it again afterwards.
        rlimit small = before;
        small.rlim_cur = 2048;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ReportListExport writer;
        const ReportListExport::Result result =
            writer.write(store, {45450, 45460, QString(), QString(), target, std::nullopt});
        // The limit goes back before the checks, so that nothing written from here on is cut
        // short.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(result, ReportListExport::Result::Failed);
        EXPECT_FALSE(writer.lastError().isEmpty());
        QFile after(target);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("previous"));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".export-*"), QStringLiteral("*.csv.*")},
                                             QDir::Files | QDir::Hidden).size(),
                  0);
    }
}

} // namespace

// An export is one of the station's files: new, it gets what the umask gives every other
// file the station writes (the settings, the layouts); over an older export it keeps that
// file's permissions, as every file replaced whole does.
TEST_F(ReportExportTest, ExportsGetTheSamePermissionsAsTheStationsOtherFiles)
{
    const mode_t was = ::umask(027);
    // The destructor puts the umask back even when an ASSERT leaves the test early.
    struct Restore {
        mode_t mask;
        ~Restore() { ::umask(mask); }
    } restore{was};
    const QString other = dir.path() + QStringLiteral("/Other.ini");
    ASSERT_TRUE(AtomicFile::write(other, "[Settings]\r\n"));
    const QFileDevice::Permissions expected = QFile::permissions(other);
    // A new file's 0666 under umask 027 becomes 0640: read and write for the owner, read for the
    // group. Qt reports the current user's rights as well as the owner's, hence the User flags.
    ASSERT_EQ(expected, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                            | QFileDevice::ReadGroup);
    ReportListExport writer;
    for (const char *name : {"/new.xlsx", "/new.csv"}) {
        SCOPED_TRACE(name);
        const QString target = dir.path() + QLatin1String(name);
        ASSERT_EQ(writer.write(store, {45450, 45460, QString(), QString(), target, std::nullopt}),
                  ReportListExport::Result::Written);
        EXPECT_EQ(QFile::permissions(target), expected);

        // Group write and read for others are bits that umask 027 takes away, so finding them
        // after the second export shows they came from the old file.
        const QFileDevice::Permissions shared = expected | QFileDevice::WriteGroup | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(target, shared));
        ASSERT_EQ(writer.write(store, {45450, 45460, QString(), QString(), target, std::nullopt}),
                  ReportListExport::Result::Written);
        EXPECT_EQ(QFile::permissions(target), shared);
    }
}
