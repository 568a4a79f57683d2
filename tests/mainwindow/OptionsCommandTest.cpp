/*
 * Drives the options dialog from a real main window, with a ModalSeam handler standing in for the
 * operator: it receives the QDialog, fills fields, clicks buttons and returns the result. One test
 * goes through the menu and follows saved values to the window title, the settings file and the
 * driver. The other builds the dialog directly and follows the smaller dialogs it opens, which
 * arrive at the same handler. The handler outlives a test body unless it is cleared, so the
 * fixture clears it on the way out.
 */
#include "MainWindowFixture.h"

#include "station/Class_ParForm.h"
#include "settings/options/OptionsCommand.h"
#include "settings/options/ui/Frm_Setting.h"
#include "settings/options/ui/frmCustomColor.h"
#include "app/ui/ProgramWiring.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "widgets/MyTextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace {

class OptionsCommandTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // The handlers below capture locals of the test body by reference. They are dropped before
        // the base teardown, so that no late dialog can call one whose locals are gone.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }
};

} // namespace

// File > Options: what is saved reaches the settings file and the running window at once.
TEST_F(OptionsCommandTest, ASavedOptionIsAppliedWithoutARestart)
{
    app.config->eMachineType = 1;
    app.state.MachineType = 1;
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    // The administrator's level carries the options and the logo right.
    dialogs.level(3);
    dialogs.newPassword(QStringLiteral("Admin-1"), QStringLiteral("Admin-1"));
    w.leftButtonClicked(3);
    ASSERT_TRUE(app.config->AllowCustomizeLogo);
    QAction *options = w.menuAction(QStringLiteral("MnuOpzioni"));
    ASSERT_TRUE(options->isEnabled());

    // Starts false, so the test also fails when the settings dialog does not open at all.
    bool inputsWereOff = false;
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto *settings = qobject_cast<Frm_Setting *>(&dialog);
        if (!settings)
            return int(QDialog::Rejected);
        inputsWereOff = app.markers.busyHeld();
        settings->Text_FormName->setText(QStringLiteral("Colorificio Bianchi"));
        settings->Check_Date->setChecked(true);
        settings->Cmd_Save->click();
        return dialog.result();
    });
    options->trigger();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Colorificio Bianchi"));
    EXPECT_TRUE(app.config->ShowDateInFormula);
    // A second configuration object is filled from the same paths, so the values checked on it
    // come from the file and not from the object the dialog changed in memory.
    Class_Config reread;
    reread.setPaths(app.config->paths());
    reread.LoadFromINI();
    EXPECT_EQ(reread.FormName, QStringLiteral("Colorificio Bianchi"));
    EXPECT_TRUE(reread.ShowDateInFormula);
    // Without a machine the driver is switched to simulation.
    EXPECT_TRUE(app.driver->cParameters().DemoMode);
    // The external inputs were off while the dialog was open, and are on again.
    EXPECT_TRUE(inputsWereOff);
    EXPECT_FALSE(app.markers.busyHeld());
}

// The advanced page's buttons and the colour buttons open their dialogs; a colour undone in
// the editor leaves the button as it was, a colour confirmed is saved with the options.
TEST_F(OptionsCommandTest, ThePagesOpenTheirSmallerDialogs)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    app.config->AllowAdvancedOptions = true;
    QStringList opened;
    bool confirmColour = false;
    // The flag is captured by reference: one handler undoes the colour until confirmColour is set,
    // and from then on chooses the default colour and confirms it. Other dialogs are rejected once
    // their names are logged.
    ModalSeam::setHandler([&](QDialog &dialog) {
        opened << dialog.objectName();
        if (auto *colour = qobject_cast<frmCustomColor *>(&dialog)) {
            if (confirmColour) {
                colour->cdmSetDefault->click();
                colour->Cmd_Ok->click();
            } else {
                colour->Cmd_Undo->click();
            }
            return dialog.result();
        }
        return int(QDialog::Rejected);
    });
    Frm_Setting settings(OptionsCommand::sourcesOf(app), false, false, nullptr, ProgramWiring::settingsDialogs(app));
    Class_ParForm args;
    settings.cRisp = &args;
    for (QPushButton *b : {settings.cmd_Shortcut, settings.cmd_StoreInformation, settings.cmd_AutoBackup}) {
        ASSERT_TRUE(b->isEnabled());
        b->click();
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Frm_ShortcutCommands"), QStringLiteral("Frm_StoreInformation"),
                                   QStringLiteral("Frm_AutomaticBackupSettings")}));

    // The starting colour must differ from the default pair, or the two outcomes would look alike:
    // undo and then save keeps 0x0000FF, while set default, Ok and save ends at ColourPair().
    app.config->NoteCustomColor.BackColor = 0x0000FF;
    Frm_Setting recoloured(OptionsCommand::sourcesOf(app), false, false, nullptr,
                           ProgramWiring::settingsDialogs(app));
    recoloured.cRisp = &args;
    recoloured.cmdFormulaNotes->click();
    recoloured.Cmd_Save->click();
    EXPECT_EQ(app.config->NoteCustomColor.BackColor, 0x0000FFu);
    confirmColour = true;
    Frm_Setting confirmed(OptionsCommand::sourcesOf(app), false, false, nullptr,
                          ProgramWiring::settingsDialogs(app));
    confirmed.cRisp = &args;
    confirmed.cmdFormulaNotes->click();
    confirmed.Cmd_Save->click();
    EXPECT_EQ(app.config->NoteCustomColor, ColourPair());
}
