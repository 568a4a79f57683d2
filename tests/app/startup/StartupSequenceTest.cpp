#include "StartupSequenceFixture.h"

#include "outside/driver/SimulatedDriver.h"

#include <QDeadlineTimer>
#include <QThread>

#include <stdexcept>

namespace {

// A machine whose connection breaks inside the driver instead of answering false.
class ThrowingDriver : public SimulatedDriver
{
public:
    using SimulatedDriver::SimulatedDriver;
    bool StartConnection(const QString &) override { throw std::runtime_error("the port vanished"); }
};

} // namespace

// "/TS" puts the whole station in touch mode, whatever its settings say: the settings object,
// the machine's windows and the login windows.
TEST_F(StartupSequence, TheTouchSwitchReachesTheSettingsTheMachineAndTheLogin)
{
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "/TS" : "without /TS");
        Application fresh;
        commandLine.touchScreen = touch;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        ASSERT_EQ(startup.run(), Startup::Outcome::ShowMainWindow) << startup.errorText().toStdString();
        EXPECT_EQ(fresh.switches.touchScreen, touch);
        EXPECT_EQ(fresh.config->UseTouchScreen, touch);
        EXPECT_EQ(fresh.driver->IsTouchScreen(), touch);
        EXPECT_EQ(fresh.login->touchScreen(), touch);
        forget();
    }
}

// The machine type of the settings chooses the driver, its data folder and its dictionary.
TEST_F(StartupSequence, TheMachineTypeChoosesTheDriversFolderAndDictionary)
{
    struct Case
    {
        int type;
        const char *folder;
        const char *dictionary;
    };
    const Case cases[] = {{0, "TESSA", "Translation/Diz_TessaML.db"}, {2, "Corvel_Uxa", "Translation/Diz_CorvelUxaML.db"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        setting("eMachineType", QString::number(c.type));
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        ASSERT_EQ(startup.run(), Startup::Outcome::ShowMainWindow) << startup.errorText().toStdString();
        EXPECT_EQ(fresh.state.MachineType, c.type);
        EXPECT_EQ(fresh.state.DriverFolderName, QString::fromLatin1(c.folder));
        EXPECT_EQ(fresh.driverFolder(), data() + QStringLiteral("Driver/") + QString::fromLatin1(c.folder) + QLatin1Char('/'));
        EXPECT_EQ(fresh.driver->cDrvLanguage().DbLanguagePath, data() + QString::fromLatin1(c.dictionary));
        forget();
    }
}

// The settings of a previous installation, imported at start, are the settings of this run:
// its language, for the program and the dictionaries, with the switches of this start kept.
TEST_F(StartupSequence, ImportedSettingsAreTheSettingsOfTheRun)
{
    const QString old = tmp.filePath(QStringLiteral("old/ZOR_Software"));
    TestFiles::write(old + QStringLiteral("/AppData/ZOR_Config.Ini"), "[Settings]\r\nLanguage=Italian\r\nUseTouchScreen=0\r\n");
    commandLine.touchScreen = true;
    box.queueAnswer(MsgResult::Yes);
    ASSERT_EQ(start({old}), Startup::Outcome::ShowMainWindow);
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_EQ(app.config->Language, QStringLiteral("Italian"));
    EXPECT_EQ(app.dictionary->language(), QStringLiteral("Italian"));
    EXPECT_TRUE(app.config->UseTouchScreen);
}

// What the start leaves for the rest of the run: its switches, today's report dates, the busy
// marker of its instance, the shipped formats and layouts copied where the station reads
// them, the custom formulas' folder, and the morning's maintenance check done.
TEST_F(StartupSequence, TheStartLeavesItsSwitchesMarkersSeedsAndMaintenanceCheck)
{
    clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(8, 0, 0)));
    TestFiles::write(program() + QStringLiteral("ExtFormats/Shop.fmt"), "[Format]\r\n");
    TestFiles::write(program() + QStringLiteral("Layout/StandardLabel.INI"), "[General]\r\nNRows=0\r\n");
    commandLine.instanceNumber = 3;
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    EXPECT_TRUE(app.switches.verySilent);
    EXPECT_FALSE(app.switches.invisibleMain);
    EXPECT_EQ(app.switches.InstanceNumber, 3);
    EXPECT_EQ(app.state.ReportDateFrom, QDate(2024, 6, 14));
    EXPECT_EQ(app.state.ReportDateTo, QDate(2024, 6, 14));
    EXPECT_TRUE(QFile::exists(data() + QStringLiteral("MXITmp/3.bsy")));
    EXPECT_EQ(TestFiles::read(data() + QStringLiteral("ExtFormats/Shop.fmt")), QByteArray("[Format]\r\n"));
    EXPECT_TRUE(QFile::exists(data() + QStringLiteral("MAIN/Layout/StandardLabel.INI")));
    EXPECT_EQ(app.dbSettings->customFolder(), data() + QStringLiteral("MAIN/Custom"));
    EXPECT_EQ(app.state.LastMaintenanceCheckDate, QDate(2024, 6, 14));
    EXPECT_EQ(Application::current(), &app);
}

// "/I" alone is unattended too: the new station's protection waits for an attended start.
TEST_F(StartupSequence, AnInvisibleStartAsksNothing)
{
    commandLine.verySilent = false;
    commandLine.invisibleMain = true;
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    EXPECT_TRUE(app.switches.invisibleMain);
    EXPECT_TRUE(box.calls().isEmpty());
}

