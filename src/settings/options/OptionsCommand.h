#pragma once

#include "settings/options/SettingsForm.h"

class Application;
class Class_Config;
class Driver;

namespace OptionsCommand {

// What the options dialog works on in the running program.
SettingsFormSources sourcesOf(Application &app);

// After the operator saved the options: the settings file, then, without a machine, the
// driver's simulation mode.
void storeSavedOptions(Class_Config &config, Driver *driver);

} // namespace OptionsCommand
