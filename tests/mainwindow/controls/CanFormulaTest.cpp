/*
 * Drives the ZOR_CanFormula panel through its widgets and signals, using a formula loaded from the
 * fixture's demo database. The tests load that formula into the panel, act as the operator or the
 * scale would, and read the result from the panel's current formula. Weights reach it either as
 * computed numbers or through a simulated driver, and a scripted message box answers the
 * confirmation question. Can positions count from 1, with 0 meaning no match.
 */
#include "ControlsFixture.h"

#include "support/ScriptedMessageBox.h"
#include "outside/formula_db/ui/QuantityText.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/message_box/MessageBoxComponent.h"
#include "outside/driver/SimulatedDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTemporaryDir>

namespace {

// Adds a connected panel and the first formula of the first leaf to the database fixture. The base
// SetUp must run first because it opens the connection both of them use.
class CanFormulaTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        panel.setConnection(&connection);
        formula = formulaAt(firstLeaf(), 0);
        // The tests switch between cans 1 and 2 and compare colorant lines, so a formula with
        // fewer cans or no lines would make them meaningless.
        ASSERT_GE(formula.canCount(), 2);
        ASSERT_GT(formula.inCan().lineCount(), 0);
    }

    // Base weight of the can at that position, as the scale would read it.
    double weightOf(int position) const
    {
        // Cubic centimetres times specific weight gives grams: 1000 cc at 1.4 weighs 1400 g.
        // Colorants are left out.
        return formula.can(position).baseQuantityCc * formula.inCan().base().specificWeight;
    }

    ZOR_CanFormula panel;
    Formula formula;
};

TEST_F(CanFormulaTest, ShowsTheFormulaInItsCanWithQuantitiesInTheColorantUnit)
{
    // Falls back to id 0 when the settings list no units, as first() must not be called on an
    // empty list.
    FormulaDb::Unit unit = settings.unit(settings.units().isEmpty() ? 0 : settings.units().first().id);
    panel.setComponentsUnit(unit);
    panel.load(formula);
    EXPECT_TRUE(panel.hasFormula());
    EXPECT_EQ(panel.canList()->count(), formula.canCount());
    EXPECT_GT(panel.selectedCan(), 0);
    // The combo box counts from 0 and the can position from 1, hence the offset.
    EXPECT_EQ(panel.canList()->currentIndex(), panel.selectedCan() - 1);
    const Formula &shown = panel.currentFormula();
    for (int i = 0; i < shown.inCan().lineCount(); ++i) {
        const FormulaDb::ColorantLine &line = shown.inCan().line(i);
        EXPECT_EQ(panel.quantityText(i), QuantityText::format(QuantityText::lineQuantity(line, unit), unit));
    }
    EXPECT_TRUE(panel.doseButton()->isEnabled());
    panel.clear();
    EXPECT_FALSE(panel.doseButton()->isEnabled());
}

TEST_F(CanFormulaTest, OperatorChangesCanAndNumberOfCans)
{
    panel.load(formula);
    QSignalSpy changed(&panel, &ZOR_CanFormula::formulaChanged);
    const double before = panel.currentFormula().inCan().totalCc();
    const int other = panel.selectedCan() == 1 ? 2 : 1;
    panel.canList()->setCurrentIndex(other - 1);
    // Changing the index from code does not make QComboBox emit activated, so the operator's
    // choice has to be signalled by hand.
    Q_EMIT panel.canList()->activated(other - 1);
    EXPECT_EQ(panel.currentFormula().selectedCan(), other);
    EXPECT_NE(panel.currentFormula().inCan().totalCc(), before);
    panel.cansField()->setValue(3);
    EXPECT_EQ(panel.currentFormula().numberOfCans(), 3);
    // One signal for the can and one for the number of cans. The spy was created after load, so
    // loading is not counted.
    EXPECT_EQ(changed.count(), 2);
    // The formula the panel was loaded from is untouched.
    EXPECT_EQ(formula.numberOfCans(), 1);
    EXPECT_TRUE(panel.selectCan(1));
    EXPECT_FALSE(panel.selectCan(formula.canCount() + 1));
}

TEST_F(CanFormulaTest, DoseAndDetectButtonsRaiseTheirRequests)
{
    panel.load(formula);
    QSignalSpy dose(&panel, &ZOR_CanFormula::dispenseRequested);
    QSignalSpy weigh(&panel, &ZOR_CanFormula::canWeightRequested);
    QTest::mouseClick(panel.doseButton(), Qt::LeftButton);
    EXPECT_EQ(dose.count(), 1);
    panel.setScaleDetect(false);
    // The panel is never shown here, so isVisible() would be false in either state; isHidden()
    // reports the button's own setting.
    EXPECT_TRUE(panel.detectButton()->isHidden());
    panel.setScaleDetect(true);
    EXPECT_FALSE(panel.detectButton()->isHidden());
    QTest::mouseClick(panel.detectButton(), Qt::LeftButton);
    EXPECT_EQ(weigh.count(), 1);
}

