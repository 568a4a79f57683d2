// mixora-match as an integrator runs it: a database folder, a base, a can and a target in; the
// proposals out as text or JSON, and an exit code that says what went wrong.

#include "outside/formula_db/demo/DemoDatabase.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

// What one run left behind. The exit code stays -1 when the tool did not finish, which matches
// none of the codes expected here.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runMatch(const QStringList &arguments)
{
    QProcess p;
    p.start(TestFiles::binDir() + QStringLiteral("/mixora-match"), arguments);
    ToolRun r;
    // Covers a tool that did not start as well as one still running after 60 seconds; both give
    // the untouched result, with empty output.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Generates the demo database once for the whole suite, since the tests share it. They also write
// their own files into the same folder, so each file needs a name of its own. A test that imports
// optics writes to the shared database, so no test should count on being the first to use it.
class MixoraMatchTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before db() is called, because db() builds its path from it.
        dir = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(db() + QStringLiteral("/Main.db"), { 400, 9 }, &error)) << qPrintable(error);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString db() { return dir->path() + QStringLiteral("/DB/DEMO"); }
    // Static because the suite's set-up and tear-down are static and run outside any one test
    // object.
    static QTemporaryDir *dir;
};

QTemporaryDir *MixoraMatchTest::dir = nullptr;

