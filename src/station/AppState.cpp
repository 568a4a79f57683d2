#include "station/AppState.h"

#include <QDir>

void AppPaths::derive()
{
    MainPath = DataPath + QStringLiteral("MAIN");
    AppDataPath = MainPath + QStringLiteral("/AppData");
    IniPath = AppDataPath + QStringLiteral("/ZOR_Config.Ini");
    // Same file as MainPath + "/../Driver/TESSA/Local/Store.Ini", without the "..".
    StoreIniPath = QDir::cleanPath(MainPath + QStringLiteral("/../Driver/TESSA/Local/Store.Ini"));
    TmpPath = SharedDataPath + QStringLiteral("MXITmp");
}
