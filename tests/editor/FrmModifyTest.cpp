#include "dispensing/DispenseFixture.h"

#include "editor/ui/Frm_Modify.h"
#include "labels/LabelPrintBackend.h"
#include "outside/formula_db/ManualEntry.h"
#include "outside/formula_db/ui/ZOR_BaseSel.h"
#include "outside/formula_db/ui/ZOR_CanManual.h"
#include "outside/formula_db/ui/ZOR_LblCont.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/report_store/ReportStore.h"
#include "prices/ui/Frm_Price.h"

#include "support/CountingLabelPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

namespace {

using CountingLabels = CountingLabelPrinter;

class FrmModifyTest : public DispenseFixture
{
protected:
    void SetUp() override
    {
        DispenseFixture::SetUp();
        app.config->AllowSaveFormula = true;
        app.dbSettings->setCustomKeyCount(2);
        // The start level of a new station, with the price and label buttons.
        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(tmp.path() + QStringLiteral("/Login.db")));
    }
    void TearDown() override
    {
        ModalSeam::setHandler({});
        DispenseFixture::TearDown();
    }

    static bool enter(Frm_Modify &w, const QString &code, const QString &amount)
    {
        w.ZOR_CanManual1->Cbo_Colorant->setCurrentText(code);
        w.ZOR_CanManual1->Txt_Amount->setText(amount);
        const int before = w.ZOR_CanManual1->formula().inCan().lineCount();
        const Formula was = w.ZOR_CanManual1->formula();
        w.ZOR_CanManual1->Cmd_SetLine->click();
        return w.ZOR_CanManual1->Txt_Amount->text().isEmpty() && (before != w.ZOR_CanManual1->formula().inCan().lineCount()
                                                                   || was.inCan().totalCc() != w.ZOR_CanManual1->formula().inCan().totalCc());
    }
    QLineEdit *key(Frm_Modify &w, int n) { return w.findChild<QLineEdit *>(QStringLiteral("Txt_Key%1").arg(n)); }
    double cc(const QString &code, double amount) const
    {
        return ManualEntry::amountToCc(amount, app.db->settings().unit(app.config->UnitIDComponents),
                                       *app.db->colorantByCode(code));
    }
    QString colorant(int i) const { return app.db->colorants().at(i).code; }
    QList<QString> messageTexts() const
    {
        QList<QString> texts;
        for (const auto &call : box.calls())
            texts << call.text;
        return texts;
    }
};

} // namespace

// The whole road of a formula written from nothing: base, lines in the settings' unit, a
// key, saved as custom formula, priced in another can, labelled and dispensed with F2.
TEST_F(FrmModifyTest, FormulaWrittenFromNothingIsSavedPricedLabelledAndDispensed)
{
    CountingLabels labels;
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Formula"));
    const FormulaDb::Base base = app.db->bases().first();
    ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(base.id));
    EXPECT_TRUE(w.LblC_Base->caption().contains(base.code));
    EXPECT_TRUE(w.LblC_Base->confirmed());
    ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("12,5")));
    ASSERT_TRUE(enter(w, colorant(1).toLower(), QStringLiteral("3")));
    ASSERT_TRUE(enter(w, colorant(1), QStringLiteral("4"))); // the same colorant again changes its line
    const QList<FormulaDb::ColorantLine> lines = w.ZOR_CanManual1->formula().inCan().lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_NEAR(lines[0].cc, cc(colorant(0), 12.5), 1e-9);
    EXPECT_NEAR(lines[1].cc, cc(colorant(1), 4.0), 1e-9);
    ASSERT_TRUE(key(w, 1) && key(w, 2));
    key(w, 1)->setText(QStringLiteral("Smith kitchen"));

    w.Cmd_Save->click();
    EXPECT_FALSE(par.Bool_Undo);
    EXPECT_FALSE(w.isNewFormula());
    ASSERT_EQ(box.calls().size(), 1); // "Do you want to save this formula?"
    const QList<FormulaDb::CustomRow> rows = app.db->customRows(0, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].keys.value(0), QStringLiteral("Smith kitchen"));
    EXPECT_EQ(rows[0].baseCode, base.code);
    Formula stored;
    ASSERT_TRUE(stored.loadCustom(*app.db, rows[0].id));
    EXPECT_EQ(stored.inCan().lineCount(), 2);

    // The price sheet's can comes back into the can editor.
    ASSERT_GE(w.ZOR_CanManual1->formula().canCount(), 2);
    const int otherCan = w.ZOR_CanManual1->selectedCan() == 1 ? 2 : 1;
    ModalSeam::setHandler([otherCan](QDialog &dialog) {
        if (auto *sheet = qobject_cast<Frm_Price *>(&dialog))
            Q_EMIT sheet->cbo_Cans->activated(otherCan - 1);
        return int(QDialog::Rejected);
    });
    w.Cmd_Price->click();
    EXPECT_EQ(w.ZOR_CanManual1->selectedCan(), otherCan);

    w.Cmd_Label->click();
    EXPECT_EQ(labels.pages, 1);

    const double before = level(colorant(0));
    const double dosed = w.ZOR_CanManual1->formula().inCan().line(0).cc;
    w.keyReleased(Qt::Key_F2, 10'000);
    w.keyReleased(Qt::Key_F2, 10'100); // a bounce, not a second dispense
    EXPECT_NEAR(level(colorant(0)), before - dosed, 1e-6);
    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    const QList<ReportRecord> records = store.queryByJobNumber(app.config->JobNumber);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].numberOfCans, 1);
}

