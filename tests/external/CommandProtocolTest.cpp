/*
 * Tests the protocol by which another program operates the dispenser: a command file is read, run
 * against the station and answered in a second file. The parser is tested alone; the other tests
 * share a fixture with an application, a simulated driver, a recording host and the protocol that
 * links them. Most hand a command to runCommand, then read the answer file, the activity log, the
 * tank levels or the recorded calls. A derived fixture swaps in a driver that notes what reaches
 * the machine. The connection is started and the settings applied before a command runs, and tests
 * that need the very silent mode turn it on themselves.
 */
#include "station/Application.h"
#include "external/CommandFile.h"
#include "external/CommandHost.h"
#include "external/CommandProtocol.h"
#include "outside/driver/ActivityLog.h"
#include "outside/driver/DriverFactory.h"
#include "outside/driver/SimulatedDriver.h"
#include "outside/formula_db/Formula.h"
#include "outside/utilities/IniFile.h"
#include "outside/driver/QuietDriverWindows.h"
#include "settings/MachineFamily.h"
#include "dispensing/DispenseJournal.h"
#include "outside/report_store/ReportStore.h"
#include "support/ManualClock.h"
#include "settings/Class_Config.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The main window as the protocol sees it, writing down what it was asked.
class RecordingHost : public CommandHost
{
public:
    // The touch flag goes through arg as a number, so true is written as 1 and a typical entry
    // reads "inputs off 1". The watcher tests compare these texts exactly.
    void SetExternalInputs(bool on, bool touch) override
    {
        calls << QStringLiteral("inputs %1 %2").arg(on ? QStringLiteral("on") : QStringLiteral("off")).arg(touch);
    }
    void showMaximised() override { calls << QStringLiteral("maximise"); }
    void minimise() override { calls << QStringLiteral("minimise"); }
    void forgetExternalFormula() override { calls << QStringLiteral("forget"); }
    void quitAfterCommand() override { calls << QStringLiteral("quit"); }
    bool manualCommandsAllowed() const override { return manualAllowed; }
    bool readExternalFormula(Formula &formula, QString *) override
    {
        // An empty incoming plays the formula file that cannot be read. The error text is left
        // unset, which is why the log entry expected for this case ends at its colon.
        if (!incoming)
            return false;
        formula = *incoming;
        return true;
    }
    // The window's load refuses a formula with colorants the database does not know.
    bool loadExternalFormula(Formula &formula, QStringList *unknown) override
    {
        // The literal code "UNKNOWN" is the one this host refuses, so a test chooses the outcome
        // by the codes it puts into the formula.
        for (const FormulaDb::ColorantLine &line : formula.inCan().lines())
            if (line.code == QLatin1String("UNKNOWN"))
                *unknown << line.code;
        // There are two ways to fail: a filled list names the colorants, and GETFORMULA answers
        // 32; loads set to false with an empty list has nothing to name, and the answer is 8.
        return loads && unknown->isEmpty();
    }

    std::optional<Formula> incoming;
    bool loads = true;
    bool manualAllowed = false;
    QStringList calls;
};

class CommandProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        app.paths.derive();
        app.config = std::make_unique<Class_Config>();
        // The protocol settings are filled in before applySettings() at the end of SetUp, which
        // works from them: with the protocol on, it also makes the command folder when there is
        // none.
        app.config->ExtCmdEnable = true;
        app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd");
        app.config->ExtCmdInputFileName = QStringLiteral("INPUT.dat");
        app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
        QDir().mkpath(app.config->ExtCmdPath);
        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, tmp.path() + QStringLiteral("/bin"), &error);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // app.driver without checking it for null.
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
        DriverParameters &p = app.driver->cParameters();
        // With the simulated times at zero, a dose or a purge ends at once. A test that needs a
        // machine still busy raises MsPerCC itself: at 20, a dose of 200 cc lasts 4000 ms.
        p.MsPerCC = 0;
        p.MsPerCan = 0;
        p.MsPerAgitationSecond = 0;
        p.CapCleaningDays = 0;
        protocol.applySettings();
    }
    QString input() const { return tmp.path() + QStringLiteral("/cmd/INPUT.dat"); }
    QString output() const { return tmp.path() + QStringLiteral("/cmd/OUTPUT.dat"); }
    // The file is loaded afresh at each call, so a check sees the answer as it is on disk at that
    // moment.
    IniDocument reply() const { return IniDocument::load(output()); }
    // The fallback tells a missing key or file from an empty value. That matters for DESCRIPTION,
    // which is expected to be there but empty for commands other than VERSION.
    QString replied(const QString &key) const { return reply().value(QStringLiteral("GENERAL"), key, QStringLiteral("<none>")); }
    // The last activity-log entry's event and text.
    QString lastLog() const
    {
        // QDir::Time sorts the newest file first, so value(0) is the log written last. In an empty
        // folder it gives an empty name instead of failing.
        const QByteArray log = TestFiles::read(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log/")
                                               + QDir(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log"))
                                                     .entryList(QDir::Files, QDir::Time)
                                                     .value(0));
        // Without trimming, the line break that closes the log would leave an empty last piece,
        // and last() would return that instead of the entry.
        const QList<QByteArray> lines = log.trimmed().split('\n');
        return QString::fromUtf8(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
    }
    // This changes what commands answer, not just what is shown: PURGEALLAT with valid parameters
    // gives 128 outside this mode and 0 in it when the machine is ready.
    void silent() { protocol.setSilentDispenser(true); }
    Formula formulaOf(const QList<QPair<QString, double>> &lines)
    {
        Formula formula;
        for (const auto &[code, cc] : lines) {
            FormulaDb::ColorantLine line;
            line.code = code;
            line.cc = cc;
            formula.editInCan().addLine(line);
        }
        return formula;
    }

    QTemporaryDir tmp;
    Application app;
    RecordingHost host;
    // Declared last because it is built on app and host: members are constructed in order of
    // declaration and destroyed in reverse, so both outlive it.
    CommandProtocol protocol{app, host};
};

} // namespace

