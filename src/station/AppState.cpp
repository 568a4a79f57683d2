/*
 * Builds the station's folder and file names by joining strings, without touching the disk.
 * derive() stores its results, so it must run after the base paths are set and again if they
 * change; the folder functions join their text at each call.
 */
#include "station/AppState.h"

#include <QDir>

void AppPaths::derive()
{
    // MainPath comes first because the next three names are built on it: DataPath "/st/" gives
    // "/st/MAIN", then "/st/MAIN/AppData/ZOR_Config.Ini".
    MainPath = DataPath + QStringLiteral("MAIN");
    AppDataPath = MainPath + QStringLiteral("/AppData");
    IniPath = AppDataPath + QStringLiteral("/ZOR_Config.Ini");
    // Same file as MainPath + "/../Driver/TESSA/Local/Store.Ini", without the "..".
    StoreIniPath = QDir::cleanPath(MainPath + QStringLiteral("/../Driver/TESSA/Local/Store.Ini"));
    TmpPath = SharedDataPath + QStringLiteral("MXITmp");
}

QString AppPaths::reportFolder() const
{
    return DataPath + QStringLiteral("Report/");
}

QString AppPaths::databaseFolder() const
{
    return DataPath + QStringLiteral("DB/");
}

QString AppPaths::driverFolder(const QString &driverFolderName) const
{
    return DataPath + QStringLiteral("Driver/") + driverFolderName + QLatin1Char('/');
}

// Builds on MainPath, so it needs derive() to have run, unlike the folders joined to DataPath.
QString AppPaths::customFolder() const
{
    return MainPath + QStringLiteral("/Custom");
}
