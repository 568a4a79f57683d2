/*
 * Puts the driver's screens and questions in front of the operator and holds the caller until they
 * are answered. The show methods share one template that builds a window, runs it modally and
 * destroys it on return, so nothing is kept between calls. The two questions go through
 * ShowMessage instead and turn its answer into a bool. installDriverWindows hands the single
 * instance to DriverWindows.
 */
#include "outside/driver/ui/WidgetDriverWindows.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"
#include "outside/driver/ui/CalibrationWindow.h"
#include "outside/driver/ui/CapMaintenanceWindow.h"
#include "outside/driver/ui/DiagnosticWindow.h"
#include "outside/driver/ui/ManualCommandsWindow.h"
#include "outside/driver/ui/ParametersWindow.h"
#include "outside/driver/ui/PipesMaintenanceWindow.h"
#include "outside/driver/ui/TanksWindow.h"

#include <QApplication>

namespace {
// The extra arguments land between the driver and the parent, so a window's constructor must take
// its parameters in that order.
template <typename Window, typename... Args>
void runModal(Driver &driver, Args... args)
{
    // With no active window the parent is null and the dialog opens as a top-level window.
    Window window(driver, args..., QApplication::activeWindow());
    ModalSeam::exec(window);
}
} // namespace

void WidgetDriverWindows::showTanks(Driver &driver)
{
    runModal<TanksWindow>(driver);
}

void WidgetDriverWindows::showManualCommands(Driver &driver)
{
    runModal<ManualCommandsWindow>(driver);
}

void WidgetDriverWindows::showParameters(Driver &driver)
{
    runModal<ParametersWindow>(driver);
}

void WidgetDriverWindows::showMaintenance(Driver &driver)
{
    runModal<PipesMaintenanceWindow>(driver);
}

void WidgetDriverWindows::showDiagnostic(Driver &driver)
{
    runModal<DiagnosticWindow>(driver);
}

void WidgetDriverWindows::showTest(Driver &driver)
{
    runModal<CalibrationWindow>(driver);
}

void WidgetDriverWindows::showCapMaintenance(Driver &driver, bool cleaning)
{
    runModal<CapMaintenanceWindow>(driver, cleaning);
}

// True means the maintenance is to run now; with manualAllowed false the operator is only
// informed.
bool WidgetDriverWindows::proposeMaintenance(Driver &driver, const QStringList &tasks, bool manualAllowed)
{
    const QString title = driver.text(800, QStringLiteral("Maintenance"));
    const QString list = tasks.join(QStringLiteral("\r\n"));
    // An operator without manual commands cannot run them later: the machine does it.
    if (!manualAllowed) {
        ShowMessage(driver.text(801, QStringLiteral("The machine needs this maintenance and will carry it out now:"))
                        + QStringLiteral("\r\n") + list,
                    MsgStyle::Information, title);
        return true;
    }
    return ShowMessage(driver.text(802, QStringLiteral("The machine needs this maintenance:")) + QStringLiteral("\r\n")
                           + list + QStringLiteral("\r\n") + driver.text(803, QStringLiteral("Carry it out now?")),
                       MsgStyle::YesNo + MsgStyle::Question, title)
        == MsgResult::Yes;
}

bool WidgetDriverWindows::confirmCanRemoved(Driver &driver, int can, int cans)
{
    // The first arg fills %1 and the second %2, so can 2 and cans 5 read "Can 2 of 5".
    return ShowMessage(driver.text(804, QStringLiteral("Can %1 of %2 is ready: take it away and place the next can. Go on?"))
                           .arg(can)
                           .arg(cans),
                       MsgStyle::YesNo + MsgStyle::Question, driver.text(805, QStringLiteral("Dispensing")))
        == MsgResult::Yes;
}

void installDriverWindows()
{
    // Being static, the object outlives this call, so the installed pointer stays good.
    static WidgetDriverWindows windows;
    DriverWindows::install(&windows);
}