TEST(CommandFileTest, ReadsTrimmedUpperCaseLinesAndSurvivesAnyBytes)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString command;
        QStringList parameters;
    };
    // The first line is the command and the following lines are its parameters, trimmed and in
    // upper case. A blank line between two others stays as an empty parameter, so "3", "" and "7"
    // keep their positions, while the line break at the end of the file adds none. CR LF counts as
    // one break and a lone CR as one too. Upper case is applied after decoding: byte e9 becomes
    // U+00C9 and ff becomes U+0178. The binary row gives its length, 5, because its first byte is
    // a zero that would otherwise end the string.
    const Case cases[] = {
        {"crlf and blanks", "  settings \r\n", QStringLiteral("SETTINGS"), {}},
        {"parameters, last line unterminated", "purge\n3\n\n 7 ", QStringLiteral("PURGE"),
         {QStringLiteral("3"), QString(), QStringLiteral("7")}},
        {"empty", "", QString(), {}},
        {"only a line break", "\r\n", QString(), {}},
        {"latin-1 bytes", "fillup\r\n1;2,5\xe9\r\n", QStringLiteral("FILLUP"), {QStringLiteral("1;2,5\u00c9")}},
        {"binary", QByteArray("\x00\xff\x01\nX", 5), QString::fromLatin1("\x00\xff\x01", 3).toUpper(), {QStringLiteral("X")}},
        // Written by a Windows editor: its mark is no part of the command, its code page no Latin-1.
        {"utf-8 mark", "\xef\xbb\xbfsettings\r\n", QStringLiteral("SETTINGS"), {}},
        {"windows-1252 euro", "fillup\r\n5 \x80\r\n", QStringLiteral("FILLUP"), {QStringLiteral("5 \u20AC")}},
        {"bare CRs end lines", "purge\r3\r\r7", QStringLiteral("PURGE"), {QStringLiteral("3"), QString(), QStringLiteral("7")}},
        // Found by fuzzing: a CR inside a line reached a parameter (and so the reply and the log).
        {"crs inside a latin-1 line", "\xb5\n2\xff\r\r\xff", QStringLiteral("\u039c"), {QStringLiteral("2\u0178"), QString(), QStringLiteral("\u0178")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandFile::Command read = CommandFile::parse(c.bytes);
        EXPECT_EQ(read.command, c.command);
        EXPECT_EQ(read.parameters, c.parameters);
    }
    // A runaway file is read only as far as a command file can reasonably go.
    const QByteArray huge = "PURGE\n" + QByteArray(50 * 1024 * 1024, '1');
    // All the digits stand on one line, so the limit has to cut inside a parameter; counting lines
    // would not stop this file.
    EXPECT_LE(CommandFile::parse(huge).parameters.value(0).size(), CommandFile::MaxBytes);
}

// The last answer goes only when a command it answers is taken: a late "ABORT" or an unknown
// command would otherwise leave the other program with no answer to a dose that was made.
TEST_F(CommandProtocolTest, ReadingTakesTheCommandAndOnlyAnAnsweredOneTheOldReply)
{
    for (const char *unanswered : {"ABORT\r\n", "DANCE\r\n", "\r\n"}) {
        SCOPED_TRACE(unanswered);
        TestFiles::write(output(), "[GENERAL]\r\nINPUT=GETFORMULA\r\nRESULT=0\r\n");
        TestFiles::write(input(), unanswered);
        QStringList parameters;
        // The file goes whatever it holds. Left in place, an unknown command would be met again at
        // the next reading.
        const QString command = ReadCommandFile(*app.config, parameters);
        EXPECT_FALSE(QFile::exists(input()));
        EXPECT_FALSE(protocol.runCommand(command, parameters));
        EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("GETFORMULA"));
    }
    TestFiles::write(input(), "version\r\n");
    // The list comes in filled to show that reading clears it. Otherwise the parameters of one
    // command could be run with the next.
    QStringList parameters = {QStringLiteral("stale")};
    EXPECT_EQ(ReadCommandFile(*app.config, parameters), QStringLiteral("VERSION"));
    EXPECT_TRUE(parameters.isEmpty());
    EXPECT_FALSE(QFile::exists(input()));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("VERSION"), parameters));
    EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("VERSION"));

    app.config->ExtCmdEnable = false;
    TestFiles::write(input(), "VERSION\r\n");
    EXPECT_EQ(ReadCommandFile(*app.config, parameters), QString());
    EXPECT_TRUE(QFile::exists(input())) << "the protocol is off: the file is left alone";
}

