/*
 * Drives the main window through a list of several configurations: showing it, switching, adding,
 * renaming, removing and restarting. A test first writes the list file and any settings files into
 * the fixture's folders and loads the list into app.configurations, and then builds the window
 * with readyWindow(). It clicks options or triggers menu actions and compares what the window
 * shows, what the app object holds and what the files on disk contain. Dialogs opened on the way
 * are answered by a handler set in ModalSeam, and messages are counted in the fixture's box.
 */
#include "MainWindowFixture.h"

#include "settings/options/ui/Frm_ConfigurationName.h"
#include "mainwindow/ConfigurationSwitch.h"
#include "widgets/MyTextBox.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "settings/Class_Configurations.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

class ConfigurationSelector : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The folders come from app.paths, so this runs after the base SetUp. The list object
        // starts without a loaded list; useList() fills it.
        app.configurations = std::make_unique<Class_Configurations>();
        app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
    }
    void TearDown() override
    {
        // The handler may hold a pointer to a string local to the test body, which is gone by now,
        // so it is dropped before the rest is torn down.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }

    // Writes the bytes unchanged and loads them at once. Call it before readyWindow(), so that the
    // window is built from this list.
    void useList(const QByteArray &file)
    {
        TestFiles::write(listFile(), file);
        app.configurations->LoadFromINI();
    }
    QString listFile() const { return app.paths.AppDataPath + QStringLiteral("/ZOR_Configurations.INI"); }
    // Configuration 1 has the plain name and the others get their number after the extension: 1
    // gives ZOR_Config.Ini, 3 gives ZOR_Config.Ini_3.
    QString settingsFile(int n) const
    {
        return app.paths.AppDataPath + QStringLiteral("/ZOR_Config.Ini") + (n > 1 ? QStringLiteral("_%1").arg(n) : QString());
    }

    std::unique_ptr<Frm_Main> readyWindow()
    {
        auto w = std::make_unique<Frm_Main>(app);
        // The spy has to exist before show(), or a signal sent during show() would be missed.
        QSignalSpy ready(w.get(), &Frm_Main::ready);
        w->show();
        w->activateWindow();
        // wait() only sees signals that arrive while it runs. If ready came during show(), it
        // times out with false and the count of 1 still lets the check pass.
        EXPECT_TRUE(ready.wait(2000) || ready.count() == 1);
        TestFiles::write(tmpFile(QStringLiteral("Exit.cmd")), {});
        return w;
    }

    // Joins caption and selection in one list, with a star after the checked option, for example
    // "Counter*", "Industry", "Wood". One comparison then covers the order, the names and which
    // option is active.
    static QStringList optionTexts(const Frm_Main &w)
    {
        QStringList texts;
        for (QRadioButton *option : w.configurationOptions())
            texts << option->text() + (option->isChecked() ? QStringLiteral("*") : QString());
        return texts;
    }

    // Answers the next input box with text (or cancels it with nullopt).
    void answerInputBox(std::optional<QString> text, QString *proposal = nullptr)
    {
        // The text is copied into the handler, but proposal is a bare pointer, so its string must
        // live as long as the handler. The handler stays set until the next call replaces it or
        // TearDown clears it, and it rejects dialogs of other types.
        ModalSeam::setHandler([text, proposal](QDialog &dialog) {
            auto *box = qobject_cast<Frm_ConfigurationName *>(&dialog);
            if (!box)
                return int(QDialog::Rejected);
            // The proposed name is read before the text below overwrites it, and also when the box
            // is then cancelled.
            if (proposal)
                *proposal = box->name();
            if (!text)
                return int(QDialog::Rejected);
            box->Text_Name->setText(*text);
            return int(QDialog::Accepted);
        });
    }
};

// N is the number of configurations, and the sections C1 to C3 hold their names. Tests that need
// another start derive a changed copy with replace().
const QByteArray threeConfigurations = "[General]\r\nN=3\r\nbSettings=1\r\nbCustom=0\r\nIndexSelected=1\r\n"
                                       "[C1]\r\nDescription=Counter\r\n[C2]\r\nDescription=Industry\r\n"
                                       "[C3]\r\nDescription=Wood\r\n";

} // namespace

TEST_F(ConfigurationSelector, OneConfigurationShowsNeitherSelectorNorButton)
{
    useList("[General]\r\nN=1\r\n");
    auto w = readyWindow();
    EXPECT_FALSE(w->leftButton(5)->isVisibleTo(w.get()));
    EXPECT_FALSE(w->configurationSelector()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->configurationOptions().isEmpty());
}

