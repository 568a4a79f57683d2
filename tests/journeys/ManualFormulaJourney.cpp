/*
 * Writes a custom formula in the editor, corrects it, and follows it through the database, the
 * custom tab and the dose. The first handler makes both saves in one opening of the editor; the
 * test then reads the formula from the database, reopens it from the grid and compares what the
 * machine was given. The three colorants come from the start of the database's own list, and later
 * checks recognise the lines by their codes. Dialog handlers and message answers are queued before
 * the click that needs them.
 */
#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "editor/ui/Frm_Modify.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_BaseSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CanManual.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/messages/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

namespace {

class ManualFormulaJourney : public Journey
{
protected:
    // A colorant and its amount typed in the entry row, then "Set".
    void enterLine(Frm_Modify &editor, const QString &code, const QString &amount)
    {
        ZOR_CanManual &can = *editor.ZOR_CanManual1;
        type(can.Cbo_Colorant->lineEdit(), code);
        type(can.Txt_Amount, amount);
        click(can.Cmd_SetLine);
    }
    // n runs from 1 to 4, as in Txt_Key1, while typed counts from 0, so key n belongs to
    // typed.at(n - 1). findChild gives null for a name that is not there.
    static QLineEdit *key(Frm_Modify &editor, int n)
    {
        return editor.findChild<QLineEdit *>(QStringLiteral("Txt_Key%1").arg(n));
    }
    static QString joined(const QStringList &texts) { return texts.join(QLatin1Char('|')); }

    const QStringList typed = {QStringLiteral("Bianchi Srl"), QStringLiteral("Ref 77"), QStringLiteral("RAL 5010"),
                               QStringLiteral("Gentian blue")};
};

// A formula written by hand: base, two colorants, all four keys; saved, then fixed with one
// more colorant and saved again. The store holds the typed keys and the three lines; the
// formula reopened from the custom tab shows them and the machine is given them.
TEST_F(ManualFormulaJourney, WrittenSavedFixedSavedAndReopened)
{
    Frm_Main &w = startProgram();
    // The steps below use keys 1 to 4 and the colorants at 0 to 2; a database set up otherwise
    // stops the test here, before an index runs out of range.
    ASSERT_EQ(app.db->settings().customKeyCount(), 4);
    const QList<FormulaDb::Colorant> colorants = app.db->colorants();
    ASSERT_GE(colorants.size(), 3);

    whenOpened<Frm_Modify>([&](Frm_Modify &editor) {
        EXPECT_TRUE(editor.ZOR_BaseSel1->chooseBase(app.db->bases().first().id));
        enterLine(editor, colorants.at(0).code, QStringLiteral("10"));
        enterLine(editor, colorants.at(1).code, QStringLiteral("4"));
        for (int i = 1; i <= 4; ++i)
            type(key(editor, i), typed.at(i - 1));
        step(QStringLiteral("editor-filled"));
        messages().queueAnswer(MsgResult::Yes); // save this formula
        click(editor.Cmd_Save);
        // The second save further down types no key again, so the keys have to stay in their
        // fields after the first.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(key(editor, i)->text(), typed.at(i - 1)) << "key " << i << " after the save";
        EXPECT_TRUE(editor.StatusBar->currentMessage().startsWith(QStringLiteral("Saved as custom formula: Bianchi Srl")));
        step(QStringLiteral("saved"));

        click(editor.Check_FixFormula);
        EXPECT_TRUE(editor.Check_FixFormula->isChecked());
        enterLine(editor, colorants.at(2).code, QStringLiteral("1"));
        const QTableWidget &list = *editor.ZOR_CanManual1->Grd_Lines;
        // Row 0 is the new colorant, row 1 the caption, rows 2 and 3 the lines saved before: 4 in
        // all. The caption is a table row but not a formula line, so the stored formula has 3
        // lines.
        EXPECT_EQ(list.rowCount(), 1 + 1 + 2) << "the addition, the caption and the two lines already in the can";
        EXPECT_EQ(list.item(1, 0)->text(), QStringLiteral("Already in the can (not dosed again):"));
        step(QStringLiteral("fixing"));
        messages().queueAnswer(MsgResult::Yes); // overwrite the saved one
        click(editor.Cmd_Save);
        step(QStringLiteral("saved-again"));
        click(editor.Cmd_Undo);
        return editor.result();
    });
    click(w.rightButton(0)); // "MANUAL FORMULA"
    // The checks inside a handler run only if its dialog opened; without this, a dialog that never
    // came up would leave them unmade unnoticed.
    ASSERT_TRUE(allDialogsAnswered());

    const QList<FormulaDb::CustomRow> rows = app.db->customRows(0, 100);
    int saved = -1;
    // value(0) gives an empty string for a row without keys, where indexing would be out of range.
    // The search does not stop at a hit, so the last matching row is used; -1 means there was
    // none.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].keys.value(0) == typed.first())
            saved = i;
    ASSERT_GE(saved, 0) << "no custom formula of Bianchi Srl";
    EXPECT_EQ(joined(rows[saved].keys).toStdString(), joined(typed).toStdString());
    // Loaded afresh by id, so the checks are on what was written to the database and not on what
    // the editor held.
    Formula stored;
    ASSERT_TRUE(stored.loadCustom(*app.db, rows[saved].id));
    ASSERT_EQ(stored.inCan().lineCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stored.inCan().line(i).code, colorants.at(i).code);

    // Reopened from the custom tab: shown as saved, and dosed as saved.
    w.selectTab(2);
    step(QStringLiteral("custom-tab"));
    const int row = rowWithText(w.customSelection()->grid(), typed.first());
    ASSERT_GE(row, 0);
    pick(w.customSelection()->grid(), row);
    step(QStringLiteral("custom-formula-chosen"));
    const Formula &shown = w.customPanel()->currentFormula();
    EXPECT_EQ(shown.id(), stored.id());
    EXPECT_EQ(shown.inCan().lineCount(), 3);

    // This time the editor is only read and left without a save, so the stored formula stays as it
    // was for the dose.
    whenOpened<Frm_Modify>([&](Frm_Modify &editor) {
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(key(editor, i)->text(), typed.at(i - 1)) << "key " << i << " reopened";
        EXPECT_EQ(editor.ZOR_CanManual1->formula().inCan().lineCount(), 3);
        step(QStringLiteral("reopened-in-the-editor"));
        click(editor.Cmd_Undo);
        return editor.result();
    });
    click(w.rightButton(1)); // "EDIT FORMULA"

    whenOpened<Frm_Customer>([](Frm_Customer &dialog) {
        dialog.Cmd_Ok->click();
        return dialog.result();
    });
    click(w.customPanel()->doseButton());
    step(QStringLiteral("dosed"));
    const DriverFormula &dosed = machineFormula();
    ASSERT_EQ(dosed.Count(), 3);
    // Item() counts from 1 and line() from 0: Item(3) is set against line(2), the colorant added
    // by the fix. Codes are compared with the stored formula, amounts with the one on screen.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(dosed.Item(i).cComponent.Code, stored.inCan().line(i - 1).code);
        EXPECT_NEAR(dosed.Item(i).QuantityCC, shown.inCan().line(i - 1).cc, 1e-6);
    }
}

} // namespace
