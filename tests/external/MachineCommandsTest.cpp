/*
 * Sends PURGE, PURGEALL and FILLUP through a CommandProtocol and checks what each did in the reply
 * file, the tank levels and the driver's log. The fixture's start() has to come first, because it
 * creates the driver, the protocol and the log path that the other helpers and the tests use. All
 * the files lie in one temporary folder per test, which a repeated start() shares with the round
 * before it.
 */
#include "external/CommandHost.h"
#include "external/CommandProtocol.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A main window that takes every request and shows nothing.
class QuietHost : public CommandHost
{
public:
    void SetExternalInputs(bool, bool) override {}
    void showMaximised() override {}
    void minimise() override {}
    void forgetExternalFormula() override {}
    void quitAfterCommand() override {}
    bool manualCommandsAllowed() const override { return false; }
    // Both readers refuse and leave their out parameters untouched, so a caller gets neither a
    // formula nor an error text.
    bool readExternalFormula(Formula &, QString *) override { return false; }
    bool loadExternalFormula(Formula &, QStringList *) override { return false; }
};

// The commands that work the machine's tanks, on a station of either family.
class MachineCommandsTest : public ::testing::Test
{
protected:
    // May be called again within a test: config, driver and protocol are then replaced, while the
    // files on disk stay. It returns void because the ASSERT_ macros leave it with a plain return.
    void start(DriverFamily family)
    {
        app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
        // The closing slash is needed, as logFolder is built by plain concatenation, giving for
        // example <tmp>/data/Driver/TESSA.
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        app.paths.derive();
        app.config = std::make_unique<Class_Config>();
        app.config->ExtCmdEnable = true;
        app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd");
        app.config->ExtCmdInputFileName = QStringLiteral("INPUT.dat");
        app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
        QDir().mkpath(app.config->ExtCmdPath);
        logFolder = app.paths.DataPath + (family == DriverFamily::Tessaro ? QStringLiteral("Driver/TESSA")
                                                                          : QStringLiteral("Driver/Corvel_Uxa"));
        QString error;
        app.driver = createDriver(family, tmp.path() + QStringLiteral("/bin"), &error);
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(logFolder));
        DriverParameters &p = app.driver->cParameters();
        // p refers to the driver's own parameters, so the zeros reach the driver and not a local
        // copy.
        p.MsPerCC = 0;
        p.MsPerCan = 0;
        p.MsPerAgitationSecond = 0;
        p.CapCleaningDays = 0;
        // Made last, so that the app it is given already holds the config and the connected
        // driver.
        protocol = std::make_unique<CommandProtocol>(app, host);
        protocol->applySettings();
    }
    QString replied(const QString &key) const
    {
        return IniDocument::load(tmp.path() + QStringLiteral("/cmd/OUTPUT.dat"))
            .value(QStringLiteral("GENERAL"), key, QStringLiteral("<none>"));
    }
    QString driverLog() const
    {
        // Joins every log file in name order, so the text covers all commands logged since the
        // folder was last emptied, not just the latest one.
        QDir dir(logFolder + QStringLiteral("/Log"));
        QString all;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            all += QString::fromUtf8(TestFiles::read(dir.filePath(name)));
        return all;
    }

    // Members are destroyed in reverse order: the protocol goes before the host and app it was
    // built on, and the temporary folder goes last.
    QTemporaryDir tmp;
    Application app;
    QuietHost host;
    std::unique_ptr<CommandProtocol> protocol;
    QString logFolder;
};

} // namespace