TEST_F(FrmModifyTest, EmptyFormulaIsNeitherSavedNorDispensed)
{
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    const double before = level(colorant(0));
    w.Cmd_Save->click();
    w.keyReleased(Qt::Key_F2, 5'000);
    ASSERT_EQ(box.calls().size(), 2);
    for (const auto &call : box.calls()) {
        EXPECT_EQ(call.text, QStringLiteral("Empty formula"));
        EXPECT_EQ(call.title, QStringLiteral("Warning"));
        EXPECT_EQ(call.style, MsgStyle::Exclamation);
    }
    EXPECT_TRUE(par.Bool_Undo);
    EXPECT_EQ(app.db->customRowCount(), 0);
    EXPECT_EQ(level(colorant(0)), before);
}

TEST_F(FrmModifyTest, BadEntriesAreRefusedAndChangeNothing)
{
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(app.db->bases().first().id));
    ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("2")));
    const Formula kept = w.ZOR_CanManual1->formula();
    const struct { QString code, amount, message; } cases[] = {
        {QStringLiteral("NO-SUCH"), QStringLiteral("1"), QStringLiteral("There is no colorant with the code \"NO-SUCH\".")},
        {colorant(0), QStringLiteral("abc"), QStringLiteral("\"abc\" is not an amount: enter a number of 0 or more.")},
        {colorant(0), QStringLiteral("-3"), QStringLiteral("\"-3\" is not an amount: enter a number of 0 or more.")},
        {colorant(1), QStringLiteral("9999999"), QStringLiteral("The base and the colorants do not fit in the chosen can.")},
    };
    for (const auto &c : cases) {
        box.clear();
        EXPECT_FALSE(enter(w, c.code, c.amount)) << c.amount.toStdString();
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls()[0].text, c.message);
        EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().lines().size(), kept.inCan().lines().size());
    }
    // 0 removes the line.
    EXPECT_TRUE(enter(w, colorant(0), QStringLiteral("0")));
    EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().lineCount(), 0);
}

// A second formula under the keys of a saved one would be indistinguishable on the custom tab:
// refused for a new formula and for a saved one kept as a new formula, and said so.
TEST_F(FrmModifyTest, DuplicateKeysAreRefusedOnSave)
{
    const QString refused = QStringLiteral("The formula could not be saved.\r\n"
                                           "A custom formula with these keys already exists: change a key to save this one.");
    for (int round = 0; round < 2; ++round) {
        Class_ParForm par;
        Frm_Modify w(app, par, Formula());
        w.show();
        ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(app.db->bases().first().id));
        ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("2")));
        key(w, 1)->setText(QStringLiteral("Door"));
        box.clear();
        w.Cmd_Save->click();
        EXPECT_EQ(par.Bool_Undo, round == 1);
    }
    EXPECT_EQ(box.calls().last().text, refused);
    ASSERT_EQ(app.db->customRowCount(), 1);

    Formula saved;
    ASSERT_TRUE(saved.loadCustom(*app.db, app.db->customRows(0, 1).value(0).id));
    Class_ParForm par;
    Frm_Modify w(app, par, saved);
    w.show();
    box.clear();
    box.queueAnswer(MsgResult::No); // not overwritten: kept as a new formula
    w.Cmd_Save->click();
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls()[1].text, refused);
    EXPECT_EQ(app.db->customRowCount(), 1);
    EXPECT_TRUE(par.Bool_Undo);
}