TEST_F(CanFormulaTest, CanWeightPicksTheNearestCanWithinTheThresholds)
{
    panel.load(formula);
    const double w2 = weightOf(2);
    panel.setScaleDetectParameters(false, 1.0, 10.0);
    struct Case
    {
        const char *name;
        double grams;
        int expected;
    };
    const double percent = w2 * 0.01;
    // The wider of the two thresholds applies. For a 1400 g can, 1 percent is 14 g, which beats 10
    // g: an excess of 12.6 g still matches and one of 21 g does not.
    const double tolerance = qMax(10.0, percent);
    const Case cases[] = {
        {"exact", w2, 2},
        {"inside the tolerance", w2 + tolerance * 0.9, 2},
        {"outside the tolerance", w2 + tolerance * 1.5, 0},
        {"nothing on the scale", 0.0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(panel.canForWeight(c.grams), c.expected) << c.name;

    ScriptedMessageBox box;
    // With the first parameter true, a match must be confirmed in the message box before the can
    // is selected.
    panel.setScaleDetectParameters(true, 1.0, 10.0);
    panel.selectCan(1);
    // Answers are queued before the call that consumes them. No returns 0 and keeps can 1; Yes
    // returns 2 and selects that can.
    box.queueAnswer(MsgResult::No);
    EXPECT_EQ(panel.canWeighed(w2), 0);
    EXPECT_EQ(panel.selectedCan(), 1);
    box.queueAnswer(MsgResult::Yes);
    EXPECT_EQ(panel.canWeighed(w2), 2);
    EXPECT_EQ(panel.selectedCan(), 2);
    EXPECT_EQ(box.calls().size(), 2);
}

// The database's one-line message reaches the operator on the panel until a can is chosen.
TEST_F(CanFormulaTest, UnmatchedWeightAsksForTheCanSizeOnThePanel)
{
    panel.load(formula);
    panel.setScaleDetectParameters(false, 1.0, 10.0);
    EXPECT_TRUE(panel.messageLine()->isHidden());
    // Fifty times the weight of the first can is far outside the tolerance, so no can matches and
    // the panel has to ask.
    EXPECT_EQ(panel.canWeighed(weightOf(1) * 50), 0);
    EXPECT_FALSE(panel.messageLine()->isHidden());
    EXPECT_EQ(panel.messageLine()->text(), QStringLiteral("Select can size first"));
    Q_EMIT panel.canList()->activated(1);
    EXPECT_TRUE(panel.messageLine()->isHidden());
}

TEST_F(CanFormulaTest, SimulatedScaleFindsTheCanPlacedOnIt)
{
    QTemporaryDir folder;
    SimulatedDriver machine(DriverFamily::Tessaro);
    ASSERT_TRUE(machine.StartConnection(folder.path()));
    machine.cParameters().MsPerWeighing = 0;
    panel.load(formula);
    panel.setScaleDetectParameters(false, 1.0, 100.0);

    machine.DrvStatus().simulatePlacedCan(weightOf(2));
    // The driver's reading goes straight into the panel. Confirmation is off, so the matching can
    // is selected without a question.
    EXPECT_EQ(panel.canWeighed(machine.PailWeight(QStringLiteral("Autodetect can size"))), 2);
    EXPECT_EQ(panel.selectedCan(), 2);

    // Taken away: no reading, and the can sensor says so too, so no dose either.
    machine.DrvStatus().simulatePlacedCan(0.0);
    EXPECT_EQ(machine.PailWeight(QStringLiteral("Autodetect can size")), 0.0);
    EXPECT_NE(machine.IsReadyToDispense() & 2, 0);
}

TEST_F(CanFormulaTest, AdjustmentListOnlyWhenAllowedForThePanelsKind)
{
    settings.setShowFormulaAdjustmentInMainPage(true);
    settings.setAllowFormulaAdjustment(true);
    settings.setAllowCustomAdjustment(false);
    settings.setStandardAdjustments({-10.0, 10.0});
    panel.load(formula);
    EXPECT_FALSE(panel.adjustmentList()->isHidden());
    const double before = panel.currentFormula().inCan().totalCc();
    // findData returns -1 for a missing entry, which the next check catches before the index is
    // used.
    const int plus = panel.adjustmentList()->findData(10.0);
    ASSERT_GE(plus, 0);
    Q_EMIT panel.adjustmentList()->activated(plus);
    EXPECT_DOUBLE_EQ(panel.currentFormula().adjustment(), 10.0);
    // Plus 10 percent turns 200 cc into 220 cc. The allowed error scales with the total, at one
    // millionth of it.
    EXPECT_NEAR(panel.currentFormula().inCan().totalCc(), before * 1.1, before * 1e-6);

    // Custom adjustment was disallowed above, so switching the panel's kind hides the list
    // although standard adjustment remains allowed.
    panel.setCustom(true);
    EXPECT_TRUE(panel.adjustmentList()->isHidden());
}

} // namespace
