#pragma once

#include "station/Application.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/Class_Config.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A started station in a temporary folder: settings, a small demo database, the login
// component with its default levels and a connected simulated Tessaro machine. The demo is
// generated once per suite and each test works on its own copy, so what one test changes in
// the database (a colorant, another database beside it) never reaches the next.
class MainWindowFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dbRoot = new QTemporaryDir;
        DemoDatabase::Options options;
        options.formulas = 300;
        ASSERT_TRUE(DemoDatabase::generate(s_dbRoot->path() + QStringLiteral("/DB/DEMO/Main.db"), options));
    }
    static void TearDownTestSuite()
    {
        delete s_dbRoot;
        s_dbRoot = nullptr;
    }

    void SetUp() override
    {
        const QString root = tmp.path();
        app.paths.SharedDataPath = root + QStringLiteral("/shared/");
        app.paths.DataPath = root + QStringLiteral("/data/");
        app.paths.ProgramPath = root + QStringLiteral("/bin/");
        app.paths.derive();
        for (const QString &folder : {app.paths.AppDataPath, app.paths.TmpPath, app.paths.ProgramPath})
            QDir().mkpath(folder);
        // The parts reached through the program-wide instance (customers, labels) see this one.
        Application::setCurrent(&app);
        app.markers.setBusyMarkerPath(QDir(app.paths.TmpPath).filePath(QStringLiteral("0.bsy")));

        app.config = std::make_unique<Class_Config>();
        ConfigPaths paths;
        paths.IniPath = app.paths.IniPath;
        paths.StoreIniPath = app.paths.StoreIniPath;
        paths.SharedDataPath = app.paths.SharedDataPath;
        app.config->setPaths(paths);
        app.config->LoadFromINI();
        app.config->FormName = QStringLiteral("Mixora");
        app.dictionary = std::make_unique<Dictionary>();

        app.dbSettings = std::make_unique<FormulaDbSettings>();
        app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
        app.db = std::make_unique<FormulaDbConnection>();
        const QString pristine = s_dbRoot->path() + QStringLiteral("/DB/DEMO/");
        QDir().mkpath(dbFolder() + QStringLiteral("DEMO"));
        for (const QString &name : QDir(pristine).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pristine + name, dbFolder() + QStringLiteral("DEMO/") + name)) << name.toStdString();
        app.db->setDatabaseFolder(dbFolder());
        app.db->attachSettings(app.dbSettings.get());
        ASSERT_TRUE(app.db->connect(true)) << app.db->lastError().toStdString();

        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(app.paths.AppDataPath + QStringLiteral("/Login.db")));

        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")))
            << app.driver->lastError().toStdString();
    }

    void TearDown() override { Application::setCurrent(nullptr); }

    // Logs the main window in at the Administrator level (the first start sets its password).
    template<typename MainWindow>
    void loginAsAdministrator(MainWindow &w)
    {
        dialogs.level(3);
        dialogs.newPassword(QStringLiteral("Admin-1"), QStringLiteral("Admin-1"));
        w.leftButtonClicked(3);
        ASSERT_EQ(app.login->levelNumber(), 3);
    }

    // This test's own database folder (holding "DEMO/").
    QString dbFolder() const { return tmp.path() + QStringLiteral("/db/DB/"); }
    QString tmpFile(const QString &name) const { return QDir(app.paths.TmpPath).filePath(name); }

    static inline QTemporaryDir *s_dbRoot = nullptr;
    QTemporaryDir tmp;
    ScriptedMessageBox box;
    ScriptedLoginDialogs dialogs;
    Application app;
};