TEST_F(CommandProtocolTest, EveryCommandOutsideVerySilentModeAnswersAsTheTableSays)
{
    struct Case
    {
        const char *command;
        QStringList parameters;
        int result;
        const char *log; // the activity log's text for the command
        const char *window;
    };
    // PURGE keeps the parameters that are whole circuit numbers of this machine: from "", "X",
    // "99" and "3" only 3 is left, and "2.5" or "-0.5" is dropped rather than rounded. With no
    // circuit left it still answers 0, whereas FILLUP without one usable line answers 1. The
    // commands answering 128 here, such as PURGEAT and GETFORMULA, are those refused outside the
    // very silent mode. The lower-case "settings" shows that runCommand accepts either case by
    // itself. QUIT has to stay the last row, for the check after the loop.
    const Case cases[] = {
        {"MAIN", {}, 0, "", "maximise"},
        {"CANISTERS", {}, 0, "", "minimise"},
        {"MANUAL", {}, 0, "", "minimise"},
        {"RESET", {}, 0, "", "forget minimise"},
        {"settings", {}, 0, "", "minimise"},
        {"VERSION", {}, 0, "", "minimise"},
        {"PURGEALL", {}, 0, "Result: 0", "minimise"},
        {"PURGEIFALARM", {}, 0, "Result: 0", "minimise"},
        {"PURGE", {QString(), QStringLiteral("X"), QStringLiteral("99"), QStringLiteral("3")}, 0, "Circuit: 3; Result: 0", "minimise"},
        {"PURGE", {QStringLiteral("99")}, 0, "Circuit: ; Result: 0", "minimise"},
        {"PURGE", {QStringLiteral("2.5"), QStringLiteral("-0.5")}, 0, "Circuit: ; Result: 0", "minimise"},
        {"FILLUP", {QStringLiteral("99;10")}, 1, "", "minimise"},
        {"FILLUP", {QStringLiteral("x;1"), QStringLiteral("2;-1")}, 1, "", "minimise"},
        {"GODISPENSEMODE", {}, 1, "Result: 1", "minimise"},
        {"GOSTANDBYMODE", {}, 1, "Result: 1", "minimise"},
        {"PURGEAT", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}, 128, "Result: 128", "minimise"},
        {"PURGEALLAT", {QStringLiteral("2"), QStringLiteral("1")}, 128, "Result: 128", "minimise"},
        {"GETFORMULA", {}, 128, "", "minimise"},
        {"READYTODISPENSE", {}, 128, "Result: 128", "minimise"},
        {"MAINTENANCE", {QStringLiteral("1")}, 0, "", "minimise"},
        {"QUIT", {}, 0, "", "quit"},
    };
    for (const Case &c : cases) {
        const QString command = QString::fromLatin1(c.command);
        SCOPED_TRACE(c.command);
        host.calls.clear();
        // The old answer is removed before each row, so a command that wrote nothing could not
        // pass on the answer of the row before.
        QFile::remove(output());
        ASSERT_TRUE(protocol.runCommand(command, c.parameters));
        EXPECT_EQ(replied(QStringLiteral("INPUT")), command.toUpper());
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QString::number(c.result));
        EXPECT_EQ(replied(QStringLiteral("CANS")), QStringLiteral("0"));
        EXPECT_EQ(replied(QStringLiteral("DESCRIPTION")),
                  command == QLatin1String("VERSION") ? QStringLiteral("%1.%2.%3").arg(MIXORA_VERSION_MAJOR).arg(MIXORA_VERSION_MINOR).arg(MIXORA_VERSION_REVISION) : QString());
        // The command still has the table's spelling here, so this comparison must use the
        // lower-case "settings", although the answer's INPUT is in upper case.
        EXPECT_EQ(reply().hasSection(QStringLiteral("CANISTERS")), command == QLatin1String("settings"));
        // The column lists calls that must be among those recorded, separated by blanks: "forget
        // minimise" asks for two. Further calls and their order are not checked here.
        for (const QString &call : QString::fromLatin1(c.window).split(u' '))
            EXPECT_TRUE(host.calls.contains(call)) << host.calls.join(u',').toStdString();
        const QString logText = QString::fromLatin1(c.log);
        // An empty log column means that the entry ends with the command itself. Because the end
        // of the line is compared, an unexpected result text after it would fail the row.
        EXPECT_TRUE(lastLog().endsWith(QStringLiteral("\tExternalCommand\t") + command.toUpper()
                                       + (logText.isEmpty() ? QString() : QLatin1Char('\t') + logText)))
            << lastLog().toStdString();
    }
    // The list was cleared at the start of the last row, so it holds QUIT's calls alone, and the
    // exact comparison rules out a minimise beside them.
    EXPECT_EQ(host.calls, QStringList {QStringLiteral("quit")}) << "QUIT leaves the window as it is";

    QFile::remove(output());
    EXPECT_FALSE(protocol.runCommand(QStringLiteral("DANCE"), {}));
    EXPECT_FALSE(protocol.runCommand(QString(), {}));
    EXPECT_FALSE(QFile::exists(output())) << "unknown and empty commands get no answer";
}

TEST_F(CommandProtocolTest, FillUpSetsLevelsNeverAboveCapacityAndKeepsThem)
{
    DriverTanks &tanks = app.driver->cTanks();
    // Both tanks start from a known level, different from the ones expected, so an ignored command
    // could not pass unnoticed.
    tanks.Item(2).setCurrentLevel(10);
    tanks.Item(3).setCurrentLevel(10);
    // Each parameter is "circuit;quantity". "2;999999" is cut to the tank's capacity; "3;125,5;4"
    // sets 125.5, with the comma read as the decimal point and the third field ignored. The
    // negative quantity, circuit 99 and the text are skipped without spoiling the rest: one usable
    // line is enough for the answer 0.
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("FILLUP"),
                                    {QStringLiteral("2;999999"), QStringLiteral("3;125,5;4"), QStringLiteral("4;-5"),
                                     QStringLiteral("99;10"), QStringLiteral("garbage")}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(tanks.Item(2).CurrentLevel(), tanks.Item(2).Capacity);
    EXPECT_DOUBLE_EQ(tanks.Item(3).CurrentLevel(), 125.5);
    // Loading replaces the levels in memory by the stored ones, so the next check would fail had
    // FILLUP changed the memory alone.
    ASSERT_TRUE(tanks.LoadData());
    EXPECT_DOUBLE_EQ(tanks.Item(3).CurrentLevel(), 125.5) << "the levels were saved";
}

