#pragma once

#include <functional>

class Application;

// The start-up reminder that a complete backup is due. runBackup opens the export window
// in its automatic mode; it is called at most once, only when the target folder exists.
void CheckAutomaticBackup(Application &app, const std::function<void()> &runBackup);
