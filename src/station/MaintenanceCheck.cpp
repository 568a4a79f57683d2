#include "station/MaintenanceCheck.h"

#include "outside/driver/Driver.h"
#include "outside/login/LoginComponent.h"
#include "outside/messages/Messages.h"
#include "outside/utilities/Clock.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "station/Permissions.h"

void RunMaintenanceCheck(Application &app)
{
    trapFailure(ErrorTitle::Maintenance, [&] {
        const Class_Config &config = *app.config;
        if (!config.AskStartPurge)
            return;
        // A station without a machine has nothing to purge: today's check is done, or the
        // window's timer would go busy and ready again every minute for the rest of the day.
        app.state.LastMaintenanceCheckDate = Clock::instance().today();
        if (app.state.MachineType == MachineFamily::NoMachine)
            return;
        app.state.PurgePending = false;
        const bool manualCommands = app.login && app.login->hasPermission(Permission::ShowManualCommands);
        const bool found = app.driver->CheckMaintenance(false, manualCommands);
        if (config.AllowIgnoreStartUpPurge || !found)
            return;
        if (app.driver->cTanks().SomeTankToPurge())
            app.state.PurgePending = true;
    });
}