TEST_F(CommandProtocolTest, VerySilentCommandsAnswerTheMachineStatus)
{
    silent();
    DriverTanks &tanks = app.driver->cTanks();
    // Kept for comparison after every row, as PURGEAT and PURGEALLAT change these values for the
    // length of their purge.
    const double storedMl = tanks.Item(1).cPurge(1).Ml;
    struct Case
    {
        const char *command;
        QStringList parameters;
        int result;
    };
    // PURGEAT takes circuit, cc and number of times; PURGEALLAT takes the last two. Circuits run
    // from 1 to Count(), so 0 and Count() + 1 test both edges. A missing field, a text or a
    // negative quantity gives 128 as well, and nothing is guessed in its place.
    const Case ready[] = {
        {"READYTODISPENSE", {}, 0},
        {"GODISPENSEMODE", {}, 0},
        {"PURGEALL", {}, 0},
        {"PURGE", {QStringLiteral("1"), QStringLiteral("2")}, 0},
        {"PURGEAT", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, 0},
        {"PURGEAT", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}, 128},
        {"PURGEAT", {QString::number(tanks.Count() + 1), QStringLiteral("1"), QStringLiteral("1")}, 128},
        {"PURGEAT", {QStringLiteral("1"), QStringLiteral("lots"), QStringLiteral("1")}, 128},
        {"PURGEAT", {QStringLiteral("1"), QStringLiteral("-3"), QStringLiteral("1")}, 128},
        {"PURGEAT", {QStringLiteral("1")}, 128},
        {"PURGEALLAT", {QStringLiteral("1"), QStringLiteral("1")}, 0},
        {"PURGEALLAT", {QStringLiteral("1")}, 128},
        {"GETFORMULA", {}, 8}, // the reader has nothing
    };
    for (const Case &c : ready) {
        SCOPED_TRACE(std::string(c.command) + " " + c.parameters.join(u' ').toStdString());
        ASSERT_TRUE(protocol.runCommand(QString::fromLatin1(c.command), c.parameters));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QString::number(c.result));
        // Checked after the refused rows too: a command that gives up half-way must not leave its
        // own quantity behind as the stored one.
        EXPECT_DOUBLE_EQ(tanks.Item(1).cPurge(1).Ml, storedMl) << "the stored purge values come back";
    }

    // No can under the nozzle: status 2, and the purges answer it instead of purging.
    app.driver->DrvStatus().simulatePail(false);
    for (const char *command : {"READYTODISPENSE", "PURGEALL", "PURGEIFALARM"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(protocol.runCommand(QString::fromLatin1(command), {}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("2"));
    }
    // The parameters are valid, yet the missing can is answered with 128 here and not with the 2
    // that the commands above give.
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEALLAT"), {QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("128"));
    // The can goes back first: a missing can alone makes the status 2, which would hide what the
    // alarms below do to it.
    app.driver->DrvStatus().simulatePail(true);

    // An alarm that a reset clears is no reason to refuse; a stuck one is (1).
    app.driver->DrvStatus().simulateAlarm(true, false, false);
    // Asking for the status is more than a query, as it tries a reset when it finds an alarm. The
    // fourth argument of simulateAlarm makes the alarm outlast that reset; when it is omitted the
    // alarm clears and the status is 0.
    EXPECT_EQ(protocol.ReadyToDispenseStatus(), 0);
    app.driver->DrvStatus().simulateAlarm(true, false, false, true);
    EXPECT_EQ(protocol.ReadyToDispenseStatus(), 1);
    // So is a stuck movement alarm of the cup or of the elevator alone, which a reset is tried
    // on too; a closed cap is 4.
    app.driver->DrvStatus().simulateAlarm(false, true, false);
    EXPECT_EQ(protocol.ReadyToDispenseStatus(), 0);
    app.driver->DrvStatus().simulateAlarm(false, true, false, true);
    EXPECT_EQ(protocol.ReadyToDispenseStatus(), 1);
    app.driver->DrvStatus().simulateAlarm(false, false, true, true);
    EXPECT_EQ(protocol.ReadyToDispenseStatus(), 1);
    // The stuck alarm has to go before the cup is closed, or the status could still be 1 instead
    // of the 4 under test.
    app.driver->DrvStatus().simulateAlarm(false, false, false);
    app.driver->DrvStatus().simulateCup(false);
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("READYTODISPENSE"), {}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("4"));
}

TEST_F(CommandProtocolTest, GetFormulaDosesTheLinesTheTanksHold)
{
    silent();
    DriverTanks &tanks = app.driver->cTanks();
    // The codes are taken from the tanks, so the test does not depend on which colorants the
    // simulated machine is filled with.
    const QString code1 = tanks.Item(1).cComponent()->Code;
    const QString code2 = tanks.Item(2).cComponent()->Code;
    const double level1 = tanks.Item(1).CurrentLevel();
    const double level2 = tanks.Item(2).CurrentLevel();

    // Part of a formula is another colour: a colorant that no tank holds, or that the database
    // does not know, refuses the whole formula before a drop is poured.
    for (const QString &missing : {QStringLiteral("NOPE"), QStringLiteral("UNKNOWN")}) {
        SCOPED_TRACE(missing.toStdString());
        // The missing colorant stands between two that could be poured. A dose that went line by
        // line would already have taken 10 cc from tank 1 before reaching it, and the level checks
        // below would show that.
        host.incoming = formulaOf({{code1, 10.0}, {missing, 5.0}, {code2, 2.5}});
        ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("32"));
        EXPECT_TRUE(lastLog().endsWith((missing == QLatin1String("NOPE") ? QStringLiteral("\tNo tank holds: ")
                                                                          : QStringLiteral("\tColorants not recognized: "))
                                       + missing))
            << lastLog().toStdString();
        EXPECT_DOUBLE_EQ(tanks.Item(1).CurrentLevel(), level1);
        EXPECT_DOUBLE_EQ(tanks.Item(2).CurrentLevel(), level2);
    }

    // The first code is given in lower case: codes are matched to tanks without regard to case.
    host.incoming = formulaOf({{code1.toLower(), 10.0}, {code2, 2.5}});
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_NEAR(tanks.Item(1).CurrentLevel(), level1 - 10.0, 1e-6);
    EXPECT_NEAR(tanks.Item(2).CurrentLevel(), level2 - 2.5, 1e-6);

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        int result;
        const char *log; // the activity log's text, the maintainer's reason
    };
    // The rows build on each other, so their order matters. The third sets loads to false and
    // leaves a formula of 1 cc in place; the fourth allows loading again and removes the can; the
    // last puts the can back and leaves 0.5 cc in the tank for that same 1 cc, which gives 32. A
    // formula with no line in any tank gives 8, unlike the 32 above, where other lines could have
    // been poured.
    const Case cases[] = {
        {"no formula file", [&] { host.incoming.reset(); }, 8, "\tGETFORMULA\tThe formula file cannot be read:"},
        {"no colorant of the formula in a tank", [&] { host.incoming = formulaOf({{QStringLiteral("NOPE"), 1.0}}); }, 8,
         "\tGETFORMULA\tNo tank holds: NOPE"},
        {"cannot be loaded into the custom window", [&] { host.incoming = formulaOf({{code1, 1.0}}); host.loads = false; }, 8,
         "\tGETFORMULA\tThe formula could not be loaded"},
        {"no can", [&] { host.loads = true; app.driver->DrvStatus().simulatePail(false); }, 2, "\tGETFORMULA"},
        {"a tank runs dry", [&] { app.driver->DrvStatus().simulatePail(true); tanks.Item(1).setCurrentLevel(0.5); tanks.Item(1).setComponentCode(code1); }, 32, "\tGETFORMULA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QString::number(c.result));
        EXPECT_TRUE(lastLog().endsWith(QString::fromLatin1(c.log))) << lastLog().toStdString();
    }
}