TEST_F(ConfigurationSelector, SwitchingReloadsAndAppliesTheConfigurationsOwnSettings)
{
    useList(threeConfigurations);
    // Saved as configuration 1's file. It differs from the 0 written for configuration 3 below, so
    // the switch has a visible effect, and it is also the source for configuration 2's copy.
    app.config->ManageCustomer = true;
    app.config->SaveOnINI();
    TestFiles::write(settingsFile(3), "[Settings]\r\nManageCustomer=0\r\nFormName=Wood shop\r\n");
    auto w = readyWindow();

    EXPECT_EQ(optionTexts(*w), (QStringList{QStringLiteral("Counter*"), QStringLiteral("Industry"), QStringLiteral("Wood")}));
    EXPECT_EQ(w->leftButton(5)->text(), QStringLiteral("Counter"));
    // The selector is in view at the start; the side button hides and shows it.
    EXPECT_TRUE(w->configurationSelector()->isVisibleTo(w.get()));
    w->leftButtonClicked(5);
    EXPECT_FALSE(w->configurationSelector()->isVisibleTo(w.get()));
    w->leftButtonClicked(5);
    EXPECT_TRUE(w->configurationSelector()->isVisibleTo(w.get()));
    // Button 4 follows ManageCustomer: it is visible here, with the setting on in configuration 1,
    // and gone below once configuration 3 brings its 0.
    EXPECT_TRUE(w->leftButton(4)->isVisibleTo(w.get()));

    // Configuration 2 has no file yet: it starts as a copy of configuration 1's.
    w->configurationOptions()[1]->click();
    // The switch moves IniPath to the new file, so a later SaveOnINI() writes there.
    EXPECT_EQ(app.config->paths().IniPath, settingsFile(2));
    EXPECT_EQ(TestFiles::read(settingsFile(2)), TestFiles::read(settingsFile(1)));
    EXPECT_EQ(w->leftButton(5)->text(), QStringLiteral("Industry"));

    // Configuration 3's own settings reach the window at once.
    w->configurationOptions()[2]->click();
    EXPECT_EQ(app.config->FormName, QStringLiteral("Wood shop"));
    EXPECT_FALSE(app.config->ManageCustomer);
    EXPECT_FALSE(w->leftButton(4)->isVisibleTo(w.get()));
    EXPECT_EQ(optionTexts(*w), (QStringList{QStringLiteral("Counter"), QStringLiteral("Industry"), QStringLiteral("Wood*")}));

    // Later saves go to configuration 3's file only.
    const QByteArray first = TestFiles::read(settingsFile(1));
    // The bytes of configuration 1's file were taken just before, so a save that went to the wrong
    // file would show as a difference.
    app.config->FormName = QStringLiteral("Wood shop 2");
    app.config->SaveOnINI();
    EXPECT_EQ(TestFiles::read(settingsFile(1)), first);
    EXPECT_TRUE(TestFiles::read(settingsFile(3)).contains("FormName=Wood shop 2"));
    // This list does not set StartOnLastUsed, so the stored index stays 1 although configuration 3
    // is active.
    EXPECT_TRUE(TestFiles::read(listFile()).contains("IndexSelected=1")) << "every start is on configuration 1";
    EXPECT_TRUE(box.calls().isEmpty());
}

// A configuration that names no machine, switched to while the machine of the start is
// connected: the run keeps its machine (and doses on it), the operator is told that the
// configuration's type waits for the next start, and the configuration keeps its own type.
TEST_F(ConfigurationSelector, TheRunKeepsItsMachineAcrossASwitch)
{
    useList(threeConfigurations);
    app.config->SaveOnINI();
    // Type 1 differs from the type 0 this run works with, so the two can be told apart after the
    // switch.
    TestFiles::write(settingsFile(3), "[Settings]\r\neMachineType=1\r\n");
    auto w = readyWindow();
    w->configurationOptions()[2]->click();
    EXPECT_EQ(app.state.MachineType, 0);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("starts again"))) << box.calls().first().text.toStdString();
    // The run goes on with type 0, yet saving must write back the 1 of the configuration. Writing
    // the type of the run instead would overwrite the configuration's own choice.
    app.config->SaveOnINI();
    EXPECT_TRUE(TestFiles::read(settingsFile(3)).contains("eMachineType=1"));
}

