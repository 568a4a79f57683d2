#pragma once

#include "app/startup/CommandLine.h"
#include "app/startup/DriverChoice.h"

#include <QString>
#include <QStringList>

#include <functional>

class Application;

// The start-up sequence: from the command line to the moment the main window may be shown.
// Runs on the user-interface thread before any window exists.
class Startup
{
public:
    enum class Outcome {
        ShowMainWindow, // everything is ready
        EndSilently,    // no driver could be created (its creation showed why)
        DriverNotConnected, // the driver did not connect (told: a box, the log, errorText)
        DataFolderError // the data folders cannot be created or written (message shown)
    };

    Startup(Application &app, const CommandLine &commandLine);

    // The data folder of a run without the DATAPATH switch.
    static QString defaultDataPath();

    // Where the program's own files are (the executable's folder by default).
    void setProgramPath(const QString &folder) { m_programPath = folder; }
    // Older-installation candidates for the import offer (tests replace them).
    void setImportCandidates(const QStringList &folders) { m_importCandidates = folders; m_candidatesSet = true; }
    // What makes the driver (the simulated machines installed beside the program by default).
    void setDriverCreator(DriverCreator create) { m_driverCreator = std::move(create); }

    Outcome run();
    QString errorText() const { return m_error; }

private:
    bool fixFolders();
    bool protectNewStation();
    void tellNotConnected();
    void seedSharedData();
    void loadSettingsAndDictionary();
    void readConfigurationsAndSettings();
    void startCanHandlingManager();
    void createMarkers();
    void connectDatabase();
    bool chooseAndCreateDriver();
    void configureDriver();
    void openComponentDictionaries();

    Application &m_app;
    CommandLine m_commandLine;
    QString m_programPath;
    QString m_customFolder; // the custom formula folder of the configuration started on
    QStringList m_importCandidates;
    bool m_candidatesSet = false;
    DriverCreator m_driverCreator;
    QString m_error;
};