namespace {
// The condition is tested before any event is handled, so one already met returns at once. Running
// out of time is not reported: the caller has to check the outcome itself. The short sleep keeps
// the loop from using a whole processor while it waits.
void runEventsUntil(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}
} // namespace

// The dose runs on this thread and lets events through: that is the abort's only way in.
TEST_F(CommandProtocolTest, AbortStopsASilentDoseAndOtherCommandsWaitTheirTurn)
{
    silent();
    app.driver->cParameters().MsPerCC = 20; // 200 cc: four seconds unless stopped
    DriverTanks &tanks = app.driver->cTanks();
    host.incoming = formulaOf({{tanks.Item(1).cComponent()->Code, 200.0}});
    TestFiles::write(input(), "ABORT\r\n");
    // Three seconds lie between an early stop and the four seconds of the full dose, so an expired
    // deadline means that the dose ran on.
    QDeadlineTimer slow(3000);
    // runCommand returns only when the dose is over, so the abort file was written beforehand; it
    // is found while the dose lets events through.
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    EXPECT_FALSE(slow.hasExpired()) << "stopped well before the dose's end";
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("16"));
    EXPECT_FALSE(QFile::exists(input()));

    // Anything else that arrives during a silent operation stays for the command watcher.
    TestFiles::write(input(), "VERSION\r\n");
    app.driver->cParameters().MsPerCC = 100; // a purge of a few cc takes some hundred ms
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGE"), {QStringLiteral("1")}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    // The content is compared, not just the file's presence: the command must still be complete
    // for the watcher that reads it later.
    EXPECT_EQ(TestFiles::read(input()), QByteArray("VERSION\r\n"));

    // The command watcher answers it once the station is free, framed by the busy switch.
    protocol.setCommandWatcherEnabled(true);
    host.calls.clear();
    // The answer to PURGE is still in the output file, so its existence alone would end the wait
    // too early; INPUT has to name VERSION.
    runEventsUntil([&] { return QFile::exists(output()) && replied(QStringLiteral("INPUT")) == QLatin1String("VERSION"); }, 3000);
    EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("VERSION"));
    EXPECT_FALSE(QFile::exists(input()));
    // The order is part of the check: the inputs go off before the command touches the window and
    // come back on after it.
    EXPECT_EQ(host.calls, (QStringList {QStringLiteral("inputs off 1"), QStringLiteral("minimise"), QStringLiteral("inputs on 1")}));
}

TEST_F(CommandProtocolTest, CanHandlingManagerGetsItsCommandOnlyWhenInstalled)
{
    const QString file = tmp.path() + QStringLiteral("/QBX/Queue/Command.tci");
    // The folder is made beforehand, so that the missing file in the next check is due to the
    // switch and not to a path that cannot be written.
    QDir().mkpath(QFileInfo(file).path());
    app.config->QBXCommandsINIFile = file;
    EXPECT_FALSE(SendCanHandlingCommand(*app.config, QStringLiteral("QUIT")));
    EXPECT_FALSE(QFile::exists(file));
    app.config->QBXManagementEnabled = true;
    EXPECT_TRUE(SendCanHandlingCommand(*app.config, QStringLiteral("MANUALCOMMANDS")));
    EXPECT_EQ(IniFile::read(file, QStringLiteral("QBX"), QStringLiteral("Command")), QStringLiteral("MANUALCOMMANDS"));
}

