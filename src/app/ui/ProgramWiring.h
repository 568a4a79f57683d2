#pragma once

#include "settings/options/ui/Frm_Setting.h"

class Application;
class Frm_Main;

// What the program puts behind the seams of its parts: the windows of the outside components
// and the commands the main window offers. Tests use the same calls, so that what they drive
// is the program as it runs.
namespace ProgramWiring {

// The driver's windows, the login dialogs, the label printer and the dispense road's windows.
void installWindows(Application &app);
// The smaller dialogs the options dialog's pages open, over the station's settings.
Frm_Setting::SubDialogs settingsDialogs(Application &app);
// The main window's commands that live beside it: labels, prices, customers.
void connectMainWindow(Frm_Main &window, Application &app);

} // namespace ProgramWiring