// With selections forced before dispensing, a new formula starts from the reset state and
// every save starts the next formula afresh.
TEST_F(FrmModifyTest, ForcedSelectionResetsNewFormulas)
{
    app.config->ManualFormulaForceSelectionBeforeDispense = true;
    const FormulaDb::Can defaultCan = app.db->cans().value(1);
    app.config->ManualFormulaDefaultCanID = defaultCan.id;
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    EXPECT_EQ(w.ZOR_CanManual1->Lbl_Message->text(), QStringLiteral("Select product first"));
    EXPECT_FALSE(w.Cmd_Save->isEnabled());
    EXPECT_EQ(w.ZOR_BaseSel1->chosenPosition(), 0);
    EXPECT_TRUE(w.ZOR_BaseSel1->Opt_All->isChecked());
    EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().can().id, defaultCan.id);
    EXPECT_TRUE(w.ZOR_CanManual1->selectionRequired());

    const FormulaDb::Base base = app.db->bases().first();
    ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(base.id));
    EXPECT_TRUE(w.Cmd_Save->isEnabled());
    EXPECT_EQ(w.ZOR_CanManual1->Lbl_Message->text(), QStringLiteral("Select can size first"));
    ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("5")));
    key(w, 1)->setText(QStringLiteral("Hall"));
    w.Cmd_Save->click();
    ASSERT_FALSE(par.Bool_Undo);
    EXPECT_EQ(w.ZOR_CanManual1->Lbl_Message->text(), QStringLiteral("Select product first"));

    // The next change starts a new formula: no lines, no keys, the default can, save off.
    w.ZOR_CanManual1->Cbo_Colorant->setCurrentText(colorant(1));
    w.ZOR_CanManual1->Txt_Amount->setText(QStringLiteral("1"));
    w.ZOR_CanManual1->Cmd_SetLine->click();
    EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().lineCount(), 0);
    EXPECT_EQ(key(w, 1)->text(), QString());
    EXPECT_EQ(w.ZOR_CanManual1->formula().id(), 0);
    EXPECT_FALSE(w.Cmd_Save->isEnabled());
    EXPECT_TRUE(w.isNewFormula());
}

// The price and label buttons follow the same rights as on the main window.
TEST_F(FrmModifyTest, PriceAndLabelButtonsFollowTheirRights)
{
    const struct { const char *name; QSet<int> taken; bool price, label; } cases[] = {
        {"both", {}, true, true},
        {"no price", {24}, false, true},
        {"no label", {25}, true, false},
        {"neither", {24, 25}, false, false},
    };
    int file = 0;
    for (const auto &c : cases) {
        const QString path = tmp.path() + QStringLiteral("/Login%1.db").arg(++file);
        {
            LoginStore store;
            ASSERT_TRUE(store.open(path));
            LoginLevel level = *store.level(store.startLevel());
            level.permissions.subtract(c.taken);
            ASSERT_TRUE(store.updateLevel(level));
        }
        ASSERT_TRUE(app.login->setDatabaseFile(path));
        Class_ParForm par;
        Frm_Modify w(app, par, firstFormula());
        w.show();
        EXPECT_EQ(w.Cmd_Price->isVisible(), c.price) << c.name;
        EXPECT_EQ(w.Cmd_Price->isEnabled(), c.price) << c.name;
        EXPECT_EQ(w.Cmd_Label->isVisible(), c.label) << c.name;
        EXPECT_EQ(w.Cmd_Label->isEnabled(), c.label) << c.name;
    }
}

