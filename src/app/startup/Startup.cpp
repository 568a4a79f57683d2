#include "app/startup/Startup.h"
#include "outside/messages/ProgramLanguage.h"
#include "station/MaintenanceCheck.h"

#include "dispensing/DispenseRecovery.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "station/SetupPermissions.h"
#include "station/ShopDatabaseUse.h"
#include "station/Application.h"
#include "app/startup/DriverChoice.h"
#include "app/startup/PreviousInstallImport.h"
#include "app/startup/SharedDataSeed.h"
#include "labels/LabelLayouts.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "mainwindow/ConfigurationSwitch.h"
#include "settings/MachineFamily.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace {

// The folder the station's Windows installer used; here only the fallback of the lookup.
const QString kDefaultSharedFolder = QStringLiteral("/var/lib/ORVO_SW/");

// Tries a real file instead of reading permission bits. The X characters give way to a unique
// name, so files already there are not touched, and the probe is removed again when it goes out of
// scope.
bool canWriteIn(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-test-XXXXXX")));
    return probe.open();
}

} // namespace

QString Startup::defaultDataPath()
{
    return SystemUtil::dataFolder(kDefaultSharedFolder);
}

// The program folder found here is only the default: setProgramPath() can still replace it until
// run() copies it into the paths.
Startup::Startup(Application &app, const CommandLine &commandLine) : m_app(app), m_commandLine(commandLine)
{
    m_programPath = SystemUtil::programFolder();
}

Startup::Outcome Startup::run()
{
    Application::setCurrent(&m_app);

    // Steps 2-4: switches and folders.
    const QDate today = Clock::instance().today();
    m_app.state.ReportDateFrom = today;
    m_app.state.ReportDateTo = today;
    m_app.switches.invisibleMain = m_commandLine.invisibleMain;
    m_app.switches.verySilent = m_commandLine.verySilent;
    m_app.switches.touchScreen = m_commandLine.touchScreen;
    m_app.switches.InstanceNumber = std::max<qint16>(m_commandLine.instanceNumber, 0);
    m_app.paths.ProgramPath = SystemUtil::normalizeFolder(m_programPath);
    m_app.paths.SharedDataPath = SystemUtil::dataFolder(kDefaultSharedFolder);
    m_app.paths.DataPath = m_commandLine.dataPath.isEmpty() ? defaultDataPath() : m_commandLine.dataPath;
    m_app.paths.derive();

    // Step 5.
    if (!fixFolders())
        return Outcome::DataFolderError;
    seedSharedData();
    seedDefaultLayouts(m_app.paths.ProgramPath, m_app.paths.MainPath);

    // Steps 6-8.
    loadSettingsAndDictionary();
    // Step 9.
    startCanHandlingManager();

    // Step 10.
    PreviousInstallImport import(m_app.paths.SharedDataPath, m_app.paths.MainPath);
    if (m_candidatesSet)
        import.setCandidates(m_importCandidates);
    if (import.run()) {
        // The imported folder brought its own configurations, which choose the settings file.
        readConfigurationsAndSettings();
        m_app.dictionary->setLanguage(m_app.config->Language);
        ProgramLanguage::use(m_app.config->Language);
    }

    // Step 11.
    m_app.dbSettings = std::make_unique<FormulaDbSettings>();
    m_app.db = std::make_unique<FormulaDbConnection>();
    m_app.login = std::make_unique<LoginComponent>();

    // Steps 12-13.
    createMarkers();
    // Step 14.
    connectDatabase();

    // Steps 15-16.
    if (!chooseAndCreateDriver()) {
        m_app.releaseComponents();
        return Outcome::EndSilently;
    }
    configureDriver();
    // Step 17.
    openComponentDictionaries();
    // Step 18: the named configurations were read with the settings, whose file they choose.

    // Steps 19-21.
    bool connected = false;
    ignoreFailure([&] { connected = m_app.driver->StartConnection(m_app.driverFolder()); });
    if (!connected) {
        tellNotConnected();
        m_app.releaseComponents();
        return Outcome::DriverNotConnected;
    }
    m_app.state.PurgePending = false;
    const ShopDbSettings shop = ShopDatabaseUse::settings(m_app);
    SetupPermissions(*m_app.login, m_app.paths.AppDataPath,
                     shop.enabled && m_app.config->ShopDatabaseSharedOperators ? &shop : nullptr);
    // Before anything else reaches the machine: a dose the last run could not record.
    ignoreFailure([&] { RecoverInterruptedDispense(m_app); });
    if (!protectNewStation()) {
        m_app.releaseComponents();
        return Outcome::EndSilently;
    }
    RunMaintenanceCheck(m_app);
    return Outcome::ShowMainWindow;
}