// The circuits are purged in the order given; the first that cannot be purged ends the command
// and the reply names it, so the other program knows where the machine stopped.
TEST_F(MachineCommandsTest, PurgeStopsAtTheFirstCircuitThatCannotBePurged)
{
    start(DriverFamily::Tessaro);
    DriverTanks &tanks = app.driver->cTanks();
    // Disabling the middle circuit tells the outcomes apart: 1 must drop, 2 must fail, 3 must keep
    // its level.
    tanks.Item(2).IsDisabled = true;
    const double first = tanks.Item(1).CurrentLevel();
    const double third = tanks.Item(3).CurrentLevel();
    ASSERT_TRUE(protocol->runCommand(QStringLiteral("PURGE"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_NE(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_LT(tanks.Item(1).CurrentLevel(), first);
    EXPECT_DOUBLE_EQ(tanks.Item(3).CurrentLevel(), third) << "nothing purged after the failing circuit";
    EXPECT_TRUE(driverLog().contains(QStringLiteral("\tPURGE\tCircuit: 2; Result: "))) << driverLog().toStdString();

    // The same command now has to succeed, so the earlier stop leaves nothing behind. The value in
    // third still serves as the starting level, because the first run did not touch circuit 3.
    tanks.Item(2).IsDisabled = false;
    ASSERT_TRUE(protocol->runCommand(QStringLiteral("PURGE"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_LT(tanks.Item(3).CurrentLevel(), third);
}

// A filled tank is stirred for the longest time a line asks for, on the family whose machine
// stirs on request; the other family's machine stirs on its own.
TEST_F(MachineCommandsTest, FillUpStirsForTheLongestTimeAskedOnTheFamilyThatStirsOnRequest)
{
    struct Case
    {
        const char *name;
        DriverFamily family;
        QStringList lines;
        QString stirred; // the log entry's text, empty for none
    };
    // The third field is the stirring time: 4 and 7 must give a single stir of 7, not two stirs or
    // a sum of 11. A missing field and a 0 both mean no stir.
    const Case cases[] = {
        {"longest of two", DriverFamily::Tessaro, {QStringLiteral("1;100;4"), QStringLiteral("2;100;7")},
         QStringLiteral("Seconds: 7")},
        {"no time asked", DriverFamily::Tessaro, {QStringLiteral("1;100"), QStringLiteral("2;100;0")}, QString()},
        {"other family", DriverFamily::Corvel, {QStringLiteral("1;100;4")}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start(c.family);
        ASSERT_TRUE(protocol->runCommand(QStringLiteral("FILLUP"), c.lines));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
        const QStringList stirs = driverLog().split(QLatin1Char('\n')).filter(QStringLiteral("\tAgitate\t"));
        if (c.stirred.isEmpty()) {
            EXPECT_TRUE(stirs.isEmpty()) << stirs.join(QLatin1Char('\n')).toStdString();
        } else {
            // Stops the test here unless there is exactly one entry, since first() must not be
            // called on an empty list.
            ASSERT_EQ(stirs.size(), 1);
            EXPECT_TRUE(stirs.first().contains(c.stirred)) << stirs.first().toStdString();
        }
        // The first two cases log to the same folder, so the stir of 7 seconds would otherwise be
        // found again in the case that expects none.
        QDir(logFolder + QStringLiteral("/Log")).removeRecursively();
    }
}

// "PURGEALL" purges every circuit in use, on a station with its windows as on a silent one;
// "PURGE" on a silent station purges the circuit and answers 0.
TEST_F(MachineCommandsTest, PurgeCommandsPurgeOnAttendedAndSilentStations)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "attended");
        start(DriverFamily::Tessaro);
        // Set after start(), which makes a new protocol each round and so drops the flag given to
        // the previous one.
        protocol->setSilentDispenser(silent);
        DriverTanks &tanks = app.driver->cTanks();
        const double first = tanks.Item(1).CurrentLevel();
        const double second = tanks.Item(2).CurrentLevel();
        ASSERT_TRUE(protocol->runCommand(QStringLiteral("PURGEALL"), {}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
        EXPECT_LT(tanks.Item(1).CurrentLevel(), first);
        EXPECT_LT(tanks.Item(2).CurrentLevel(), second);

        // PURGEALL has already lowered tank 1, so a fresh level is needed: compared with first,
        // the check would pass even if PURGE did nothing.
        const double again = tanks.Item(1).CurrentLevel();
        ASSERT_TRUE(protocol->runCommand(QStringLiteral("PURGE"), {QStringLiteral("1")}));
        EXPECT_EQ(replied(QStringLiteral("RESULT")), QStringLiteral("0"));
        EXPECT_LT(tanks.Item(1).CurrentLevel(), again);
    }
}
