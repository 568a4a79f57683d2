#include "app/startup/CommandLine.h"
#include "app/startup/Startup.h"

#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "station/Application.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The start-up sequence in this process, on its own data folders and the built program's
// folder (shipped dictionaries, driver descriptors), with the boxes answered by the test.
class StartupRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("xdg"))));
    }
    void TearDown() override
    {
        if (m_oldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldDataHome);
    }
    Startup::Outcome run(const QStringList &switches)
    {
        const CommandLine commandLine = CommandLine::parse(
            QStringList{QStringLiteral("mixora"), QStringLiteral("DATAPATH:") + station()} + switches);
        Startup startup(app, commandLine);
        startup.setProgramPath(TestFiles::binDir() + QLatin1Char('/'));
        startup.setImportCandidates({oldInstallation()});
        return startup.run();
    }
    QString station() const { return root.filePath(QStringLiteral("station")) + QLatin1Char('/'); }
    QString oldInstallation() const { return root.filePath(QStringLiteral("old/ZOR_Software")); }

    QTemporaryDir root;
    ScriptedMessageBox box;
    Application app;

private:
    QByteArray m_oldDataHome;
};

} // namespace

// The program ends without a window, but not without a word: the driver's own reason goes
// to the box at the station (on an unattended one the box is the error stream) and the log.
TEST_F(StartupRun, ADriverThatDoesNotConnectSaysWhy)
{
    // Its settings folder cannot be made: a file stands in its place.
    TestFiles::write(station() + QStringLiteral("Driver/TESSA/Settings"), "not a folder");
    ASSERT_EQ(run({}), Startup::Outcome::DriverNotConnected);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().style, 16);
    EXPECT_EQ(box.calls().first().title, QStringLiteral("Tessa Driver"));
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("The dispenser cannot be connected: Cannot create the folder")))
        << box.calls().first().text.toStdString();
    EXPECT_FALSE(app.driver) << "released";
    const QByteArray log = TestFiles::read(station() + QStringLiteral("Driver/TESSA/Log/")
                                           + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".log"));
    EXPECT_TRUE(log.contains("\tMain\tDriverConnection\tThe dispenser cannot be connected: Cannot create the folder"))
        << log.toStdString();
}

// A previous installation's data bring their own named configurations: the run starts on
// them (here the last used one, its own settings file), not on the list read before.
TEST_F(StartupRun, ImportedConfigurationsAreTheRunsConfigurations)
{
    TestFiles::write(oldInstallation() + QStringLiteral("/AppData/ZOR_Configurations.INI"),
                     "[General]\r\nN=2\r\nbSettings=1\r\nbCustom=0\r\nIndexSelected=2\r\nStartOnLastUsed=-1\r\n"
                     "[C1]\r\nDescription=Front\r\n[C2]\r\nDescription=Back\r\n");
    TestFiles::write(oldInstallation() + QStringLiteral("/AppData/ZOR_Config.Ini"), "[Settings]\r\nExtFileName=Front.txt\r\n");
    TestFiles::write(oldInstallation() + QStringLiteral("/AppData/ZOR_Config.Ini_2"), "[Settings]\r\nExtFileName=Back.txt\r\n");
    box.queueAnswer(MsgResult::Yes); // take the data over
    ASSERT_EQ(run({QStringLiteral("/S")}), Startup::Outcome::ShowMainWindow);
    ASSERT_EQ(app.configurations->Count(), 2);
    EXPECT_EQ(app.configurations->Item(2).Description, QStringLiteral("Back"));
    EXPECT_EQ(app.configurations->active(), 2);
    EXPECT_TRUE(app.paths.IniPath.endsWith(QStringLiteral("/ZOR_Config.Ini_2"))) << app.paths.IniPath.toStdString();
    EXPECT_EQ(app.config->ExtFileName, QStringLiteral("Back.txt"));
}
