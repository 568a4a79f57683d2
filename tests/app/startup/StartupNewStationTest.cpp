#include "StartupSequenceFixture.h"

#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/MachineFamily.h"
#include "outside/utilities/SystemUtil.h"

namespace {

// Starts of a new station with someone at the screen, and what the start hands the machine.
class StartupNewStation : public StartupSequence
{
protected:
    void SetUp() override
    {
        StartupSequence::SetUp();
        commandLine.verySilent = false;
    }

    // The station's activity log of today, whatever its date.
    QByteArray driverLog() const
    {
        QByteArray all;
        const QDir folder(data() + QStringLiteral("Driver/TESSA/Log"));
        for (const QString &name : folder.entryList({QStringLiteral("*.log")}, QDir::Files))
            all += TestFiles::read(folder.filePath(name));
        return all;
    }

    void installDemoDatabase()
    {
        DemoDatabase::Options options;
        options.formulas = 5;
        ASSERT_TRUE(DemoDatabase::generate(data() + QStringLiteral("DB/DEMO/Main.db"), options));
    }
};

} // namespace

// The Administrator's password is set before a new station is used; an operator who will not
// set it does not get the station, and the start ends leaving nothing of it open.
TEST_F(StartupNewStation, TheAdministratorsPasswordIsSetBeforeTheFirstUse)
{
    {
        ScriptedLoginDialogs dialogs; // the operator cancels
        Application refused;
        Startup startup(refused, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        EXPECT_EQ(startup.run(), Startup::Outcome::EndSilently);
        ASSERT_EQ(dialogs.passwordRequests.size(), 1);
        EXPECT_TRUE(dialogs.passwordRequests.first().skipCaption.isEmpty()) << "no skipping on a real database";
        EXPECT_FALSE(refused.login) << "released";
        EXPECT_FALSE(refused.driver) << "released";
        forget();
    }
    ScriptedLoginDialogs dialogs;
    dialogs.newPassword(QStringLiteral("Admin-123"), QStringLiteral("Admin-123"));
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    EXPECT_EQ(dialogs.passwordRequests.size(), 2) << "the Supervisor's is offered too";
    EXPECT_TRUE(app.login->store().level(LoginStore::AdministratorLevel)->hasPassword());
    EXPECT_TRUE(driverLog().contains("\tMain\tLogin\tStation protected")) << driverLog().toStdString();
}

// On the demonstration database the protection may be skipped, and the log says it was; the
// start opens that database for the run, in the station's touch mode.
TEST_F(StartupNewStation, OnTheDemoDatabaseTheProtectionMayBeSkipped)
{
    installDemoDatabase();
    commandLine.touchScreen = true;
    ScriptedLoginDialogs dialogs; // skipped
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    ASSERT_TRUE(app.db->isConnected()) << app.db->lastError().toStdString();
    EXPECT_EQ(app.db->databaseInfo().name, DemoDatabase::name());
    EXPECT_TRUE(app.db->touchScreen());
    ASSERT_EQ(dialogs.passwordRequests.size(), 1);
    EXPECT_FALSE(dialogs.passwordRequests.first().skipCaption.isEmpty());
    EXPECT_FALSE(app.login->store().level(LoginStore::AdministratorLevel)->hasPassword());
    EXPECT_TRUE(driverLog().contains("\tMain\tLogin\tStation protection skipped (demo database)")) << driverLog().toStdString();
}

// What the start hands the machine: a station without a machine runs the driver in its
// demonstration mode; one set for a machine whose driver is not installed runs the installed
// one, and its settings say so from then on; the Tessaro driver gets the station's shortcuts.
TEST_F(StartupNewStation, TheMachineTheStationRunsWith)
{
    commandLine.verySilent = true;
    QFile::remove(tmp.filePath(QStringLiteral("Driver/Corvel_Uxa/ZOR_MLCorvel.drv")));
    struct Case
    {
        int setting;
        int runs;
        bool demo;
    };
    // The station without a machine comes last: the demonstration mode is also a parameter of
    // the driver's own, which the operator turns off in the machine's parameters.
    for (const Case &c : {Case {MachineFamily::Corvel, MachineFamily::Tessaro, false},
                          Case {MachineFamily::Tessaro, MachineFamily::Tessaro, false},
                          Case {MachineFamily::NoMachine, MachineFamily::NoMachine, true}}) {
        SCOPED_TRACE(c.setting);
        setting("eMachineType", QString::number(c.setting));
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        ASSERT_EQ(startup.run(), Startup::Outcome::ShowMainWindow) << startup.errorText().toStdString();
        EXPECT_EQ(fresh.state.MachineType, c.runs);
        EXPECT_EQ(fresh.config->eMachineType, c.runs);
        EXPECT_EQ(fresh.state.DriverFolderName, QStringLiteral("TESSA"));
        EXPECT_EQ(fresh.driver->cParameters().DemoMode, c.demo);
        EXPECT_EQ(fresh.driver->Shortcut(), fresh.config->Shortcut);
        forget();
    }
}

// Until the main window takes the commands, another program sees the station busy with its
// processing marker in the command folder.
TEST_F(StartupNewStation, TheStationIsBusyForOtherProgramsWhileItStarts)
{
    commandLine.verySilent = true;
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    EXPECT_TRUE(app.markers.processingHeld());
    EXPECT_TRUE(QFile::exists(NormalizeFolderPath(app.config->ExtCmdPath) + app.config->ExtCmdProcessFileName));
}

// Without an operator at the screen ("/S" or "/I", each alone) nobody is asked for a password;
// a first start leaves the settings file with every setting, for an integrator to change.
TEST_F(StartupNewStation, AnUnattendedFirstStartAsksNothingAndWritesTheSettings)
{
    ScriptedLoginDialogs dialogs;
    for (const bool verySilent : {true, false}) {
        SCOPED_TRACE(verySilent ? "/S" : "/I");
        commandLine.verySilent = verySilent;
        commandLine.invisibleMain = !verySilent;
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        ASSERT_EQ(startup.run(), Startup::Outcome::ShowMainWindow) << startup.errorText().toStdString();
        EXPECT_TRUE(dialogs.passwordRequests.isEmpty());
        EXPECT_EQ(fresh.config->ExtCmdInvisibleMain, !verySilent) << "the switch is the run's setting";
        EXPECT_FALSE(fresh.config->QBXManagementEnabled) << "no can manager is installed";
        EXPECT_TRUE(TestFiles::read(data() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini")).contains("eMachineType="));
        forget();
    }
}