// A reset picks the default can when the database has it, and no can otherwise: the operator
// chooses one.
TEST_F(FrmModifyTest, ResetSelectsTheDefaultCanOrNone)
{
    app.config->ManualFormulaForceSelectionBeforeDispense = true;
    const struct { const char *name; qint32 canId; int position; } cases[] = {
        {"none", 0, 0},
        {"second", app.db->cans().value(1).id, 2},
        {"unknown", 987654, 0},
    };
    for (const auto &c : cases) {
        app.config->ManualFormulaDefaultCanID = c.canId;
        Class_ParForm par;
        Frm_Modify w(app, par, Formula());
        w.show();
        EXPECT_EQ(w.ZOR_CanManual1->selectedCan(), c.position) << c.name;
        EXPECT_EQ(w.ZOR_CanManual1->Cbo_Cans->currentIndex(), c.position - 1) << c.name;
        EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().hasCan(), c.position > 0) << c.name;
        EXPECT_FALSE(w.LblC_Base->confirmed()) << c.name;
    }
}

// The custom keys follow the standard fields of the same caption after every base choice,
// also one the database cannot give.
TEST_F(FrmModifyTest, KeysFollowTheStandardFieldsAfterAFailedBaseChoice)
{
    Formula custom = firstFormula();
    custom.setCustom(true);
    custom.addKey();
    custom.addKey();
    const QStringList captions = app.db->databaseInfo().keyFieldNames;
    ASSERT_FALSE(captions.isEmpty());
    ASSERT_FALSE(custom.textField(1).isEmpty());
    app.dbSettings->setCustomKeyName(1, captions.at(0));
    app.dbSettings->setMatchStandardKeys(true);
    Class_ParForm par;
    Frm_Modify w(app, par, custom);
    w.show();
    w.ZOR_BaseSel1->clear(true);
    ASSERT_EQ(w.ZOR_BaseSel1->chosenBase().id, 0);
    Q_EMIT w.ZOR_BaseSel1->baseChosen(1, QStringLiteral("Ghost"));
    EXPECT_EQ(key(w, 1)->text(), custom.textField(1));
}

// "Fix the formula": while on, only additions are entered; switched off they merge into the
// formula: an existing colorant is summed, a new one appended.
TEST_F(FrmModifyTest, FixTheFormulaMergesTheAdditions)
{
    const Formula standard = firstFormula();
    ASSERT_GE(standard.inCan().lineCount(), 1);
    const FormulaDb::ColorantLine first = standard.inCan().line(0);
    QString fresh;
    for (const FormulaDb::Colorant &c : app.db->colorants())
        if (standard.inCan().indexOfCode(c.code) < 0) {
            fresh = c.code;
            break;
        }
    ASSERT_FALSE(fresh.isEmpty());
    Class_ParForm par;
    Frm_Modify w(app, par, standard);
    w.show();
    const int can = w.ZOR_CanManual1->selectedCan();
    w.Check_FixFormula->setChecked(true);
    EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().lineCount(), 0);
    ASSERT_TRUE(enter(w, first.code, QStringLiteral("2")));
    ASSERT_TRUE(enter(w, fresh, QStringLiteral("1")));
    w.Check_FixFormula->setChecked(false);
    const FormulaInCan &merged = w.ZOR_CanManual1->formula().inCan();
    ASSERT_EQ(merged.lineCount(), standard.inCan().lineCount() + 1);
    EXPECT_NEAR(merged.line(0).cc, first.cc + cc(first.code, 2.0), 1e-9);
    EXPECT_EQ(merged.line(merged.lineCount() - 1).code, fresh);
    EXPECT_EQ(w.ZOR_CanManual1->selectedCan(), can);
}