// The program ends without a window: whoever looks for the reason finds the driver's own,
// in a box at the station, in the log and on the error stream where nobody stands at it.
void Startup::tellNotConnected()
{
    Driver &driver = *m_app.driver;
    QString reason;
    ignoreFailure([&] { reason = driver.lastError(); });
    m_error = Translate(35410, QStringLiteral("The dispenser cannot be connected: %1"))
                  .arg(reason.isEmpty() ? QStringLiteral("-") : reason);
    ignoreFailure([&] { driver.AddLog(QStringLiteral("Main"), QStringLiteral("DriverConnection"), m_error); });
    ShowMessage(m_error, MsgStyle::Critical,
                driver.family() == DriverFamily::Corvel ? QStringLiteral("Corvel Driver") : QStringLiteral("Tessa Driver"));
}

// A new station's Administrator level would go to whoever logged in there first: the shop
// sets its password before the station is used. Without an operator at the screen ("/S",
// "/I") nobody could answer, so the question waits for the next ordinary start.
bool Startup::protectNewStation()
{
    // True means that the start may go on, not that a password was set.
    if (m_app.switches.verySilent || m_app.switches.invisibleMain)
        return true;
    const bool demo = m_app.db && m_app.db->databaseInfo().name == DemoDatabase::name();
    // The demo database is recognised by its name, so the database must be connected by now. Of
    // the results, only Refused stops the start; Set and Skipped merely leave a log entry.
    const LoginComponent::Protection result = m_app.login->protectNewStation(demo);
    if (m_app.driver) {
        if (result == LoginComponent::Protection::Set)
            m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("Login"), QStringLiteral("Station protected"));
        else if (result == LoginComponent::Protection::Skipped)
            m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("Login"),
                                 QStringLiteral("Station protection skipped (demo database)"));
    }
    return result != LoginComponent::Protection::Refused;
}

bool Startup::fixFolders()
{
    // The folder is made with its parents: a new data folder has no MAIN yet.
    const QString appData = m_app.paths.AppDataPath;
    // Creating the folder is not enough, because one that already exists may still be read-only.
    // The text goes to m_error, where errorText() fetches it after run() has returned
    // DataFolderError.
    if (!SystemUtil::createFolderPath(appData) || !canWriteIn(appData)) {
        m_error = Translate(9501, QStringLiteral("The data folder %1 cannot be created or written. "
                                                 "Check the DATAPATH switch and the folder's permissions."))
                      .arg(QDir::toNativeSeparators(appData));
        return false;
    }
    return true;
}

// A new installation gets the shipped dictionaries in the shared data folder; a station
// copy older than the shipped one takes the new texts and keeps the shop's own.
void Startup::seedSharedData()
{
    // The folder names are appended without a separator, so both paths must end in a slash:
    // /var/lib/ORVO_SW/ gives /var/lib/ORVO_SW/Translation.
    const QString shipped = m_app.paths.ProgramPath;
    const QString shared = m_app.paths.SharedDataPath;
    SharedDataSeed::seed(shipped + QStringLiteral("Translation"), shared + QStringLiteral("Translation"),
                         QStringLiteral("*.db"), SharedDataSeed::Kind::Dictionaries);
    // An integrator's own edits of a format are newer than the shipped file and stay.
    SharedDataSeed::seed(shipped + QStringLiteral("ExtFormats"), shared + QStringLiteral("ExtFormats"),
                         QStringLiteral("*.fmt"), SharedDataSeed::Kind::PlainFiles);
}

