/*
 * Changes settings across the pages of the real options dialog and its two sub-dialogs, saves,
 * restarts the program and checks that the values survived. The same values are compared in three
 * places after the restart: the loaded configuration together with the database settings, the
 * settings file, and the dialog opened again. A handler for a dialog has to be registered before
 * the click or menu command that opens it, because the handler runs while that dialog is open.
 * Expected flags and ids are derived from the first run's values so that they differ from them,
 * which keeps a save that did nothing from passing.
 */
#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/messages/Messages.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "settings/options/ui/Frm_AutomaticBackupSettings.h"
#include "settings/options/ui/Frm_Setting.h"
#include "settings/options/ui/Frm_StoreInformation.h"
#include "widgets/MyTextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class OptionsJourney : public Journey
{
protected:
    // Replaces what a field shows by typing, as an operator does after selecting it.
    void retype(QWidget *field, const QString &text)
    {
        // The field may be a line edit itself or a widget built around one, such as a spin box,
        // whose inner editor is then the first line edit found among its children.
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit)
            edit = field->findChild<QLineEdit *>();
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling
        // handler goes on with its next step.
        ASSERT_TRUE(edit) << field->objectName().toStdString();
        edit->setFocus();
        // With everything selected, the first key typed replaces the old text; without it the new
        // text would be inserted into the old one.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab takes the focus away, which makes the line edit emit editingFinished, so whatever
        // waits for that signal has run before the next step.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void choose(QComboBox *list, int index)
    {
        // Setting the index from code emits currentIndexChanged, and only if the index differs.
        // The activated signal belongs to a user's choice, so it is emitted by hand for the slots
        // that listen to it.
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    static void page(Frm_Setting &d, QWidget *onIt)
    {
        // The page is found by asking which tab contains the widget, at whatever depth, so the
        // tests do not depend on the order of the tabs. If none contains it, the current page
        // stays.
        for (int i = 0; i < d.Tab_Setting->count(); ++i)
            if (d.Tab_Setting->widget(i)->isAncestorOf(onIt))
                d.Tab_Setting->setCurrentIndex(i);
    }
    void openOptions(std::function<int(Frm_Setting &)> answer)
    {
        // The handler comes first, since the dialog opens from within trigger() and has to find
        // its answer waiting.
        whenOpened<Frm_Setting>(answer);
        window().menuAction(QStringLiteral("MnuOpzioni"))->trigger();
        step(QStringLiteral("options-closed"));
    }
    QString ini(const char *section, const char *key) const
    {
        // The default text makes a key that is absent from the file visible in a failure, where an
        // empty string would look like a stored empty value.
        return IniFile::read(app.paths.IniPath, QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
};

// Options changed on every page of the real dialog are what the next run of the program
// starts with, and what the settings file holds.
TEST_F(OptionsJourney, OptionsChangedAreKeptAcrossARestart)
{
    startProgram();
    const QString backupFolder = QDir::tempPath() + QStringLiteral("/");
    // The opposite of the loaded value is what one click on the check box gives: true at the start
    // means false is expected everywhere later.
    const bool showDate = !app.config->ShowDateInFormula;
    const bool askBeforeSave = !app.config->ManualFormulaSaveAlwaysAsksConfirmation;
    // value(1) takes the second entry and gives a default-built one if the list is shorter.
    const FormulaDb::Unit otherUnit = app.db->settings().units().value(1);
    const FormulaDb::Can defaultCan = app.db->cans().value(1);
    // Were the second unit already in use, choosing it would change nothing and the later
    // comparisons would prove nothing.
    ASSERT_NE(otherUnit.id, app.config->UnitIDComponents);

    openOptions([&](Frm_Setting &d) {
        // The page is brought to the front first, because widgets on the other pages are hidden
        // and an operator could not reach them.
        page(d, d.Check_Date);
        click(d.Check_Date);
        EXPECT_EQ(d.Check_Date->isChecked(), showDate);
        page(d, d.Cbo_Unit[0]);
        // The entry only has to contain the description, so it may show more than that. Without a
        // match findText gives -1, which clears the choice, and the checks after the restart fail.
        choose(d.Cbo_Unit[0], d.Cbo_Unit[0]->findText(otherUnit.description, Qt::MatchContains));
        page(d, d.Text_Symbol);
        click(d.Opt_Currency[1]);
        retype(d.Text_Symbol, QStringLiteral("CHF"));
        retype(d.UT_IVA, QStringLiteral("8.1"));
        page(d, d.Text_ExtCmdOutput);
        retype(d.Text_ExtCmdOutput, QStringLiteral("OUT.dat"));
        page(d, d.Text_FormName);
        retype(d.Text_FormName, QStringLiteral("Colori Rossi"));
        // The array counts from 0 and the stored lines from 1: index 4 here is InfoLine(5) and the
        // key InfoLine5 later.
        retype(d.Text_InfoLine[4], QStringLiteral("Via Roma 1"));
        page(d, d.UT_Columns);
        retype(d.UT_Columns, QStringLiteral("3"));
        click(d.check_SaveFormulaConfirmation);
        // Index 2 must come back as the id of cans().value(1), so one entry of this list stands
        // before the cans.
        choose(d.Cbo_DefaultCanOnManualFormula, 2);
        // The third key is named next, at index 2, so the count is raised to 3 first; it is read
        // back as customKeyName(3).
        retype(d.UT_NKeys, QStringLiteral("3"));
        retype(d.Text_CustomKey[2], QStringLiteral("Job"));
        step(QStringLiteral("advanced-page-changed"));
        whenOpened<Frm_AutomaticBackupSettings>([&](Frm_AutomaticBackupSettings &b) {
            click(b.Check_Enabled);
            retype(b.UT_Days, QStringLiteral("7"));
            retype(b.Text_Path, backupFolder);
            retype(b.Text_FileName, QStringLiteral("Shop.exe"));
            click(b.Cmd_Save);
            // Handing back the dialog's own result leaves it to the Save button whether the dialog
            // was accepted.
            return b.result();
        });
        click(d.cmd_AutoBackup);
        whenOpened<Frm_StoreInformation>([&](Frm_StoreInformation &store) {
            retype(store.txtStoreNumber, QStringLiteral("0042"));
            retype(store.txtStoreName, QStringLiteral("Colori Rossi Srl"));
            click(store.Cmd_Ok);
            return store.result();
        });
        click(d.cmd_StoreInformation);
        page(d, d.Cbo_Language);
        choose(d.Cbo_Language, d.Cbo_Language->findText(QStringLiteral("Italian")));
        step(QStringLiteral("language-chosen"));
        click(d.Cmd_Save);
        return d.result();
    });
    // Shows that the two nested dialogs were opened as well; otherwise a button that opened
    // nothing would only surface as wrong values further down.
    EXPECT_TRUE(allDialogsAnswered());
    // Read before the restart, so the language has to be written by the save itself and not when
    // the program ends.
    EXPECT_EQ(ini("Settings", "Language"), QStringLiteral("Italian"));

    // The backup now on and never made, the new run offers it; not now.
    const qsizetype before = messages().calls().size();
    // The question comes up during the start, so its answer is queued beforehand. The count taken
    // above is the index of the first message of the new run.
    messages().queueAnswer(MsgResult::No);
    restartProgram();
    step(QStringLiteral("restarted"));
    // Guards the at(before) below, which needs at least one new message.
    ASSERT_GT(messages().calls().size(), before);
    // The Italian wording also shows that the saved language is already in force when the start
    // asks its first question.
    EXPECT_EQ(messages().calls().at(before).text, QStringLiteral("È richiesto il backup automatico, eseguirlo adesso?"));
    // Bound after the restart, so that the values compared are those the new run loaded.
    const Class_Config &c = *app.config;
    EXPECT_EQ(c.Language, QStringLiteral("Italian"));
    EXPECT_EQ(c.ShowDateInFormula, showDate);
    EXPECT_EQ(c.UnitIDComponents, otherUnit.id);
    EXPECT_TRUE(c.IsCustomCurrency);
    EXPECT_EQ(c.CurrencySymbol, QStringLiteral("CHF"));
    EXPECT_EQ(c.ExtCmdOutputFileName, QStringLiteral("OUT.dat"));
    EXPECT_EQ(c.FormName, QStringLiteral("Colori Rossi"));
    EXPECT_EQ(c.InfoLine(5), QStringLiteral("Via Roma 1"));
    EXPECT_EQ(c.ColumnsModify, 3);
    EXPECT_EQ(c.ManualFormulaSaveAlwaysAsksConfirmation, askBeforeSave);
    EXPECT_EQ(c.ManualFormulaDefaultCanID, defaultCan.id);
    EXPECT_TRUE(c.AutoBackupEnabled);
    EXPECT_EQ(c.AutoBackupDays, 7);
    EXPECT_EQ(c.AutoBackupPath, backupFolder);
    EXPECT_EQ(c.AutoBackupFileName, QStringLiteral("Shop.exe"));
    EXPECT_EQ(c.StoreNumber, QStringLiteral("0042"));
    EXPECT_EQ(c.StoreName, QStringLiteral("Colori Rossi Srl"));
    // The store name is also kept in an ini file of its own, apart from the settings file.
    EXPECT_EQ(IniFile::read(app.paths.StoreIniPath, QStringLiteral("Information"), QStringLiteral("StoreName")),
              QStringLiteral("Colori Rossi Srl"));
    // The VAT rate and the custom keys are read from the database settings, not from the
    // configuration.
    EXPECT_DOUBLE_EQ(app.db->settings().vatPercent(), 8.1);
    EXPECT_EQ(app.db->settings().customKeyCount(), 3);
    EXPECT_EQ(app.db->settings().customKeyName(3), QStringLiteral("Job"));

    // The settings file says the same.
    EXPECT_EQ(ini("Settings", "ShowDateInFormula"), showDate ? QStringLiteral("-1") : QStringLiteral("0"));
    EXPECT_EQ(ini("Units", "Components"), QString::number(otherUnit.id));
    EXPECT_EQ(ini("Settings", "CurrencySymbol"), QStringLiteral("CHF"));
    // Booleans stand in the file as -1 for true and 0 for false.
    EXPECT_EQ(ini("Settings", "IsCustomCurrency"), QStringLiteral("-1"));
    EXPECT_EQ(ini("Settings", "ExtCmdOutputFileName"), QStringLiteral("OUT.dat"));
    EXPECT_EQ(ini("Settings", "ColumnsModify"), QStringLiteral("3"));
    EXPECT_EQ(ini("Settings", "ManualFormulaDefaultCanID"), QString::number(defaultCan.id));
    EXPECT_EQ(ini("Settings", "AutoBackupEnabled"), QStringLiteral("-1"));
    EXPECT_EQ(ini("Settings", "AutoBackupDays"), QStringLiteral("7"));
    EXPECT_EQ(ini("Information", "InfoLine5"), QStringLiteral("Via Roma 1"));

    // Reopened, the dialog shows them, in the language chosen.
    openOptions([&](Frm_Setting &d) {
        EXPECT_EQ(d.Cbo_Language->currentText(), QStringLiteral("Italian"));
        EXPECT_EQ(d.Check_Date->isChecked(), showDate);
        EXPECT_TRUE(d.Cbo_Unit[0]->currentText().contains(otherUnit.description));
        EXPECT_TRUE(d.Opt_Currency[1]->isChecked());
        EXPECT_EQ(d.Text_Symbol->Text(), QStringLiteral("CHF"));
        EXPECT_DOUBLE_EQ(d.UT_IVA->value(), 8.1);
        EXPECT_EQ(d.Text_ExtCmdOutput->Text(), QStringLiteral("OUT.dat"));
        EXPECT_EQ(d.Text_FormName->Text(), QStringLiteral("Colori Rossi"));
        EXPECT_EQ(d.UT_Columns->value(), 3);
        EXPECT_EQ(d.check_SaveFormulaConfirmation->isChecked(), askBeforeSave);
        EXPECT_EQ(d.Cbo_DefaultCanOnManualFormula->currentIndex(), 2);
        EXPECT_EQ(d.UT_NKeys->value(), 3);
        EXPECT_EQ(d.Text_CustomKey[2]->Text(), QStringLiteral("Job"));
        // The caption comes from the translation, so this checks that the language reaches the
        // window's texts and not just the language list.
        EXPECT_EQ(d.Cmd_Save->text(), QStringLiteral("Salva"));
        page(d, d.UT_Columns);
        step(QStringLiteral("reopened-in-italian"));
        // Leaves without Cmd_Save, as this second visit only reads.
        click(d.Cmd_Undo);
        return d.result();
    });
}

} // namespace