namespace {
// The simulated machine, noting what each command hands it and whether "ABORT" could reach it
// meanwhile.
class WatchingDriver : public SimulatedDriver
{
public:
    using SimulatedDriver::SimulatedDriver;
    bool GoDispense(bool agitate) override
    {
        // The note is taken before the base class acts, so it shows what the protocol asked for
        // even if the machine then refuses it.
        note(QStringLiteral("GoDispense agitate %1").arg(agitate));
        return SimulatedDriver::GoDispense(agitate);
    }
    bool GoStandBy() override
    {
        note(QStringLiteral("GoStandBy"));
        return SimulatedDriver::GoStandBy();
    }
    bool PurgeAll(bool onlyInAlarm, bool silent, int mode) override
    {
        // The purge values are read during the call because the protocol restores the stored ones
        // afterwards, when they could no longer be seen. Circuit 1 stands for the others, and the
        // values are noted in mode 1, the purge with a given quantity.
        const DriverPurge &p = cTanks().Item(1).cPurge(1);
        note(QStringLiteral("PurgeAll alarm %1 silent %2 mode %3").arg(onlyInAlarm).arg(silent).arg(mode)
             + (mode == 1 ? QStringLiteral(" advanced %1 cc %2 x%3").arg(p.isAdvSettings).arg(p.Ml).arg(p.PreTimes) : QString()));
        return SimulatedDriver::PurgeAll(onlyInAlarm, silent, mode);
    }
    bool PurgeOne(int circuit, int mode) override
    {
        const DriverPurge &p = cTanks().Item(circuit).cPurge(1);
        note(QStringLiteral("PurgeOne %1 mode %2 advanced %3 cc %4 x%5").arg(circuit).arg(mode).arg(p.isAdvSettings).arg(p.Ml).arg(p.PreTimes));
        return SimulatedDriver::PurgeOne(circuit, mode);
    }
    bool CheckMaintenance(bool onRequest, bool manualAllowed) override
    {
        note(QStringLiteral("CheckMaintenance asked %1 manual %2").arg(onRequest).arg(manualAllowed));
        return SimulatedDriver::CheckMaintenance(onRequest, manualAllowed);
    }
    int DoseFormula(const QList<int> &circuits, const QList<double> &quantities) override
    {
        const QList<DispenseJournal::Found> found = DispenseJournal(reportFolder).pending();
        // The journal is read from disk at the moment the machine is asked to dose, which proves
        // that it was written first. Any number of pending entries other than one leaves this
        // empty, and the test's ASSERT then fails.
        journalled = found.size() == 1 ? found.front().entry : std::nullopt;
        note(QStringLiteral("DoseFormula"));
        return outcome ? *outcome : SimulatedDriver::DoseFormula(circuits, quantities);
    }
    void note(const QString &call)
    {
        calls << call;
        // One entry is added for each call, so both lists share their positions. Without a watcher
        // the answer is false.
        abortable << (watcher && watcher->isEnabled());
    }
    // Borrowed from the protocol and not owned by the driver.
    const ZOR_FileEvent *watcher = nullptr;
    QStringList calls;
    QList<bool> abortable;
    QString reportFolder;
    std::optional<DispenseJournal::Entry> journalled; // the dose's journal as the machine started
    // Left empty, the simulated machine doses and its levels fall; set, the value is returned and
    // no tank is touched.
    std::optional<int> outcome; // the dose's answer instead of dosing
};

// The machine's windows, noting which were asked for.
class WatchingWindows : public QuietDriverWindows
{
public:
    void showTanks(Driver &) override
    {
        shown << QStringLiteral("tanks");
        if (meanwhile)
            meanwhile();
    }
    // Called from inside showTanks, that is, while CANISTERS is still running. A test uses it to
    // act in the middle of a command.
    std::function<void()> meanwhile;
    void showManualCommands(Driver &) override { shown << QStringLiteral("manual"); }
    void showCapMaintenance(Driver &, bool) override { shown << QStringLiteral("cap"); }
    QStringList shown;
};

class WatchedCommands : public CommandProtocolTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: it fills in the paths and the configuration used below. The
        // driver it makes is then replaced by the watching one.
        CommandProtocolTest::SetUp();
        auto driver = std::make_unique<WatchingDriver>(DriverFamily::Tessaro);
        ASSERT_TRUE(driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
        DriverParameters &p = driver->cParameters();
        // The zero times set by the base class belong to the driver being replaced, so they are
        // set again on this one.
        p.MsPerCC = p.MsPerCan = p.MsPerAgitationSecond = 0;
        p.CapCleaningDays = 0;
        driver->watcher = &protocol.FE_Abort();
        driver->reportFolder = app.paths.reportFolder();
        // The plain pointer is taken before the move, which empties the local one. The application
        // owns the driver, so spy is valid for as long as app.driver is not replaced.
        spy = driver.get();
        app.driver = std::move(driver);
    }
    WatchingDriver *spy = nullptr;
    WatchingWindows windows;
};
} // namespace

// A mode change moves the machine like a dose: the abort watcher is on while it runs, and the
// machine only changes its mode (no stirring on the way to dispensing).
TEST_F(WatchedCommands, ModeChangesGoToTheMachineAndCanBeAborted)
{
    silent();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GOSTANDBYMODE"), {}));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GODISPENSEMODE"), {}));
    EXPECT_EQ(spy->calls, (QStringList{QStringLiteral("GoStandBy"), QStringLiteral("GoDispense agitate 0")}));
    // Both calls found the watcher on, and the next check finds it off: it is switched on around
    // the machine's work and not left running.
    EXPECT_EQ(spy->abortable, (QList<bool>{true, true}));
    EXPECT_FALSE(protocol.FE_Abort().isEnabled());
}

// What the purge commands hand the machine: all circuits or those in alarm, the cap message only
// on an attended station, and a "PURGEAT" purge of the quantity asked, poured as it was asked
// (a machine other than the Corvel without its advanced purge settings), the stored values back
// afterwards.
TEST_F(WatchedCommands, PurgeCommandsHandTheMachineWhatWasAsked)
{
    app.driver->cParameters().ShowCapMessageAfterPurges = true;
    DriverTanks &tanks = app.driver->cTanks();
    // Every circuit starts with the advanced settings on. The protocol's temporary change to off
    // can then be seen in the call, and the return to on afterwards.
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        DriverPurge &purge = tanks.Item(circuit).cPurge(1);
        purge.isAdvSettings = true;
        purge.commit();
    }
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEALL"), {}));
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("cap")}) << "attended";
    silent();
    windows.shown.clear();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEALL"), {}));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEIFALARM"), {}));
    EXPECT_TRUE(windows.shown.isEmpty()) << windows.shown.join(u',').toStdString();

    struct Case
    {
        int machineType;
        const char *call;
    };
    for (const Case &c : {Case{MachineFamily::Tessaro, "PurgeOne 2 mode 1 advanced 0 cc 1.5 x3"},
                          Case{MachineFamily::Corvel, "PurgeOne 2 mode 1 advanced 1 cc 1.5 x3"}}) {
        SCOPED_TRACE(c.machineType);
        // The machine type changes while the driver stays the same, and applySettings is not
        // called again: the protocol looks at the type when the command runs.
        app.state.MachineType = c.machineType;
        spy->calls.clear();
        const double before = tanks.Item(2).CurrentLevel();
        ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEAT"), {QStringLiteral("2"), QStringLiteral("1.5"), QStringLiteral("3")}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
        EXPECT_EQ(spy->calls, QStringList{QString::fromLatin1(c.call)});
        // Three pours of 1.5 cc take 4.5 cc from the tank. The stored purge, 2.0 cc once, would
        // have taken 2, so the machine did work with the values asked for.
        EXPECT_NEAR(before - tanks.Item(2).CurrentLevel(), 4.5, 1e-9);
        const DriverPurge &purge = tanks.Item(2).cPurge(1);
        EXPECT_TRUE(purge.isAdvSettings);
        EXPECT_DOUBLE_EQ(purge.Ml, 2.0);
        EXPECT_EQ(purge.PreTimes, 1);
    }
    // Back to the Tessaro before the next command, whose expected call has the advanced settings
    // off; a Corvel keeps them on.
    app.state.MachineType = MachineFamily::Tessaro;
    spy->calls.clear();
    const double before = tanks.Item(1).CurrentLevel();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEALLAT"), {QStringLiteral("1.5"), QStringLiteral("3")}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_EQ(spy->calls, QStringList{QStringLiteral("PurgeAll alarm 0 silent 1 mode 1 advanced 0 cc 1.5 x3")});
    EXPECT_NEAR(before - tanks.Item(1).CurrentLevel(), 4.5, 1e-9);
    // The recorded call shows circuit 1 only, so the restored values are checked on every circuit:
    // one left out would keep 1.5 cc as its stored purge.
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        SCOPED_TRACE(circuit);
        EXPECT_TRUE(tanks.Item(circuit).cPurge(1).isAdvSettings);
        EXPECT_DOUBLE_EQ(tanks.Item(circuit).cPurge(1).Ml, 2.0);
    }
    spy->calls.clear();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEALL"), {}));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("PURGEIFALARM"), {}));
    // These run after the purges with a given quantity and must be back in mode 0; the two differ
    // in the alarm flag alone.
    EXPECT_EQ(spy->calls, (QStringList{QStringLiteral("PurgeAll alarm 0 silent 1 mode 0"),
                                       QStringLiteral("PurgeAll alarm 1 silent 1 mode 0")}));
}