void Startup::loadSettingsAndDictionary()
{
    m_app.dictionary = std::make_unique<Dictionary>();
    Translation::setDictionary(m_app.dictionary.get());
    m_app.configurations = std::make_unique<Class_Configurations>();
    m_app.configurations->setFolders(m_app.paths.AppDataPath, m_app.paths.MainPath);
    m_app.config = std::make_unique<Class_Config>();
    ConfigPaths paths;
    paths.IniPath = m_app.paths.IniPath;
    paths.StoreIniPath = m_app.paths.StoreIniPath;
    paths.SharedDataPath = m_app.paths.SharedDataPath;
    paths.invisibleMainSwitch = m_app.switches.invisibleMain;
    paths.verySilentSwitch = m_app.switches.verySilent;
    m_app.config->setPaths(paths);
    readConfigurationsAndSettings();
    m_app.dictionary->open(m_app.paths.SharedDataPath + QStringLiteral("Translation/Diz_Main.db"));
    m_app.dictionary->setLanguage(m_app.config->Language);
    ProgramLanguage::use(m_app.config->Language);
}

void Startup::readConfigurationsAndSettings()
{
    // The configurations come first: the station comes back on the one chosen last, and the
    // settings, the language and the machine type of the run are that configuration's.
    m_app.configurations->LoadFromINI();
    m_customFolder = StartOnChosenConfiguration(m_app);
    m_app.config->LoadFromINI();
    // A first start leaves the settings file with every setting at its default, so that an
    // integrator finds the keys to change (the shop database's among them) without the options.
    if (!QFileInfo::exists(m_app.paths.IniPath))
        m_app.config->SaveOnINI();
    m_app.config->UseTouchScreen = m_app.switches.touchScreen;
}

void Startup::startCanHandlingManager()
{
    Class_Config &config = *m_app.config;
    const QString manager = m_app.paths.ProgramPath + QStringLiteral("../QBX/ORVO_QBXManager");
    // The presence of the manager's program file is the only switch for can handling. The flag and
    // both queue file names are set or cleared together, so a saved setting cannot leave it half
    // enabled.
    if (QFileInfo(manager).isFile()) {
        config.QBXManagementEnabled = true;
        config.QBXDispensedIniFile = m_app.paths.SharedDataPath + QStringLiteral("QBX/Queue/Dispensed.cqi");
        config.QBXCommandsINIFile = m_app.paths.SharedDataPath + QStringLiteral("QBX/Queue/Command.tci");
        SystemUtil::createFolderPath(m_app.paths.SharedDataPath + QStringLiteral("QBX/Queue"));
        // The queue folder is made before the manager starts. The manager runs detached: start-up
        // does not wait for it, and it lives on after this program ends.
        QProcess::startDetached(QDir::cleanPath(manager), {});
    } else {
        config.QBXManagementEnabled = false;
        config.QBXDispensedIniFile.clear();
        config.QBXCommandsINIFile.clear();
    }
}

void Startup::createMarkers()
{
    const Class_Config &config = *m_app.config;
    // The file names are appended directly, so the folder has to come back from the normalizing
    // with its closing slash.
    const QString cmdFolder = NormalizeFolderPath(config.ExtCmdPath);
    m_app.markers.setProcessingPaths(cmdFolder + config.ExtCmdProcessFileName, cmdFolder + config.ExtCmdInputFileName);
    m_app.markers.SetProcessingMarker(true);

    SystemUtil::createFolderPath(m_app.paths.TmpPath);
    // The instance number keeps programs running side by side from sharing one busy file. The
    // folder and the path must be in place before the marker is set.
    m_app.markers.setBusyMarkerPath(m_app.paths.TmpPath + QLatin1Char('/')
                                    + QString::number(m_app.switches.InstanceNumber) + QStringLiteral(".bsy"));
    m_app.markers.SetBusyMarker(true);
}

