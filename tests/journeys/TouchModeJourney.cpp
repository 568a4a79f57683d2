#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/login/LoginComponent.h"
#include "screens/ScreenChecks.h"
#include "settings/Class_Config.h"
#include "widgets/TouchStyle.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

// The station started with /TS on a 1366x768 touch screen.
class TouchMode : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        app.switches.touchScreen = true;
        app.config->UseTouchScreen = true;
        app.db->setTouchScreen(true);
        app.login->setTouchScreen(true);
        app.driver->setIsTouchScreen(true);
        TouchStyle::apply(true);
    }
    void TearDown() override
    {
        Journey::TearDown();
        TouchStyle::apply(false);
    }
};

// Down the levels with a finger to a colour, twelve cans typed on the keypad: the number of
// cans reads 12, and nothing on the window is too small for a finger or cut.
TEST_F(TouchMode, TheCansFieldReadsItsValueAndEveryControlTakesAFinger)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    for (int level = 0; level < 3 && !selection->formulaIsCurrent(); ++level)
        pick(selection->grid(), 0);
    step(QStringLiteral("colour-chosen"));
    ASSERT_TRUE(w.standardPanel()->hasFormula());

    whenOpened<Frm_Keypad>([](Frm_Keypad &pad) {
        QTest::mouseClick(pad.keyButton(KeypadEntry::digit(1)), Qt::LeftButton);
        QTest::mouseClick(pad.keyButton(KeypadEntry::digit(2)), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    QSpinBox *cans = w.standardPanel()->cansField();
    QTest::mouseClick(cans->findChild<QLineEdit *>(), Qt::LeftButton);
    step(QStringLiteral("twelve-cans-typed"));
    EXPECT_EQ(cans->value(), 12);
    EXPECT_EQ(w.standardPanel()->currentFormula().numberOfCans(), 12);

    // A search typed: the line's clear button is pressed with a finger too.
    type(selection->grid()->searchBox(), QStringLiteral("CW"));
    step(QStringLiteral("search-typed"));

    auto found = ScreenChecks::textsThatDoNotFit(&w);
    EXPECT_TRUE(found.isEmpty()) << "unreadable on the touch screen:\n" << ScreenChecks::describe(found).toStdString();
    found = ScreenChecks::smallTouchTargets(&w);
    EXPECT_TRUE(found.isEmpty()) << "too small for a finger:\n" << ScreenChecks::describe(found).toStdString();
}

} // namespace
