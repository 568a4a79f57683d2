#pragma once

#include <QString>

// What the settings object needs from start-up before its first load.
struct ConfigPaths
{
    QString IniPath;        // the settings file ZOR_Config.Ini
    QString StoreIniPath;   // the driver's Store.Ini with the store identity
    QString SharedDataPath; // with a trailing separator; holds the default command folder
    bool invisibleMainSwitch = false; // "/I"
    bool verySilentSwitch = false;    // "/S"
};
