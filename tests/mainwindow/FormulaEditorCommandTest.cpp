/*
 * Drives the formula editor from the main window's right-hand buttons and checks that what is
 * saved there becomes a custom formula. The editor is a modal dialog, so each test first installs
 * a ModalSeam handler, then clicks; the handler fills the editor, presses Save and counts the
 * opening in editorsOpened. The outcome is read back from the grid model and from app.db.
 */
#include "MainWindowFixture.h"

#include "station/Permissions.h"
#include "app/ui/ProgramWiring.h"
#include "editor/ui/Frm_Modify.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/ZOR_BaseSel.h"
#include "outside/formula_db/ui/ZOR_CanManual.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FormulaEditorCommandTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // The handler captures this test object, so it has to go before the object does; a dialog
        // opened by a later test would otherwise call into freed memory.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }
    // Answers the editor as an operator would: one colorant line, a key, Save.
    void writeAndSaveInEditor(const QString &keyText, bool chooseBase)
    {
        // The key and the flag are captured by value because the handler runs after this function
        // has returned.
        ModalSeam::setHandler([this, keyText, chooseBase](QDialog &dialog) {
            auto *editor = qobject_cast<Frm_Modify *>(&dialog);
            if (!editor)
                return int(QDialog::Rejected);
            // Counted after the cast, so a dialog of another kind does not pass for an opened
            // editor.
            ++editorsOpened;
            editor->show();
            if (chooseBase)
                editor->ZOR_BaseSel1->chooseBase(app.db->bases().first().id);
            editor->ZOR_CanManual1->Cbo_Colorant->setCurrentText(app.db->colorants().first().code);
            editor->ZOR_CanManual1->Txt_Amount->setText(QStringLiteral("7"));
            editor->ZOR_CanManual1->Cmd_SetLine->click();
            editor->findChild<QLineEdit *>(QStringLiteral("Txt_Key1"))->setText(keyText);
            editor->Cmd_Save->click();
            // Rejected is returned even after Save, so the tests judge by the stored rows and not
            // by the dialog's result.
            return int(QDialog::Rejected);
        });
    }
    int editorsOpened = 0;
};

} // namespace

TEST_F(FormulaEditorCommandTest, NewFormulaFromTheButtonAppearsOnTheCustomTab)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    loginAsAdministrator(w);
    ASSERT_TRUE(w.rightButton(0)->isEnabled());
    const int before = w.customSelection()->model()->rowCount();
    writeAndSaveInEditor(QStringLiteral("Blue door"), true);
    w.rightButtonClicked(0);
    EXPECT_EQ(editorsOpened, 1);
    w.selectTab(2);
    ASSERT_EQ(w.customSelection()->model()->rowCount(), before + 1);
    bool found = false;
    for (const FormulaDb::CustomRow &row : app.db->customRows(0, 100))
        found = found || row.keys.value(0) == QStringLiteral("Blue door");
    EXPECT_TRUE(found);
}

// A standard formula opens in the editor only for an operator with the right to edit
// standard formulas; what is saved from it is a custom formula.
TEST_F(FormulaEditorCommandTest, StandardFormulaIsEditedOnlyWithItsRight)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    ZOR_FormulaSel *grid = w.standardSelection();
    // Each chooseRow(0) goes one step further down the grid until a formula is current; the guard
    // ends the loop after ten steps if none is reached.
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        ASSERT_TRUE(grid->chooseRow(0));
    w.selectTab(1);
    writeAndSaveInEditor(QStringLiteral("From standard"), false);

    ASSERT_FALSE(app.login->hasPermission(Permission::EditStandardFormula));
    w.rightButtonClicked(1);
    EXPECT_EQ(editorsOpened, 0);

    loginAsAdministrator(w);
    ASSERT_TRUE(app.login->hasPermission(Permission::EditStandardFormula));
    w.selectTab(1);
    w.rightButtonClicked(1);
    EXPECT_EQ(editorsOpened, 1);
    const QList<FormulaDb::CustomRow> rows = app.db->customRows(0, 100);
    // Exactly one row also shows that the refused click before the login stored nothing.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].keys.value(0), QStringLiteral("From standard"));
}
