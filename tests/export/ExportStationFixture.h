/*
 * Gives each export test a working station in its own temporary folder, with paths, settings, a
 * connected driver and copies of the export templates. A test changes app, lets box answer the
 * questions, and then reads the results from disk through the helpers at the end. A derived
 * fixture has to call this SetUp before its own, since the configuration and the driver do not
 * exist until then.
 */
#pragma once

#include "station/Application.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "settings/Class_Config.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A station with its folders, settings and a simulated driver whose activity log the
// tests read back. The program folder holds the shipped templates and icons.
class ExportStationFixture : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the folder is removed last, after app and its
    // driver are gone.
    QTemporaryDir tmp;
    // The tests count on its day being 15 March 2026, which is also the name of the log file read
    // by log().
    ManualClock clock;
    ScriptedMessageBox box;
    Application app;

    void SetUp() override
    {
        DemoStation::setPaths(app, tmp.path());
        QDir().mkpath(app.paths.AppDataPath);
        app.config = std::make_unique<Class_Config>();
        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a missing
        // driver.
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
        const QString inno = QStringLiteral(MIXORA_SOURCE_DIR "/data/INNO/");
        // Copies are used so that a test can overwrite a template without touching the one in the
        // source tree.
        for (const char *name : {"UpdateData_Tessa.ISS", "UpdateData_CU.ISS", "Icon/DataInstaller.ico",
                                 "Icon/DataInstaller.bmp", "Icon/Robot.bmp"})
            TestFiles::write(app.paths.ProgramPath + QStringLiteral("INNO/") + QLatin1String(name),
                             TestFiles::read(inno + QLatin1String(name)));
    }

    // A stand-in compiler that records its arguments and answers the given exit code.
    // errorText: what the compiler says on its error stream.
    void fakeCompiler(int exitCode, const QString &errorText = {})
    {
        const QString path = app.paths.ProgramPath + QStringLiteral("Inno/Compiler/ISCC.exe");
        // Each argument is printed on its own line, so a path with blanks stays in one piece.
        // errorText ends up inside a quoted printf format, so it must not contain a single quote
        // or a percent sign.
        TestFiles::write(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\necho compiling\n"
                                              "printf '%3' >&2\nexit %2\n")
                                   .arg(compilerArgsFile())
                                   .arg(exitCode)
                                   .arg(errorText)
                                   .toUtf8());
        // The file is written as plain text and needs the execute bit before it can be started as
        // a program.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    QString compilerArgsFile() const { return tmp.path() + QStringLiteral("/compiler-args.txt"); }

    QString log() const
    {
        return QString::fromUtf8(TestFiles::read(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log/2026-03-15.log")));
    }
    QString expPath(const char *key) const
    {
        // Reads the file directly and not through readExport, so the check does not lean on the
        // code it tests. The tests take an empty result to mean that nothing was stored.
        return IniFile::read(app.paths.AppDataPath + QStringLiteral("/ExpPath.Ini"), QStringLiteral("Export"),
                             QLatin1String(key));
    }
};
