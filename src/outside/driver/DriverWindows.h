#pragma once

#include <QString>
#include <QStringList>

class Driver;

// The driver's own windows. The driver logic has no widgets; the window layer installs
// an implementation at start-up (installDriverWindows in ui/). Without one, the Show*
// calls answer false and the driver's questions take their safe answer.
class DriverWindows
{
public:
    virtual ~DriverWindows() = default;

    virtual void showTanks(Driver &driver) = 0;
    virtual void showManualCommands(Driver &driver) = 0;
    virtual void showParameters(Driver &driver) = 0;
    virtual void showMaintenance(Driver &driver) = 0;
    virtual void showDiagnostic(Driver &driver) = 0;
    virtual void showTest(Driver &driver) = 0;
    virtual void showCapMaintenance(Driver &driver, bool cleaning) = 0;

    // Maintenance found: tells the operator and answers whether to carry it out now.
    virtual bool proposeMaintenance(Driver &driver, const QStringList &tasks, bool manualAllowed) = 0;
    // Between two cans: asks the operator to take the can away; false stops the dose.
    virtual bool confirmCanRemoved(Driver &driver, int can, int cans) = 0;

    // Not owned; nullptr removes the windows.
    static void install(DriverWindows *windows);
    static DriverWindows *installed();
};