// A keyboard operator never leaves the keys: Enter walks the entry row (colorant, amount, line
// set) without saving; Enter elsewhere saves after the question. In touch-screen mode a tap on
// a key field opens the on-screen keyboard and its text counts as typed.
TEST_F(FrmModifyTest, EnterWalksTheEntryRowAndTouchKeysUseTheKeyboard)
{
    app.config->UseTouchScreen = true;
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(app.db->bases().first().id));
    ZOR_CanManual &can = *w.ZOR_CanManual1;
    can.Cbo_Colorant->setFocus();
    can.Cbo_Colorant->setCurrentText(colorant(0));
    QTest::keyClick(can.Cbo_Colorant, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), can.Txt_Amount);
    can.Txt_Amount->setText(QStringLiteral("2"));
    QTest::keyClick(can.Txt_Amount, Qt::Key_Return);
    EXPECT_EQ(can.formula().inCan().lineCount(), 1);
    EXPECT_TRUE(box.calls().isEmpty()) << "Enter in the amount must not save";
    EXPECT_TRUE(w.isVisible());

    ModalSeam::setHandler([](QDialog &dialog) {
        auto *keyboard = qobject_cast<Frm_TextKeypad *>(&dialog);
        if (!keyboard)
            return int(QDialog::Rejected);
        keyboard->findChild<QLineEdit *>(QStringLiteral("Display"))->setText(QStringLiteral("Porch"));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(key(w, 1), Qt::LeftButton);
    QTRY_COMPARE(key(w, 1)->text(), QStringLiteral("Porch"));

    QTest::keyClick(key(w, 1), Qt::Key_Return);
    EXPECT_EQ(box.calls().size(), 1); // "Do you want to save this formula?"
    EXPECT_EQ(app.db->customRowCount(), 1);
    EXPECT_FALSE(par.Bool_Undo);
}

// The can editor holds only the additions while "Fix the formula" is on; a save then stores the
// whole formula, overwriting the custom formula it was opened on.
TEST_F(FrmModifyTest, SavingWhileFixingStoresTheFormulaWithItsAdditions)
{
    const Formula standard = firstFormula();
    QString fresh;
    for (const FormulaDb::Colorant &c : app.db->colorants())
        if (standard.inCan().indexOfCode(c.code) < 0) {
            fresh = c.code;
            break;
        }
    Class_ParForm par;
    Frm_Modify w(app, par, standard);
    w.show();
    key(w, 1)->setText(QStringLiteral("Garden wall"));
    w.Cmd_Save->click();
    ASSERT_EQ(app.db->customRowCount(), 1);

    w.Check_FixFormula->setChecked(true);
    ASSERT_TRUE(enter(w, fresh, QStringLiteral("1")));
    box.queueAnswer(MsgResult::Yes); // overwrite
    w.Cmd_Save->click();
    const QList<FormulaDb::CustomRow> rows = app.db->customRows(0, 10);
    ASSERT_EQ(rows.size(), 1);
    Formula stored;
    ASSERT_TRUE(stored.loadCustom(*app.db, rows[0].id));
    ASSERT_EQ(stored.inCan().lineCount(), standard.inCan().lineCount() + 1);
    for (int i = 0; i < standard.inCan().lineCount(); ++i)
        EXPECT_NEAR(stored.inCan().line(i).cc, standard.inCan().line(i).cc, 1e-9);
    EXPECT_EQ(stored.inCan().line(standard.inCan().lineCount()).code, fresh);
    EXPECT_EQ(w.ZOR_CanManual1->formula().inCan().lineCount(), stored.inCan().lineCount());
}

// Additions typed after a change of can are amounts for the new can: the kept amounts move to
// that can before they are added (amounts following the can), and the sum is not scaled again.
TEST_F(FrmModifyTest, AdditionsForAnotherCanMeetTheKeptAmountsInThatCan)
{
    const Formula standard = firstFormula();
    ASSERT_GE(standard.canCount(), 2);
    const FormulaDb::ColorantLine first = standard.inCan().line(0);
    Class_ParForm par;
    Frm_Modify w(app, par, standard);
    w.show();
    const int other = standard.selectedCan() == 1 ? 2 : 1;
    const double ratio = standard.can(other).baseQuantityCc / standard.inCan().baseQuantityCc();
    ASSERT_NE(ratio, 1.0);
    w.Check_Recalculate->setChecked(true); // amounts follow the can
    w.Check_FixFormula->setChecked(true);
    ASSERT_TRUE(w.ZOR_CanManual1->selectCan(other));
    ASSERT_TRUE(enter(w, first.code, QStringLiteral("2")));
    w.Check_FixFormula->setChecked(false);
    const FormulaInCan &merged = w.ZOR_CanManual1->formula().inCan();
    EXPECT_EQ(merged.can().id, standard.can(other).id);
    EXPECT_NEAR(merged.line(0).cc, first.cc * ratio + cc(first.code, 2.0), 1e-9);
}

// The custom keys named like standard fields ("Colour code", "Colour name") take those
// fields only where the operator typed nothing: a new formula's fields are empty, and a save
// used to blank what was typed in those keys.
TEST_F(FrmModifyTest, TypedKeysAreKeptByTheSaveAndTheSaveIsSaid)
{
    app.dbSettings->setCustomKeyCount(4);
    app.dbSettings->setCustomKeyName(3, QStringLiteral("Colour code"));
    app.dbSettings->setCustomKeyName(4, QStringLiteral("Colour name"));
    app.dbSettings->setMatchStandardKeys(true);
    const QStringList typed = {QStringLiteral("Bianchi Srl"), QStringLiteral("Ref 77"), QStringLiteral("RAL 5010"),
                               QStringLiteral("Gentian blue")};
    Class_ParForm par;
    Frm_Modify w(app, par, Formula());
    w.show();
    ASSERT_TRUE(w.ZOR_BaseSel1->chooseBase(app.db->bases().first().id));
    ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("3")));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(key(w, i));
        key(w, i)->setText(typed.at(i - 1));
    }
    w.Cmd_Save->click();
    ASSERT_FALSE(par.Bool_Undo);
    const QList<FormulaDb::CustomRow> rows = app.db->customRows(0, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].keys.join(u'|').toStdString(), typed.join(u'|').toStdString());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(key(w, i)->text(), typed.at(i - 1)) << i;
    EXPECT_EQ(w.StatusBar->currentMessage(),
              QStringLiteral("Saved as custom formula: Bianchi Srl - Ref 77 - RAL 5010 - Gentian blue"));

    // Reopened, what was saved is what is shown, and saving again changes nothing.
    Formula stored;
    ASSERT_TRUE(stored.loadCustom(*app.db, rows[0].id));
    Class_ParForm again;
    Frm_Modify reopened(app, again, stored);
    reopened.show();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(key(reopened, i)->text(), typed.at(i - 1)) << i;
    box.queueAnswer(MsgResult::Yes); // overwrite
    reopened.Cmd_Save->click();
    EXPECT_EQ(app.db->customRows(0, 10).value(0).keys.join(u'|').toStdString(), typed.join(u'|').toStdString());
}

