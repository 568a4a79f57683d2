/*
 * Runs the station's maintenance check against a simulated machine and looks at what it leaves in
 * the application's state. The fixture sets a fixed clock, connects a driver, makes every tank
 * overdue for a purge and logs in at a start level with or without the right to manual commands.
 * The check leads the driver to ask its maintenance question, which a scripted window records and
 * answers. The tests then compare the pending flag, the date of the last check, the tanks and the
 * driver's log. Options, rights and the answer must be set before the check runs.
 */
#include "station/MaintenanceCheck.h"

#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/driver/QuietDriverWindows.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "station/Permissions.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The machine's maintenance question, answered by the operator of the test.
class MaintenanceAnswer : public QuietDriverWindows
{
public:
    // Keeps what the driver offered for the test to inspect. Returning true lets the purge run;
    // false puts it off.
    bool proposeMaintenance(Driver &, const QStringList &t, bool manualAllowed) override
    {
        ++asked;
        tasks = t;
        manual = manualAllowed;
        return accept;
    }
    bool accept = false;
    int asked = 0;
    QStringList tasks;
    bool manual = false;
};

// A station with a simulated Tessaro machine whose tanks have all been idle past their purge
// time, logged in at its start level.
class MaintenanceCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        freshStation();
    }

    // Replaces the configuration, driver and login, so it can be called again within a test to
    // undo what an earlier case did to the tanks.
    void freshStation()
    {
        // Set first, because the refresh times below are reckoned from it: three days back from 14
        // June 08:00 is 11 June 08:00.
        clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(8, 0, 0)));
        DemoStation::setPaths(app, tmp.path());
        app.config = std::make_unique<Class_Config>();
        app.config->AskStartPurge = true;
        app.config->AllowIgnoreStartUpPurge = false;
        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
        // With no time per amount or per can, the simulated purge doesn't hold up the test.
        app.driver->cParameters().MsPerCC = 0;
        app.driver->cParameters().MsPerCan = 0;
        DriverTanks &tanks = app.driver->cTanks();
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
            tanks.Item(circuit).setLastRefresh(clock.now().addDays(-3));
        // The tests rely on a purge being due, so setup stops here if three idle days were not
        // enough.
        ASSERT_TRUE(tanks.SomeTankToPurge());
        logIn(false);
    }

    // The station's login at a start level with or without the manual commands' right.
    void logIn(bool manualCommands)
    {
        // The counter goes up before use, giving Login1.db, Login2.db and so on. Each login gets a
        // new file, since the previous component may still be using the last one.
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("Login%1.db").arg(++logins));
        {
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            // The level is copied, changed in this one right and written back, so its other
            // settings stay as the new database had them.
            LoginLevel level = *store.level(store.startLevel());
            if (manualCommands)
                level.permissions.insert(Permission::ShowManualCommands);
            else
                level.permissions.remove(Permission::ShowManualCommands);
            ASSERT_TRUE(store.updateLevel(level).ok);
            store.close();
        }
        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(path));
        ASSERT_EQ(app.login->hasPermission(Permission::ShowManualCommands), manualCommands);
    }

    QString driverLog() const
    {
        QDir dir(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log"));
        QString all;
        // Sorted by name, which puts files named by date, year first, in order of time.
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            all += QString::fromUtf8(TestFiles::read(dir.filePath(name)));
        return all;
    }

    QTemporaryDir tmp;
    ManualClock clock;
    ScriptedMessageBox box;
    MaintenanceAnswer windows;
    Application app;
    int logins = 0;
};

} // namespace

// The start-up check: the machine proposes its due maintenance; a purge the operator puts off
// keeps the station from dosing unless the options let the operator ignore it.
TEST_F(MaintenanceCheckTest, APutOffPurgeKeepsTheStationFromDosingUnlessItMayBeIgnored)
{
    struct Case
    {
        const char *name;
        bool accept;
        bool mayIgnore;
        bool pending;
    };
    const Case cases[] = {
        {"purge put off", false, false, true},
        {"purge put off, may be ignored", false, true, false},
        {"purge done", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        windows.accept = c.accept;
        windows.asked = 0;
        app.config->AllowIgnoreStartUpPurge = c.mayIgnore;
        // Starts as the opposite of the expected value, so the check must really write the flag.
        // The first case expects true and therefore starts with false.
        app.state.PurgePending = !c.pending;
        RunMaintenanceCheck(app);
        EXPECT_EQ(windows.asked, 1);
        EXPECT_FALSE(windows.tasks.isEmpty());
        EXPECT_EQ(app.state.PurgePending, c.pending);
        EXPECT_EQ(app.state.LastMaintenanceCheckDate, QDate(2024, 6, 14));
        // Only an accepted purge refreshes the tanks. One that may be ignored clears the pending
        // flag, yet the tanks remain due.
        EXPECT_EQ(app.driver->cTanks().SomeTankToPurge(), !c.accept);
    }
}

TEST_F(MaintenanceCheckTest, NothingDueClearsAnEarlierPendingPurge)
{
    // Purging beforehand leaves no tank due, so the check has no question to ask and clears the
    // old flag by itself.
    ASSERT_TRUE(app.driver->PurgeAll(true));
    app.state.PurgePending = true;
    RunMaintenanceCheck(app);
    EXPECT_EQ(windows.asked, 0);
    EXPECT_FALSE(app.state.PurgePending);
    EXPECT_EQ(app.state.LastMaintenanceCheckDate, QDate(2024, 6, 14));
}

// The check at start and every morning is the station's own, not the operator's request, and
// the manual commands are offered beside the maintenance only with their right.
TEST_F(MaintenanceCheckTest, TheProposalOffersManualCommandsOnlyWithTheirRight)
{
    // Both rounds use the same station. The answer stays at its default, put off, so the tanks are
    // still due and the second check asks again.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        logIn(right);
        RunMaintenanceCheck(app);
        EXPECT_EQ(windows.manual, right);
    }
    const QStringList maintenance = driverLog().split(QLatin1Char('\n')).filter(QStringLiteral("\tMaintenance\t"));
    // One entry for each of the two checks; without this count the loop below would also pass on
    // an empty list.
    ASSERT_EQ(maintenance.size(), 2);
    for (const QString &line : maintenance)
        EXPECT_FALSE(line.contains(QStringLiteral("on request"))) << line.toStdString();
}

TEST_F(MaintenanceCheckTest, WithoutTheStartPurgeOptionNothingIsChecked)
{
    app.config->AskStartPurge = false;
    app.state.PurgePending = true;
    RunMaintenanceCheck(app);
    EXPECT_EQ(windows.asked, 0);
    // A skipped check leaves the state as it was: the flag keeps its value and no date is stored.
    EXPECT_TRUE(app.state.PurgePending);
    EXPECT_FALSE(app.state.LastMaintenanceCheckDate.isValid());
}