// "CANISTERS" and "MANUAL" open the machine's windows for the operator.
TEST_F(WatchedCommands, TheWindowCommandsOpenTheMachinesWindows)
{
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("CANISTERS"), {}));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("MANUAL"), {}));
    EXPECT_EQ(windows.shown, (QStringList{QStringLiteral("tanks"), QStringLiteral("manual")}));
}

// Another program finds the command folder as soon as the protocol is on, and only then.
TEST_F(CommandProtocolTest, TheStationMakesItsCommandFolderWhenTheProtocolIsOn)
{
    // Each pass has a folder of its own, so the one made with the protocol on cannot be mistaken
    // for one made with it off.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        app.config->ExtCmdEnable = on;
        app.config->ExtCmdPath = tmp.path() + (on ? QStringLiteral("/on/cmd") : QStringLiteral("/off/cmd"));
        protocol.applySettings();
        EXPECT_EQ(QFileInfo(app.config->ExtCmdPath).isDir(), on);
    }
}

// "MAINTENANCE" asks the machine for its maintenance now, with the manual commands the
// parameter allows ("1" yes, "0" no), else those the station's rights allow.
TEST_F(WatchedCommands, MaintenanceIsAskedWithTheManualCommandsTheParameterAllows)
{
    struct Case
    {
        const char *parameter;
        bool rightsAllow;
        bool manual;
    };
    // The first two rows set the parameter against the station's rights, and the parameter wins
    // both times: "1" gives manual 1 without the right, "0" gives manual 0 with it. In the last
    // two the parameter is empty and the host's answer passes through unchanged.
    for (const Case &c : {Case{"1", false, true}, Case{"0", true, false}, Case{"", true, true}, Case{"", false, false}}) {
        SCOPED_TRACE(std::string(c.parameter) + (c.rightsAllow ? " allowed" : " not allowed"));
        host.manualAllowed = c.rightsAllow;
        spy->calls.clear();
        ASSERT_TRUE(protocol.runCommand(QStringLiteral("MAINTENANCE"), {QString::fromLatin1(c.parameter)}));
        EXPECT_EQ(spy->calls, QStringList{QStringLiteral("CheckMaintenance asked 1 manual %1").arg(c.manual)});
    }
}

// A "GETFORMULA" dose is journalled before the machine starts, with the facts of the dose: one
// can, the customer, the time, a silent dose. Recorded, it leaves no journal; one the machine
// did not finish leaves none either.
TEST_F(WatchedCommands, GetFormulaJournalsItsDoseUntilItIsRecorded)
{
    // With the time set by hand, the journal's start time can be compared exactly with
    // clock.now().
    ManualClock clock;
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)));
    silent();
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    const QString code = app.driver->cTanks().Item(1).cComponent()->Code;
    Formula incoming = formulaOf({{code, 1.0}});
    incoming.setJobNumber(QStringLiteral("J-7"));
    // Three cans in the incoming formula against one in the journal below: the command doses a
    // single can whatever the formula says, and the copy of the formula kept in the journal is
    // changed to match.
    incoming.setNumberOfCans(3);
    host.incoming = incoming;
    const QString lastDispense = app.paths.reportFolder() + QStringLiteral("LastDispense.txt");
    // Reads the folder again at each call, so every check sees what is on disk at that point.
    auto pending = [&] { return DispenseJournal(app.paths.reportFolder()).pending(); };

    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    ASSERT_TRUE(spy->journalled);
    const DispenseJournal::Entry entry = *spy->journalled;
    EXPECT_FALSE(entry.doseId.isEmpty());
    EXPECT_EQ(entry.jobNumber, QStringLiteral("J-7"));
    EXPECT_EQ(entry.cans, 1);
    EXPECT_EQ(Formula::fromBytes(entry.formulaBytes).numberOfCans(), 1);
    EXPECT_EQ(entry.customer, QStringLiteral("Rossi"));
    EXPECT_DOUBLE_EQ(entry.startedOle, FormulaDb::toOleDate(clock.now()));
    EXPECT_TRUE(entry.silent);
    // The entry was captured as the machine started, when nothing had been poured yet.
    EXPECT_FALSE(entry.pouredWhole);
    EXPECT_TRUE(QFile::exists(lastDispense)) << "recorded";
    EXPECT_TRUE(pending().isEmpty());
    {
        // Recorded as a formula of the database, not as one the operator made by hand.
        ReportStore store;
        // The store lives in this block alone, so that it is gone before Report.db is removed
        // further down.
        ASSERT_TRUE(store.open(app.paths.reportFolder()));
        const QList<ReportRecord> records = store.queryByJobNumber(QStringLiteral("J-7"));
        ASSERT_EQ(records.size(), 1);
        EXPECT_FALSE(records.front().manualFormula);
    }

    // The report cannot take the dose now (its file's place is taken): it keeps the dose aside
    // for its next open, and the journal has done its work.
    ASSERT_TRUE(QFile::remove(lastDispense));
    ASSERT_TRUE(QFile::remove(app.paths.reportFolder() + QStringLiteral("Report.db")));
    ASSERT_TRUE(QDir().mkpath(app.paths.reportFolder() + QStringLiteral("Report.db")));
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_TRUE(pending().isEmpty());
    // The folder goes again so that the doses below find the report's place free.
    ASSERT_TRUE(QDir(app.paths.reportFolder() + QStringLiteral("Report.db")).removeRecursively());

    spy->outcome = Driver::DoseStopped;
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    // The value set above is the driver's answer and the one expected here is the protocol's: the
    // command translates between the two before it replies.
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QString::number(CommandProtocol::DoseStopped));
    EXPECT_TRUE(pending().isEmpty());

    // A station in demonstration mode takes the time a dose would take before it answers.
    spy->outcome.reset();
    // The preset outcome had to be cleared first, or the driver would go on answering that the
    // dose was stopped.
    app.driver->cParameters().DemoMode = true;
    const QDateTime started = clock.now();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    // The wait is measured on the manual clock, so it has to move that clock on by at least ten
    // seconds; real time is not looked at.
    EXPECT_GE(started.msecsTo(clock.now()), 10000);
}