TEST_F(ConfigurationSelector, AConfigurationWhoseFilesCannotBeMadeIsNotEntered)
{
    useList(threeConfigurations);
    app.config->SaveOnINI();
    // Puts a folder with a file in it at the name ZOR_Config.Ini_2.partial. No file can be created
    // under that name then, which makes the creation of configuration 2's settings fail.
    TestFiles::write(settingsFile(2) + QStringLiteral(".partial/blocker"), "");
    auto w = readyWindow();
    w->configurationOptions()[1]->click();

    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("Unable to create the files of the configuration:")));
    EXPECT_TRUE(box.calls()[0].text.endsWith(QStringLiteral("ZOR_Config.Ini_2")));
    EXPECT_EQ(app.config->paths().IniPath, settingsFile(1));
    // The click itself already checks "Industry", so after the failure the window has to set the
    // mark back to "Counter".
    EXPECT_EQ(optionTexts(*w), (QStringList{QStringLiteral("Counter*"), QStringLiteral("Industry"), QStringLiteral("Wood")}));
    EXPECT_EQ(w->leftButton(5)->text(), QStringLiteral("Counter"));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ConfigurationSelector, EachConfigurationCanHaveItsOwnCustomFormulas)
{
    useList(threeConfigurations);
    // The list was loaded with bCustom=0; the option is turned on in memory, before the window is
    // built.
    app.configurations->bCustom = true;
    // The marker shows whether a new folder is a copy: Custom_2 does not exist yet and must hold
    // the same file after the switch.
    TestFiles::write(app.paths.MainPath + QStringLiteral("/Custom/marker.txt"), "shop formulas");
    auto w = readyWindow();
    w->configurationOptions()[1]->click();
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom_2"));
    EXPECT_EQ(TestFiles::read(app.paths.MainPath + QStringLiteral("/Custom_2/marker.txt")), QByteArray("shop formulas"));
    EXPECT_TRUE(w->isTabVisible(1)) << "the standard database is still there";
    w->configurationOptions()[0]->click();
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom"));

    // Turning the option off (the options dialog, then ApplySettings) takes configuration 3
    // back to the shared folder at once, and on again to its own.
    w->configurationOptions()[2]->click();
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom_3"));
    // Changing the field is only half of the step; the folder is checked after ApplySettings(),
    // which brings the change into effect.
    app.configurations->bCustom = false;
    w->ApplySettings();
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom"));
    app.configurations->bCustom = true;
    w->ApplySettings();
    EXPECT_EQ(app.dbSettings->customFolder(), app.paths.MainPath + QStringLiteral("/Custom_3"));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ConfigurationSelector, AddRenameAndRemoveFromTheMenus)
{
    useList(threeConfigurations);
    auto w = readyWindow();
    QAction *add = w->menuAction(QStringLiteral("MnuAddConfiguration"));
    ASSERT_TRUE(add && add->isEnabled());

    // Cancelled or emptied: nothing changes. A used name is refused with a message.
    QString proposal;
    // With three configurations in the list, the name offered for a new one is "Configuration 4".
    answerInputBox(std::nullopt, &proposal);
    add->trigger();
    EXPECT_EQ(proposal, QStringLiteral("Configuration 4"));
    // A name of spaces alone counts as empty and is dropped without a message.
    answerInputBox(QStringLiteral("   "));
    add->trigger();
    // "wood" collides with "Wood", so names are compared without regard to case. It is the only
    // one of the three attempts that gives a message.
    answerInputBox(QStringLiteral("wood"));
    add->trigger();
    EXPECT_EQ(app.configurations->Count(), 3);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("A configuration with this name already exists"));

    answerInputBox(QStringLiteral("Metal"));
    add->trigger();
    ASSERT_EQ(app.configurations->Count(), 4);
    // A new configuration is appended, and its Index equals its place in the list, counted from 1.
    EXPECT_EQ(app.configurations->Item(4).Index, 4);
    EXPECT_EQ(w->configurationOptions().size(), 4);
    EXPECT_TRUE(w->configurationSelector()->isVisibleTo(w.get()));

    QAction *remove = w->menuAction(QStringLiteral("MnuRemoveConfiguration"));
    QAction *rename = w->menuAction(QStringLiteral("MnuRenameConfiguration"));
    // Only the last configuration offers "Remove".
    w->configurationMenuRequested(2, QPoint());
    EXPECT_FALSE(remove->isVisible());
    w->configurationsMenu()->hide();
    // The menu is already hidden, but its actions still work on the configuration it was requested
    // for, here number 2.
    answerInputBox(QStringLiteral("Industrial"), &proposal);
    rename->trigger();
    EXPECT_EQ(proposal, QStringLiteral("Industry"));
    EXPECT_EQ(app.configurations->Item(2).Description, QStringLiteral("Industrial"));
    EXPECT_EQ(w->leftButton(5)->text(), QStringLiteral("Counter")) << "renaming does not switch";

    w->configurationMenuRequested(4, QPoint());
    EXPECT_TRUE(remove->isVisible());
    w->configurationsMenu()->hide();
    remove->trigger();
    EXPECT_EQ(app.configurations->Count(), 3);
    EXPECT_EQ(w->configurationOptions().size(), 3);

    // The configuration in use stays.
    w->configurationOptions()[2]->click();
    // Number 3 is the last one again after the removal above, so its place would allow removing
    // it; being in use is what prevents it.
    w->configurationMenuRequested(3, QPoint());
    w->configurationsMenu()->hide();
    remove->trigger();
    EXPECT_EQ(app.configurations->Count(), 3);
    EXPECT_EQ(box.calls().last().text, QStringLiteral("The configuration in use cannot be removed"));

    // A second object that reads the same folders shows that the changes reached the list file and
    // not just the memory.
    Class_Configurations reread;
    reread.setFolders(app.paths.AppDataPath, app.paths.MainPath);
    reread.LoadFromINI();
    EXPECT_EQ(reread.Count(), 3);
    EXPECT_EQ(reread.Item(2).Description, QStringLiteral("Industrial"));
}

