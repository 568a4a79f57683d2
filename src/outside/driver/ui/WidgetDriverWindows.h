#pragma once

#include "outside/driver/DriverWindows.h"

// The driver's windows as Qt dialogs, shown modally over the active window.
class WidgetDriverWindows : public DriverWindows
{
public:
    void showTanks(Driver &driver) override;
    void showManualCommands(Driver &driver) override;
    void showParameters(Driver &driver) override;
    void showMaintenance(Driver &driver) override;
    void showDiagnostic(Driver &driver) override;
    void showTest(Driver &driver) override;
    void showCapMaintenance(Driver &driver, bool cleaning) override;
    bool proposeMaintenance(Driver &driver, const QStringList &tasks, bool manualAllowed) override;
    bool confirmCanRemoved(Driver &driver, int can, int cans) override;
};

// Installs the windows for the program's run; main calls it once at start-up.
void installDriverWindows();