TEST_F(MixoraMatchTest, ATypedColourGetsProposalsAsJson)
{
    const ToolRun r = runMatch({ QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-D"),
        QStringLiteral("--can"), QStringLiteral("100"), QStringLiteral("--lab"), QStringLiteral("55,-18,-12"),
        QStringLiteral("--colorants"), QStringLiteral("KX,PB,PG,YE,VT"), QStringLiteral("--json") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    const QJsonArray formulated = doc.value(QStringLiteral("formulated")).toArray();
    ASSERT_FALSE(formulated.isEmpty()) << r.out.constData();
    const QJsonObject best = formulated.first().toObject();
    // The first proposal is taken as the best one, and it must come within 0.3 of the typed colour
    // with the five colorants allowed.
    EXPECT_LT(best.value(QStringLiteral("deltaE00")).toDouble(), 0.3);
    EXPECT_EQ(best.value(QStringLiteral("base")).toString(), QStringLiteral("IM-D"));
    for (const QJsonValue &line : best.value(QStringLiteral("lines")).toArray()) {
        const QString colorant = line.toObject().value(QStringLiteral("colorant")).toString();
        EXPECT_TRUE(QStringList({ QStringLiteral("KX"), QStringLiteral("PB"), QStringLiteral("PG"),
                                    QStringLiteral("YE"), QStringLiteral("VT") })
                        .contains(colorant))
            << qPrintable(colorant);
        // A line with nothing to dispense has no place in a proposal.
        EXPECT_GT(line.toObject().value(QStringLiteral("cc")).toDouble(), 0.0);
    }
    // Besides new formulations the answer lists existing formulas near the target, under a key of
    // its own.
    EXPECT_FALSE(doc.value(QStringLiteral("nearest")).toArray().isEmpty());
}

TEST_F(MixoraMatchTest, AMeasurementFileIsReadAndItsSamplePicked)
{
    QFile file(dir->filePath(QStringLiteral("chip.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray fields = "SAMPLE_NAME";
    QByteArray grey = "\"grey\"", other = "\"wall\"";
    // From 380 to 730 nm in steps of 10 there are 36 bands, which with SAMPLE_NAME make the 37
    // fields declared below; a change to the range must change that number too. The grey sample is
    // flat at 40, while the wall rises from 20 at 380 nm to 20 + 350 / 10 = 55 at 730 nm.
    for (int nm = 380; nm <= 730; nm += 10) {
        fields += " SPEC_" + QByteArray::number(nm);
        grey += " 40";
        other += ' ' + QByteArray::number(20 + (nm - 380) / 10);
    }
    // The wall is the second of the two sets, so it has to be found by its name and not by its
    // place.
    file.write("CGATS.17\nNUMBER_OF_FIELDS 37\nBEGIN_DATA_FORMAT\n" + fields
        + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n" + grey + "\n" + other + "\nEND_DATA\n");
    // Closed before the run, so that what was written is on disk when the other process opens the
    // file.
    file.close();
    // Gives a volume in place of a can, and leaves out --json, so the checks below look for
    // phrases of the text output.
    const ToolRun r = runMatch(
        { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-M"), QStringLiteral("--volume"),
            QStringLiteral("900"), QStringLiteral("--cgats"), file.fileName(), QStringLiteral("--sample"),
            QStringLiteral("wall"), QStringLiteral("--colorants"), QStringLiteral("KX,YE,RE,OY") });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("from its spectrum")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("New formulations (IM-M):")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("under F11")) << r.out.constData();
}

TEST_F(MixoraMatchTest, EachProblemHasItsExitCodeAndReason)
{
    // Never created, so it serves both as a database folder that is not there and as a measurement
    // file that cannot be read.
    const QString missing = dir->filePath(QStringLiteral("none"));
    // Each row has one thing wrong and the rest in order, so the code can come only from that.
    // Code 2 is for arguments that are missing or malformed, 3 for a database, base or can that is
    // not found, and 4 for a target file that cannot be read. The reason is a piece of the error
    // output, not the whole message.
    const struct {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *reason;
    } rows[] = {
        { "no target",
            { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-P"), QStringLiteral("--can"),
                QStringLiteral("100") },
            2, "one target" },
        { "bad Lab",
            { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-P"), QStringLiteral("--can"),
                QStringLiteral("100"), QStringLiteral("--lab"), QStringLiteral("1,2") },
            2, "--lab" },
        { "no database",
            { QStringLiteral("--db"), missing, QStringLiteral("--base"), QStringLiteral("IM-P"),
                QStringLiteral("--can"), QStringLiteral("100"), QStringLiteral("--lab"), QStringLiteral("50,0,0") },
            3, "no formula database" },
        { "no such base",
            { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("ZZ"), QStringLiteral("--can"),
                QStringLiteral("100"), QStringLiteral("--lab"), QStringLiteral("50,0,0") },
            3, "no base ZZ" },
        { "no such can",
            { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-P"), QStringLiteral("--can"),
                QStringLiteral("999"), QStringLiteral("--lab"), QStringLiteral("50,0,0") },
            3, "can 999" },
        { "unreadable file",
            { QStringLiteral("--db"), db(), QStringLiteral("--base"), QStringLiteral("IM-P"), QStringLiteral("--can"),
                QStringLiteral("100"), QStringLiteral("--cxf"), missing },
            4, "cannot be read" },
    };
    for (const auto &row : rows) {
        // Names the row in a failure message, since all rows fail at the same lines.
        SCOPED_TRACE(row.name);
        const ToolRun r = runMatch(row.arguments);
        EXPECT_EQ(r.exitCode, row.exitCode);
        EXPECT_TRUE(r.err.contains(row.reason)) << r.err.constData();
    }
}

} // namespace

namespace
{

TEST_F(MixoraMatchTest, ACalibrationGoesOutAndComesBackInAndAForeignOneIsRefused)
{
    const QString exported = dir->filePath(QStringLiteral("optics.cgats"));
    ToolRun r = runMatch({ QStringLiteral("--db"), db(), QStringLiteral("--export-optics"), exported });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Also guards the last part of the test: if this pair were missing, the replace below would
    // change nothing and the foreign file would be the tool's own export.
    EXPECT_TRUE(text.contains("\"IM-P\"\t\"PB\"")) << text.left(400).constData();

    // The tool's own export must be accepted unchanged, which shows that a later refusal is due to
    // the foreign colorant and not to the format.
    r = runMatch({ QStringLiteral("--db"), db(), QStringLiteral("--import-optics"), exported });
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("Imported the optical data of")) << r.out.constData();

    // A calibration naming a colorant this range lacks changes nothing and says which.
    QFile foreign(dir->filePath(QStringLiteral("foreign.cgats")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // replace() works on text itself, and the rest of the calibration stays as exported, so the
    // unknown colorant QQ is the only difference.
    foreign.write(text.replace("\"IM-P\"\t\"PB\"", "\"IM-P\"\t\"QQ\""));
    foreign.close();
    r = runMatch({ QStringLiteral("--db"), db(), QStringLiteral("--import-optics"), foreign.fileName() });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("colorant QQ")) << r.err.constData();
}

} // namespace