TEST_F(ConfigurationSelector, StartUpIsOnConfigurationOneUnlessTheStationRemembersItsChoice)
{
    // Chooses configuration 2 in a window, closes it, and returns a second Application. The two
    // share only the paths, so what the new one knows of the choice must come from the files.
    const auto chooseSecondAndRestart = [this] {
        {
            // The inner block destroys the window before the second Application reads the list, so
            // whatever is written on closing is on disk by then.
            auto w = readyWindow();
            w->configurationOptions()[1]->click();
            w->close();
        }
        auto restarted = std::make_unique<Application>();
        restarted->paths = app.paths;
        restarted->configurations = std::make_unique<Class_Configurations>();
        restarted->configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
        restarted->configurations->LoadFromINI();
        return restarted;
    };
    // Both settings files exist beforehand, so neither start has to create one.
    TestFiles::write(settingsFile(1), "[Settings]\r\nFormName=Counter shop\r\n");
    TestFiles::write(settingsFile(2), "[Settings]\r\nFormName=Industry shop\r\n");
    useList(threeConfigurations);
    {
        auto restarted = chooseSecondAndRestart();
        StartOnChosenConfiguration(*restarted);
        EXPECT_EQ(restarted->configurations->active(), 1);
        EXPECT_EQ(restarted->paths.IniPath, settingsFile(1));
    }

    // Here -1 turns the option on. The replace() works on a copy, and the shared constant stays as
    // it is for the next use.
    useList(QByteArray(threeConfigurations).replace("IndexSelected=1", "IndexSelected=1\r\nStartOnLastUsed=-1"));
    auto restartedPtr = chooseSecondAndRestart();
    Application &restarted = *restartedPtr;
    // The function returns the folder of the custom formulas. The list has bCustom=0, so even
    // configuration 2 gets the shared Custom folder and not Custom_2.
    EXPECT_EQ(StartOnChosenConfiguration(restarted), app.paths.MainPath + QStringLiteral("/Custom"));
    EXPECT_EQ(restarted.configurations->active(), 2);
    EXPECT_EQ(restarted.paths.IniPath, settingsFile(2));

    // A chosen configuration whose file cannot be made starts the station on configuration 1.
    TestFiles::write(listFile(), QByteArray(threeConfigurations).replace("IndexSelected=1", "IndexSelected=3"));
    // The same obstacle as in the test of a refused switch: a folder occupies the .partial name of
    // configuration 3's settings file.
    TestFiles::write(settingsFile(3) + QStringLiteral(".partial/blocker"), "");
    restarted.configurations->LoadFromINI();
    StartOnChosenConfiguration(restarted);
    EXPECT_EQ(restarted.configurations->active(), 1);
    EXPECT_EQ(restarted.paths.IniPath, settingsFile(1));
}
