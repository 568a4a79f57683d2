#include "outside/report_store/ReportStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr const char *kInRefusedFile = "00000000-0000-4000-8000-000000000001";

ReportHeader dispense(const QString &job)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F-") + job);
    h.jobNumber = job;
    h.date = 45000;
    ReportLine line;
    line.can = 1;
    line.line = 1;
    line.colorantId = 3;
    line.requiredCc = 2.0;
    line.dispensedCc = 2.0;
    h.cans << ReportCan{1, {line}};
    return h;
}

// Runs one statement on the store's file through a connection of the test's own.
QVariant onFile(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("opening_look");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

QStringList pendingFiles(const QString &folder)
{
    return QDir(folder + QStringLiteral("Pending/")).entryList({QStringLiteral("*.json")}, QDir::Files);
}

} // namespace

// A store that is not damaged but cannot be used is refused as it stands: it is never set aside
// as damaged, never written to, and a dispense saved meanwhile waits in the pending folder.
TEST(ReportStoreOpening, AStoreItCannotUseIsRefusedAndLeftInPlace)
{
    struct Case {
        const char *name;
        void (*make)(const QString &folder);
    };
    const Case cases[] = {
        {"written by a newer program",
         [](const QString &folder) {
             {
                 ReportStore store;
                 ASSERT_TRUE(store.open(folder));
                 ReportHeader h = dispense(QStringLiteral("J-0"));
                 h.uid = QString::fromLatin1(kInRefusedFile);
                 ASSERT_TRUE(store.save(h));
             }
             onFile(folder + QStringLiteral("Report.db"), QStringLiteral("PRAGMA user_version = 99"));
         }},
        {"a folder where the file should be",
         [](const QString &folder) { ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Report.db"))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Report/");
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make(folder);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ReportStore store;
        QString aside = QStringLiteral("unset");
        EXPECT_FALSE(store.openOrRecover(folder, &aside));
        EXPECT_FALSE(store.isOpen());
        EXPECT_TRUE(aside.isEmpty());
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << "nothing moved";

        ReportHeader h = dispense(QStringLiteral("J-1"));
        EXPECT_FALSE(store.save(h));
        EXPECT_TRUE(store.keptPending());
        EXPECT_EQ(pendingFiles(folder).size(), 1);
        EXPECT_FALSE(store.contains(h.uid));
        EXPECT_FALSE(store.contains(QString::fromLatin1(kInRefusedFile))) << "nothing is read from a refused file";
        if (QFileInfo(folder + QStringLiteral("Report.db")).isFile()) {
            EXPECT_EQ(onFile(folder + QStringLiteral("Report.db"), QStringLiteral("SELECT COUNT(*) FROM dispenses")).toInt(), 1)
                << "the refused file is not written to";
            EXPECT_EQ(onFile(folder + QStringLiteral("Report.db"), QStringLiteral("PRAGMA user_version")).toInt(), 99);
        }
    }
}

// Closing the store leaves the file complete on its own: what a backup copies of Report.db alone
// holds every dispense, with no journal beside it.
TEST(ReportStoreOpening, AClosedStoreLeavesNoJournalBesideTheFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    {
        ReportStore store;
        ASSERT_TRUE(store.open(folder));
        ReportHeader h = dispense(QStringLiteral("J-2"));
        ASSERT_TRUE(store.save(h));
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("Report.db-wal")));
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Report.db-wal")));
    QFile::copy(folder + QStringLiteral("Report.db"), dir.path() + QStringLiteral("/copy.db"));
    EXPECT_EQ(onFile(dir.path() + QStringLiteral("/copy.db"), QStringLiteral("SELECT COUNT(*) FROM dispenses")).toInt(), 1);
}

// The flag that a save went to the pending folder belongs to that save only.
TEST(ReportStoreOpening, KeptPendingTellsOfTheLastSaveOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    ReportHeader first = dispense(QStringLiteral("J-3"));
    ASSERT_TRUE(store.save(first));
    EXPECT_FALSE(store.keptPending());
    store.close();
    ReportHeader refused = dispense(QStringLiteral("J-4"));
    EXPECT_FALSE(store.save(refused));
    EXPECT_TRUE(store.keptPending());
    ASSERT_TRUE(store.open(folder));
    ReportHeader next = dispense(QStringLiteral("J-5"));
    ASSERT_TRUE(store.save(next));
    EXPECT_FALSE(store.keptPending());
    EXPECT_TRUE(store.lastError().isEmpty());
}

// A pending copy whose colorant line is cut short is set aside as damaged, never stored with
// made-up figures; the good copies beside it are stored.
TEST(ReportStoreOpening, APendingCopyWithAShortLineIsSetAside)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    store.close();
    ReportHeader cut = dispense(QStringLiteral("J-6"));
    ASSERT_FALSE(store.save(cut));
    ASSERT_EQ(pendingFiles(folder).size(), 1);
    const QString file = folder + QStringLiteral("Pending/") + pendingFiles(folder).front();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    QJsonArray cans = o.value(QStringLiteral("cans")).toArray();
    QJsonObject can = cans[0].toObject();
    QJsonArray lines = can.value(QStringLiteral("lines")).toArray();
    QJsonArray line = lines[0].toArray();
    line.removeLast();
    lines[0] = line;
    can[QStringLiteral("lines")] = lines;
    cans[0] = can;
    o[QStringLiteral("cans")] = cans;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QJsonDocument(o).toJson());
    out.close();
    ReportHeader good = dispense(QStringLiteral("J-7"));
    ASSERT_FALSE(store.save(good));

    ASSERT_TRUE(store.open(folder));
    EXPECT_FALSE(store.contains(cut.uid));
    EXPECT_TRUE(store.contains(good.uid));
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".bad")));
}

// An id that is empty or a file pattern names no dispense, even while one waits in the pending folder.
TEST(ReportStoreOpening, AnEmptyOrPatternIdNamesNoDispense)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    store.close();
    ReportHeader waiting = dispense(QStringLiteral("J-9"));
    ASSERT_FALSE(store.save(waiting));
    ASSERT_TRUE(store.holdsPending(waiting.uid));
    for (const char *id : {"", "*", "????????-????-????-????-????????????"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(store.holdsPending(QString::fromLatin1(id)));
        EXPECT_FALSE(store.contains(QString::fromLatin1(id)));
    }
}

// A save the file refuses midway leaves nothing half stored and no transaction behind: the next
// save goes in.
TEST(ReportStoreOpening, ASaveRefusedMidwayLeavesTheNextOneFree)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    const QString file = folder + QStringLiteral("Report.db");
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    onFile(file, QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON lines BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ReportHeader refused = dispense(QStringLiteral("J-12"));
    EXPECT_FALSE(store.save(refused));
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("refused")));
    EXPECT_TRUE(store.keptPending());
    EXPECT_EQ(onFile(file, QStringLiteral("SELECT COUNT(*) FROM dispenses")).toInt(), 0) << "no header without its lines";
    onFile(file, QStringLiteral("DROP TRIGGER refuse_lines"));
    ReportHeader next = dispense(QStringLiteral("J-13"));
    EXPECT_TRUE(store.save(next)) << store.lastError().toStdString();
    EXPECT_EQ(store.cans(next.id).value(0).lines.size(), 1);
}