void Startup::connectDatabase()
{
    // The folder of the chosen configuration goes first, and the general custom folder serves only
    // when that one is empty. Folder, settings and shop database are all handed over before
    // connect().
    m_app.dbSettings->setCustomFolder(m_customFolder.isEmpty() ? m_app.paths.customFolder()
                                                                : m_customFolder);
    m_app.db->setDatabaseFolder(m_app.paths.databaseFolder());
    m_app.db->attachSettings(m_app.dbSettings.get());
    m_app.db->setShopDatabase(ShopDatabaseUse::settings(m_app));
    m_app.db->connect(true);
    m_app.db->setTouchScreen(m_app.config->UseTouchScreen);
}

bool Startup::chooseAndCreateDriver()
{
    DriverChoiceInput input;
    input.programPath = m_app.paths.ProgramPath;
    input.machineType = m_app.config->eMachineType;
    DriverChoiceResult result = ChooseDriver(input, m_driverCreator ? m_driverCreator
                                                                    : installedDriverCreator(m_app.paths.ProgramPath));
    m_app.state.TessaPresent = result.tessaPresent;
    m_app.state.CorvelPresent = result.corvelPresent;
    m_app.config->eMachineType = result.machineType;
    m_app.state.MachineType = result.machineType;
    m_app.driver = std::move(result.driver);
    if (!m_app.driver)
        return false;
    if (m_app.driver->family() == DriverFamily::Tessaro)
        m_app.driver->setShortcut(m_app.config->Shortcut);
    return true;
}

void Startup::configureDriver()
{
    // Needs a driver: run() ends earlier when chooseAndCreateDriver() made none. The texts,
    // language and mode are set before run() starts the connection.
    Driver &driver = *m_app.driver;
    const Class_Config &config = *m_app.config;
    const QString translation = m_app.paths.SharedDataPath + QStringLiteral("Translation/");
    driver.cDrvLanguage().DbLanguagePath = translation + (config.eMachineType == MachineFamily::Corvel ? QStringLiteral("Diz_CorvelUxaML.db")
                                                                                   : QStringLiteral("Diz_TessaML.db"));
    driver.cDrvLanguage().DrvScaleDbLanguagePath = translation + QStringLiteral("Diz_DrvScale.db");
    driver.cDrvLanguage().CurrentLanguage = config.Language;
    driver.setIsTouchScreen(config.UseTouchScreen);
    // A station without a machine runs the driver in its demonstration mode.
    driver.cParameters().DemoMode = config.eMachineType == MachineFamily::NoMachine;
    // Anything but Corvel takes the TESSA folder, and the matching dictionary above, including a
    // station without a machine.
    m_app.state.DriverFolderName = config.eMachineType == MachineFamily::Corvel ? QStringLiteral("Corvel_Uxa") : QStringLiteral("TESSA");
}

void Startup::openComponentDictionaries()
{
    const QString mainDictionary = m_app.paths.SharedDataPath + QStringLiteral("Translation/Diz_Main.db");
    // The database and login parts have dictionary objects of their own, so the file and the
    // language must be set on each, even though the database opens the same Diz_Main.db as the
    // main program.
    m_app.db->dictionary().open(mainDictionary);
    m_app.db->dictionary().setLanguage(m_app.config->Language);
    m_app.login->dictionary().open(m_app.paths.SharedDataPath + QStringLiteral("Translation/Diz_DrvLogin.db"));
    m_app.login->dictionary().setLanguage(m_app.config->Language);
    m_app.login->setTouchScreen(m_app.config->UseTouchScreen);
}
