#include "ExternalFormulaFixture.h"

#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Configurations.h"
#include "support/TestFiles.h"

#include <QRadioButton>
#include <QTest>

// A formula another program sent waits in the custom window, and the station is busy for
// that program until it is answered. A configuration whose custom formulas live in another
// folder would reconnect the custom database and empty the window: the switch is refused
// and says why, and the formula is still there to be dosed and answered.
class ConfigurationHeldFormula : public QueueAndExternalTest
{
protected:
    void SetUp() override
    {
        QueueAndExternalTest::SetUp();
        app.markers.setProcessingPaths(processing(), app.config->ExtCmdPath + QStringLiteral("/INPUT.dat"));
        app.configurations = std::make_unique<Class_Configurations>();
        app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
        TestFiles::write(app.paths.AppDataPath + QStringLiteral("/ZOR_Configurations.INI"),
                         "[General]\r\nN=2\r\nbSettings=1\r\nbCustom=-1\r\nIndexSelected=1\r\n");
        app.configurations->LoadFromINI();
        app.config->ExtEnable = true;
        app.config->ExtAdviseMessage = false;
        QString error;
        ASSERT_TRUE(app.config->SaveOnINI(&error)) << error.toStdString();
    }
    QString processing() const { return app.config->ExtCmdPath + QStringLiteral("/PROCESS.dat"); }
};

TEST_F(ConfigurationHeldFormula, TheSwitchIsRefusedWhileAFormulaIsHeld)
{
    Frm_Main w(app);
    start(w);
    ASSERT_EQ(w.configurationOptions().size(), 2);
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.externalFormulaHeld(); }, 8000));
    // The other program waits for its answer from here on.
    app.config->ExtCmdEnable = true;

    box.clear();
    w.configurationOptions().at(1)->click();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("A formula sent by another program is waiting to be dispensed: "
                                                       "dispense or discard it before switching the configuration."));
    EXPECT_EQ(app.configurations->active(), 1);
    EXPECT_TRUE(w.configurationOptions().at(0)->isChecked());
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom"));
    EXPECT_TRUE(w.externalFormulaHeld());
    ASSERT_TRUE(w.customPanel()->hasFormula());
    EXPECT_EQ(w.customPanel()->currentFormula().code(), QStringLiteral("4711"));
    EXPECT_TRUE(QFile::exists(processing()));

    const double before = totalLevel(*app.driver);
    w.selectTab(2);
    w.dispenseFromPanel(true);
    EXPECT_LT(totalLevel(*app.driver), before);
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("INPUT")), QStringLiteral("FORMULA"));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("CANS")), QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(processing()));

    // Answered: the switch goes through.
    w.configurationOptions().at(1)->click();
    EXPECT_EQ(app.configurations->active(), 2);
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom_2"));
    w.requestQuit();
}

// The option turned on while a formula is held: the custom folder stays until the next start.
TEST_F(ConfigurationHeldFormula, TheOwnCustomFolderWaitsWhileAFormulaIsHeld)
{
    app.configurations->bCustom = false;
    Frm_Main w(app);
    start(w);
    w.configurationOptions().at(1)->click();
    ASSERT_EQ(app.configurations->active(), 2);
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.externalFormulaHeld(); }, 8000));

    box.clear();
    app.configurations->bCustom = true;
    w.ApplySettings();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("A formula sent by another program is waiting")));
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom"));
    EXPECT_TRUE(w.externalFormulaHeld());
    EXPECT_TRUE(w.customPanel()->hasFormula());
    w.requestQuit();
}
