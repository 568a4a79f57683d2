/*
 * Builds a working program environment in a temporary folder, so that tests can open real windows
 * on it. The constructor sets up paths, configuration, dictionaries, demo database, login and
 * driver in that order and stops at the first failure it detects, keeping the error text; the
 * ready flag is set only at the end. It also changes state shared by the whole process: the
 * current application, the translation dictionary, the program language and the touch style. The
 * destructor resets these, so stations have to follow one another and not overlap.
 */
#include "ScreenStation.h"

#include "station/SetupPermissions.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/login/LoginComponent.h"
#include "outside/messages/ProgramLanguage.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "support/TestFiles.h"
#include "widgets/TouchStyle.h"

#include <QApplication>
#include <QDir>

namespace {

// One demo database for the whole run: generating it is the slow part of a station.
QString sharedDatabaseFolder()
{
    // Both variables live until the program ends, when the temporary folder is removed with the
    // database in it. A failed attempt leaves the flag false, so the next station tries again, and
    // the empty result tells the caller about the failure.
    static QTemporaryDir root;
    static bool made = false;
    if (!made) {
        DemoDatabase::Options options;
        options.formulas = 300;
        made = DemoDatabase::generate(root.path() + QStringLiteral("/DB/DEMO/Main.db"), options);
    }
    return made ? root.path() + QStringLiteral("/DB/") : QString();
}

} // namespace

QStringList ScreenStation::dictionaryFiles()
{
    const QString folder = TestFiles::binDir() + QStringLiteral("/Translation/");
    return {folder + QStringLiteral("Diz_Main.db"), folder + QStringLiteral("Diz_TessaML.db"),
            folder + QStringLiteral("Diz_DrvLogin.db"), folder + QStringLiteral("Diz_Format.db")};
}

QString ScreenStation::screensFolder()
{
    // The pictures go beside the binary folder. mkpath also creates missing parent folders and
    // accepts a folder that already exists.
    const QString folder = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../screens"));
    QDir().mkpath(folder);
    return folder;
}

void ScreenStation::settle()
{
    // Handling one event can post others, such as a layout request followed by a repaint, so one
    // round may leave work behind.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

ScreenStation::ScreenStation(const QString &language, bool touchScreen) : m_language(language), m_touch(touchScreen)
{
    // The folder belongs to this station, so files written by one test do not reach the next.
    const QString root = m_tmp.path();
    app.paths.SharedDataPath = root + QStringLiteral("/shared/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    // The three base folders are set before this call, and the other paths are read only after it.
    app.paths.derive();
    for (const QString &folder : {app.paths.AppDataPath, app.paths.TmpPath, app.paths.ProgramPath})
        QDir().mkpath(folder);
    Application::setCurrent(&app);
    app.markers.setBusyMarkerPath(QDir(app.paths.TmpPath).filePath(QStringLiteral("0.bsy")));
    app.switches.touchScreen = touchScreen;
    TouchStyle::apply(touchScreen);

    app.config = std::make_unique<Class_Config>();
    ConfigPaths paths;
    paths.IniPath = app.paths.IniPath;
    paths.StoreIniPath = app.paths.StoreIniPath;
    paths.SharedDataPath = app.paths.SharedDataPath;
    app.config->setPaths(paths);
    app.config->LoadFromINI();
    // These values are assigned after loading, so that nothing read from the settings file can
    // replace what the test asked for.
    app.config->FormName = QStringLiteral("Mixora");
    app.config->Language = language;
    app.config->UseTouchScreen = touchScreen;
    // Three named configurations, so the main window shows its selector and its sixth button.
    TestFiles::write(app.paths.AppDataPath + QStringLiteral("/ZOR_Configurations.INI"),
                     "[General]\r\nN=3\r\n[C1]\r\nDescription=Banco\r\n[C2]\r\nDescription=Industria\r\n"
                     "[C3]\r\nDescription=Legno\r\n");
    app.configurations = std::make_unique<Class_Configurations>();
    app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
    app.configurations->LoadFromINI();

    const QString translation = TestFiles::binDir() + QStringLiteral("/Translation/");
    app.dictionary = std::make_unique<Dictionary>();
    // Leaving the constructor here keeps the later components unset, so a test must check ready()
    // before opening a window.
    if (!app.dictionary->open(translation + QStringLiteral("Diz_Main.db"))) {
        fail(QStringLiteral("no Diz_Main.db in ") + translation);
        return;
    }
    app.dictionary->setLanguage(language);
    ProgramLanguage::use(language);
    // Only a plain pointer is passed on while the station keeps ownership, which is why the
    // destructor withdraws it.
    Translation::setDictionary(app.dictionary.get());

    const QString dbFolder = sharedDatabaseFolder();
    if (dbFolder.isEmpty()) {
        fail(QStringLiteral("the demo database could not be made"));
        return;
    }
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(dbFolder);
    // The settings are attached before connect(), and they are owned by the same application
    // object as the connection.
    app.db->attachSettings(app.dbSettings.get());
    if (!app.db->connect(true)) {
        fail(app.db->lastError());
        return;
    }
    app.db->setTouchScreen(touchScreen);
    app.db->dictionary().open(translation + QStringLiteral("Diz_Main.db"));
    app.db->dictionary().setLanguage(language);

    // As at start-up: the login dictionary is open before the login database, so a new
    // station's default level names are stored in the station's language.
    app.login = std::make_unique<LoginComponent>();
    app.login->dictionary().open(translation + QStringLiteral("Diz_DrvLogin.db"));
    app.login->dictionary().setLanguage(language);
    app.login->setTouchScreen(touchScreen);
    SetupPermissions(*app.login, app.paths.AppDataPath);
    // SetupPermissions is called without using a result, so a failure is recognised by the error
    // text left in the login component.
    if (!app.login->lastError().isEmpty()) {
        fail(app.login->lastError());
        return;
    }

    QString error;
    // The factory explains a failure through the error argument, as there is then no driver object
    // to ask.
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
    if (!app.driver) {
        fail(error);
        return;
    }
    // The driver's texts and language are set before the connection starts, so they are already in
    // place while it starts.
    app.driver->cDrvLanguage().DbLanguagePath = translation + QStringLiteral("Diz_TessaML.db");
    app.driver->cDrvLanguage().CurrentLanguage = language;
    app.driver->setIsTouchScreen(touchScreen);
    if (!app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA"))) {
        fail(app.driver->lastError());
        return;
    }
    // Reached only when none of the checks above left the constructor early.
    m_ready = true;
}

ScreenStation::~ScreenStation()
{
    // The body of a destructor runs before the members are destroyed, so the global pointers are
    // withdrawn while the dictionary and the application object still exist. Later code in the
    // process then finds no dangling pointer here.
    Translation::setDictionary(nullptr);
    ProgramLanguage::use(QString());
    Application::setCurrent(nullptr);
    TouchStyle::apply(false);
}

// Records the reason and leaves the ready flag alone. It does not end the constructor, so each
// caller there has to return by itself.
bool ScreenStation::fail(const QString &error)
{
    m_error = error;
    return false;
}