// A data folder the station cannot write in ends the start with its name, before anything is
// written: a file where the folder goes, and a folder that exists but takes no file (even root
// cannot make one in /proc).
TEST_F(StartupSequence, ADataFolderThatCannotBeMadeOrWrittenEndsTheStartWithItsName)
{
    enum class Block { FileInTheWay, FolderTakesNoFile };
    for (const Block block : {Block::FileInTheWay, Block::FolderTakesNoFile}) {
        SCOPED_TRACE(block == Block::FileInTheWay ? "a file in the way" : "a folder that takes no file");
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        if (block == Block::FileInTheWay) {
            TestFiles::write(home.filePath(QStringLiteral("ORVO_SW")), "a file where the folder goes");
        } else {
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("ORVO_SW/MAIN"))));
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), home.filePath(QStringLiteral("ORVO_SW/MAIN/AppData"))));
        }
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        EXPECT_EQ(startup.run(), Startup::Outcome::DataFolderError);
        EXPECT_TRUE(startup.errorText().contains(QStringLiteral("ORVO_SW/MAIN/AppData"))) << startup.errorText().toStdString();
        EXPECT_FALSE(fresh.config);
        forget();
    }
}

// The program speaks the settings' language from the start on, with the shipped dictionary; the
// store's own file gives the store number; a can-handling manager installed beside the program
// is managed, with its queue files in the shared folder.
TEST_F(StartupSequence, TheStartSpeaksTheSettingsLanguageAndFindsTheStoreAndTheCanManager)
{
    QDir().mkpath(program() + QStringLiteral("Translation"));
    ASSERT_TRUE(QFile::copy(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Main.db"),
                            program() + QStringLiteral("Translation/Diz_Main.db")));
    setting("Language", QStringLiteral("Italian"));
    TestFiles::write(data() + QStringLiteral("Driver/TESSA/Local/Store.Ini"), "[Information]\r\nStoreNumber=77\r\n");
    // The manager is started: it leaves a mark beside itself.
    const QString started = tmp.filePath(QStringLiteral("QBX/started"));
    const QString manager = tmp.filePath(QStringLiteral("QBX/ORVO_QBXManager"));
    TestFiles::write(manager, "#!/bin/sh\n: > '" + started.toUtf8() + "'\n");
    ASSERT_TRUE(QFile::setPermissions(manager, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(start(), Startup::Outcome::ShowMainWindow);
    EXPECT_EQ(Translate(105, QStringLiteral("Prices")), QStringLiteral("Prezzi"));
    EXPECT_EQ(app.config->StoreNumber, QStringLiteral("77"));
    EXPECT_TRUE(app.config->QBXManagementEnabled);
    EXPECT_EQ(app.config->QBXDispensedIniFile, data() + QStringLiteral("QBX/Queue/Dispensed.cqi"));
    EXPECT_EQ(app.config->QBXCommandsINIFile, data() + QStringLiteral("QBX/Queue/Command.tci"));
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("QBX/Queue")).isDir());
    const QDeadlineTimer patience(20000);
    while (!QFile::exists(started) && !patience.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(QFile::exists(started)) << "the can manager was not started";
    // The machine's, the database's and the login's windows speak it too.
    EXPECT_EQ(app.driver->cDrvLanguage().CurrentLanguage, QStringLiteral("Italian"));
    EXPECT_EQ(app.driver->cDrvLanguage().DrvScaleDbLanguagePath, data() + QStringLiteral("Translation/Diz_DrvScale.db"));
    EXPECT_EQ(app.db->dictionary().language(), QStringLiteral("Italian"));
    EXPECT_EQ(app.db->dictionary().path(), data() + QStringLiteral("Translation/Diz_Main.db"));
    EXPECT_TRUE(app.db->dictionary().isOpen());
    EXPECT_EQ(app.login->dictionary().language(), QStringLiteral("Italian"));
    EXPECT_EQ(app.login->dictionary().path(), data() + QStringLiteral("Translation/Diz_DrvLogin.db"));
    // The database reads the station's own database settings, and the command folder is in the
    // shared data folder.
    EXPECT_EQ(&app.db->settings(), app.dbSettings.get());
    EXPECT_EQ(app.config->ExtCmdPath, data() + QStringLiteral("ExtCommands/"));
    EXPECT_TRUE(app.state.TessaPresent);
    EXPECT_TRUE(app.state.CorvelPresent);
}

// Without a driver the start ends before the machine is touched, the reason shown by the
// driver's creation; a driver whose connection throws is a machine that did not connect.
TEST_F(StartupSequence, ADriverThatCannotBeMadeOrConnectedEndsTheStart)
{
    {
        SCOPED_TRACE("a descriptor of another driver, no other family installed");
        TestFiles::write(tmp.filePath(QStringLiteral("Driver/Tessa/ZOR_MLTessaro.drv")), "[Driver]\r\nTypeName=Other\r\n");
        ASSERT_TRUE(QFile::remove(tmp.filePath(QStringLiteral("Driver/Corvel_Uxa/ZOR_MLCorvel.drv"))));
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        EXPECT_EQ(startup.run(), Startup::Outcome::EndSilently);
        EXPECT_FALSE(fresh.driver);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().front().title, QStringLiteral("Tessa Driver"));
        forget();
    }
    {
        SCOPED_TRACE("a connection that throws");
        Application fresh;
        Startup startup(fresh, commandLine);
        startup.setProgramPath(program());
        startup.setImportCandidates({});
        startup.setDriverCreator([](DriverFamily family, QString *) { return std::make_unique<ThrowingDriver>(family); });
        EXPECT_EQ(startup.run(), Startup::Outcome::DriverNotConnected);
        EXPECT_EQ(startup.errorText(), QStringLiteral("The dispenser cannot be connected: -"));
        EXPECT_FALSE(fresh.driver);
        forget();
    }
}
