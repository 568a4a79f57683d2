#include "station/Application.h"
#include "station/MaintenanceCheck.h"

#include "outside/driver/DriverFactory.h"
#include "settings/Class_Config.h"
#include "settings/MachineFamily.h"
#include "support/ManualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The main window's timer runs the check again whenever the stored date is not today's: a
// check that ran must store it, also where there was nothing to ask the machine.
TEST(MaintenanceDate, ACheckThatRanStoresTodaysDate)
{
    struct Case
    {
        const char *name;
        int machineType;
        bool askStartPurge;
        bool stored;
    };
    const Case cases[] = {
        {"no machine, purge at start on (the default)", MachineFamily::NoMachine, true, true},
        {"a machine, purge at start on", MachineFamily::Tessaro, true, true},
        {"purge at start off: no check at all", MachineFamily::Tessaro, false, false},
    };
    ManualClock clock(QDateTime(QDate(2026, 5, 4), QTime(5, 0)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        Application app;
        app.config = std::make_unique<Class_Config>();
        app.config->AskStartPurge = c.askStartPurge;
        app.state.MachineType = c.machineType;
        // A station without a machine has no driver to ask: the check must not reach for one.
        if (c.machineType != MachineFamily::NoMachine) {
            QString error;
            app.driver = createDriver(DriverFamily::Tessaro, tmp.filePath(QStringLiteral("bin")), &error);
            ASSERT_TRUE(app.driver) << error.toStdString();
            ASSERT_TRUE(app.driver->StartConnection(tmp.filePath(QStringLiteral("Driver/TESSA"))));
        }
        app.state.PurgePending = true;
        RunMaintenanceCheck(app);
        EXPECT_EQ(app.state.LastMaintenanceCheckDate.isValid(), c.stored);
        if (c.stored)
            EXPECT_EQ(app.state.LastMaintenanceCheckDate, QDate(2026, 5, 4));
    }
}