// "Fix the formula": the lines already in the can stay in the list, greyed under their
// caption, after the additions; they cannot be chosen and follow a change of can.
TEST_F(FrmModifyTest, WhileFixingTheKeptLinesStayVisibleGreyedUnderTheirCaption)
{
    const Formula standard = firstFormula();
    const int kept = standard.inCan().lineCount();
    ASSERT_GE(kept, 1);
    Class_ParForm par;
    Frm_Modify w(app, par, standard);
    w.show();
    QTableWidget &list = *w.ZOR_CanManual1->Grd_Lines;
    w.Check_FixFormula->setChecked(true);
    ASSERT_EQ(list.rowCount(), kept + 1);
    EXPECT_EQ(list.item(0, 0)->text(), QStringLiteral("Already in the can (not dosed again):"));
    EXPECT_EQ(list.columnSpan(0, 0), 3);
    for (int i = 0; i < kept; ++i) {
        EXPECT_EQ(list.item(1 + i, 0)->text(), standard.inCan().line(i).code);
        EXPECT_EQ(list.item(1 + i, 0)->flags(), Qt::NoItemFlags) << "greyed and not selectable";
    }
    const QString keptAmount = list.item(1, 2)->text();

    ASSERT_TRUE(enter(w, colorant(0), QStringLiteral("1")));
    ASSERT_EQ(list.rowCount(), 1 + kept + 1);
    EXPECT_EQ(list.item(0, 0)->text(), colorant(0));
    EXPECT_TRUE(list.item(0, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(w.ZOR_CanManual1->removeLine(2)) << "a kept line is not a line being entered";

    // Another can: the kept amounts are shown for it.
    ASSERT_GE(standard.canCount(), 2);
    w.Check_Recalculate->setChecked(true);
    Q_EMIT w.ZOR_CanManual1->Cbo_Cans->activated(w.ZOR_CanManual1->selectedCan() == 1 ? 1 : 0);
    EXPECT_NE(list.item(2, 2)->text(), keptAmount);

    w.Check_FixFormula->setChecked(false);
    EXPECT_EQ(list.rowCount(), w.ZOR_CanManual1->formula().inCan().lineCount());
    EXPECT_TRUE(w.ZOR_CanManual1->keptLines().isEmpty());
}
