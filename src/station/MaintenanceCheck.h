#pragma once

class Application;

// The maintenance check, at start-up, from the main window's daily timer and before a dose
// while a purge is still pending: asks the machine for due purges and notes whether one
// that may not be ignored is still waiting.
void RunMaintenanceCheck(Application &app);
