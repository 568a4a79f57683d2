#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"

namespace {

// The note window as the operator leaves it: confirmed, or closed without a word.
class NoteWindow : public ScriptedDispenseDialogs
{
public:
    void showFormulaNote(Class_ParForm &par) override
    {
        shown = par;
        if (confirm)
            par.Bool_Undo = false;
    }
    bool askCustomer(bool keepTicked) override
    {
        customerAsked << keepTicked;
        return true;
    }
    bool confirm = false;
    Class_ParForm shown;
    QList<bool> customerAsked;
};

class QuestionsBeforeDoseTest : public DispenseFixture
{
protected:
    void SetUp() override
    {
        DispenseFixture::SetUp();
        app.dispenseDialogs = &window;
        app.config->ShowFormulaNoteMsg = true;
        app.config->NoteCustomColor.ForeColor = 0x0000FF;
        app.config->NoteCustomColor.BackColor = 0xCCFFFF;
    }
    NoteWindow window;
};

} // namespace

// The note shows under the formula's names, in the colours the options give notes; only the
// operator's confirmation lets the dose go on, a window closed otherwise keeps the can empty.
TEST_F(QuestionsBeforeDoseTest, TheNoteIsShownWithTheFormulasNameAndOnlyItsConfirmationDoses)
{
    Formula formula = firstFormula();
    formula.setNotes({QStringLiteral("Stir well")});
    const QString code = formula.inCan().line(0).code;
    const double before = level(code);
    int cans = 0;

    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(window.shown.str_Title, DispenseRoad::noteTitle(formula));
    EXPECT_FALSE(window.shown.str_Title.isEmpty());
    EXPECT_EQ(window.shown.str_Message, formula.note());
    ASSERT_TRUE(window.shown.cCustomColor.has_value());
    EXPECT_EQ(window.shown.cCustomColor->ForeColor, 0x0000FFu);
    EXPECT_EQ(window.shown.cCustomColor->BackColor, 0xCCFFFFu);
    EXPECT_DOUBLE_EQ(level(code), before);

    window.confirm = true;
    EXPECT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_LT(level(code), before);
}

// The customer question of a dose opens with "keep the customer" unticked: keeping it for the
// next doses is the operator's choice each time.
TEST_F(QuestionsBeforeDoseTest, TheCustomerQuestionOpensWithKeepingUnticked)
{
    app.config->ShowFormulaNoteMsg = false;
    app.config->ManageCustomer = true;
    app.config->AlwaysAskCustomerConfirm = true;
    Formula formula = firstFormula();
    int cans = 0;
    EXPECT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(window.customerAsked, QList<bool>{false});
}
