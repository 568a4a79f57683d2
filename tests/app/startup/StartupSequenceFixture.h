#pragma once

#include "app/startup/CommandLine.h"
#include "app/startup/Startup.h"

#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A whole start on a folder of its own: the program's folder with both dispenser families
// installed, the data folder where the desktop keeps data, and an unattended start ("/S") so
// that nobody needs to answer the new station's questions.
class StartupSequence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        m_previousData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", tmp.filePath(QStringLiteral("home")).toUtf8());
        TestFiles::write(tmp.filePath(QStringLiteral("Driver/Tessa/ZOR_MLTessaro.drv")),
                         "[Driver]\r\nTypeName=ZOR_MLTessaro\r\n");
        TestFiles::write(tmp.filePath(QStringLiteral("Driver/Corvel_Uxa/ZOR_MLCorvel.drv")),
                         "[Driver]\r\nTypeName=ZOR_MLCorvel\r\n");
        QDir().mkpath(program());
        commandLine.verySilent = true;
    }
    void TearDown() override
    {
        forget();
        if (m_previousData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_previousData);
    }

    // A start makes its application and dictionary the program's own; a test's ends with it.
    static void forget()
    {
        Application::setCurrent(nullptr);
        Translation::setDictionary(nullptr);
    }
    QString program() const { return tmp.filePath(QStringLiteral("bin/")); }
    QString data() const { return tmp.filePath(QStringLiteral("home/ORVO_SW/")); }
    void setting(const char *key, const QString &value)
    {
        QDir().mkpath(data() + QStringLiteral("MAIN/AppData"));
        ASSERT_TRUE(IniFile::write(data() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini"), QStringLiteral("Settings"),
                                   QString::fromLatin1(key), value));
    }
    Startup::Outcome start(const QStringList &importFrom = {})
    {
        Startup startup(app, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates(importFrom);
        return startup.run();
    }

    QTemporaryDir tmp;
    ManualClock clock;
    ScriptedMessageBox box;
    CommandLine commandLine;
    Application app;

private:
    QByteArray m_previousData;
};

