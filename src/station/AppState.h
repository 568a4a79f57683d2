#pragma once

#include "settings/MachineFamily.h"

#include <QDate>
#include <QString>

// Folders and switches of the running program, fixed once by start-up. Paths use "/" and
// the folder names keep a trailing separator where the station's files expect one.
struct AppPaths
{
    QString SharedDataPath; // ends with "/"
    QString DataPath;       // ends with "/" (the DATAPATH switch value is used as given)
    QString MainPath;       // DataPath + "MAIN" (no trailing separator)
    QString AppDataPath;    // MainPath + "/AppData"
    QString IniPath;        // AppDataPath + "/ZOR_Config.Ini"
    QString StoreIniPath;   // MainPath + "/../Driver/TESSA/Local/Store.Ini"
    QString TmpPath;        // SharedDataPath + "MXITmp"
    QString ProgramPath;    // folder of the program, ends with "/"

    // Fills every derived name from SharedDataPath, DataPath and ProgramPath.
    void derive();

    // The station's named folders. Each ends with "/" except customFolder(), which is named
    // as the configuration list names custom folders.
    QString reportFolder() const;                                 // DataPath + "Report/"
    QString databaseFolder() const;                               // DataPath + "DB/"
    QString driverFolder(const QString &driverFolderName) const;  // DataPath + "Driver/<name>/"
    QString customFolder() const;                                 // MainPath + "/Custom"
};

struct AppSwitches
{
    bool invisibleMain = false;
    bool verySilent = false;
    bool touchScreen = false;
    qint16 InstanceNumber = 0;
};

// Run-time state of start-up read by later parts of the program.
struct AppRunState
{
    QString DriverFolderName = QStringLiteral("TESSA");
    // The machine type of the run (a MachineFamily): the machine connected at the start stays
    // connected, whatever type a configuration switched to later names.
    int MachineType = MachineFamily::Tessaro;
    bool TessaPresent = false;
    bool CorvelPresent = false;
    bool PurgePending = false;
    QDate LastMaintenanceCheckDate;
    QDate ReportDateFrom;
    QDate ReportDateTo;
};