// Without its journal the dose is not started: the other program is told the station cannot.
TEST_F(WatchedCommands, GetFormulaWithoutAJournalDosesNothing)
{
    silent();
    // A plain file takes the name of the journal's folder, so the folder cannot be made.
    // chopped(1) removes the closing slash, without which the path can name a file.
    TestFiles::write(DispenseJournal::folderFor(app.paths.reportFolder()).chopped(1), "a file where the journal goes");
    const QString code = app.driver->cTanks().Item(1).cComponent()->Code;
    host.incoming = formulaOf({{code, 1.0}});
    const double level = app.driver->cTanks().Item(1).CurrentLevel();
    ASSERT_TRUE(protocol.runCommand(QStringLiteral("GETFORMULA"), {}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QString::number(CommandProtocol::NotAvailable));
    EXPECT_TRUE(lastLog().contains(QStringLiteral("\tGETFORMULA\tThe dispense journal cannot be written:"))) << lastLog().toStdString();
    // No call, rather than a failed one: the refusal has to come before the machine is asked at
    // all, and the unchanged level confirms it.
    EXPECT_FALSE(spy->calls.contains(QStringLiteral("DoseFormula")));
    EXPECT_DOUBLE_EQ(app.driver->cTanks().Item(1).CurrentLevel(), level);
}

// The command file's watcher: a file put there or written again is a command, taken one at a
// time and only while the protocol is on; while one runs, the last answer is gone (it answered
// another command) and a second file waits for its turn.
TEST_F(WatchedCommands, TheCommandFileIsTakenOneCommandAtATime)
{
    const QString file = input();
    // The signal is emitted by hand instead of waiting for the real watcher. The command is
    // handled inside the emit, so the results can be checked on the next line.
    auto event = [&](int kind) { Q_EMIT protocol.FE_ExtCmd().FileEvent(kind, file); };
    for (const int kind : {int(ZOR_FileEvent::NewFile), int(ZOR_FileEvent::ChangedFile)}) {
        SCOPED_TRACE(kind);
        TestFiles::write(input(), "VERSION\r\n");
        host.calls.clear();
        event(kind);
        EXPECT_FALSE(QFile::exists(input()));
        EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("VERSION"));
        EXPECT_EQ(host.calls.value(0), QStringLiteral("inputs off 1"));
    }

    bool answerGone = false;
    windows.meanwhile = [&] {
        // This runs while the tanks window is open. The old answer, to VERSION, must be gone by
        // now, as the other program could take it for the answer to CANISTERS.
        answerGone = !QFile::exists(output());
        TestFiles::write(input(), "VERSION\r\n");
        // A nested event: it arrives while the first command is still on the stack and must return
        // without reading the file.
        event(ZOR_FileEvent::NewFile);
    };
    TestFiles::write(input(), "CANISTERS\r\n");
    event(ZOR_FileEvent::NewFile);
    EXPECT_TRUE(answerGone);
    EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("CANISTERS"));
    EXPECT_TRUE(QFile::exists(input())) << "the second command waits";
    windows.meanwhile = {};
    // Nothing new is written here. The file left waiting is taken at the next event, whichever of
    // the two kinds it is.
    event(ZOR_FileEvent::ChangedFile);
    EXPECT_EQ(replied(QStringLiteral("INPUT")), QStringLiteral("VERSION"));

    // Switched off without calling applySettings: the setting is looked at for each event, so one
    // that still comes in finds the protocol off and leaves the file alone.
    app.config->ExtCmdEnable = false;
    TestFiles::write(input(), "VERSION\r\n");
    host.calls.clear();
    event(ZOR_FileEvent::NewFile);
    EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(u',').toStdString();
    EXPECT_TRUE(QFile::exists(input()));
}

// "ABORT" reaches the station through its own watcher, written in place or put there.
TEST_F(WatchedCommands, AnAbortIsTakenHoweverItArrives)
{
    for (const int kind : {int(ZOR_FileEvent::NewFile), int(ZOR_FileEvent::ChangedFile)}) {
        SCOPED_TRACE(kind);
        TestFiles::write(input(), "ABORT\r\n");
        Q_EMIT protocol.FE_Abort().FileEvent(kind, input());
        // No dose is running, and the file is taken all the same, so a late "ABORT" does not stay
        // behind in the place of the next command.
        EXPECT_FALSE(QFile::exists(input()));
    }
}
