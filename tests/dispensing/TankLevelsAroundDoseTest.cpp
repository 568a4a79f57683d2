#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "outside/driver/QuietDriverWindows.h"

namespace {

// The tank window, where the operator refills the short tanks.
class RefillingTankWindow : public QuietDriverWindows
{
public:
    void showTanks(Driver &driver) override
    {
        ++shown;
        DriverTanks &tanks = driver.cTanks();
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
            tanks.Item(circuit).setCurrentLevel(tanks.Item(circuit).Capacity);
    }
    int shown = 0;
};

class TankLevelsAroundDoseTest : public DispenseFixture
{
protected:
    // The first colorant's tanks hold less than the formula asks for.
    Formula shortFormula()
    {
        Formula formula = firstFormula();
        const FormulaDb::ColorantLine line = formula.inCan().line(0);
        for (int circuit : app.driver->cTanks().circuitsFor(line.code)) {
            DriverTank &tank = app.driver->cTanks().Item(circuit);
            tank.setCurrentLevel(tank.MinimumLevel + line.cc / 2);
        }
        return formula;
    }
    int dose(Formula &formula)
    {
        int cans = 0;
        return DispenseFormula(app, formula, true, cans) ? cans : -1;
    }
};

} // namespace

// A short tank refused unattended; attended, the operator may refill it in the tank window and
// the dose goes on; with no tank window to refill in, a Yes cannot help and the dose is refused.
TEST_F(TankLevelsAroundDoseTest, AShortTankIsRefilledOrTheDoseRefused)
{
    {
        SCOPED_TRACE("unattended");
        app.switches.verySilent = true;
        Formula formula = shortFormula();
        const double before = level(formula.inCan().line(0).code);
        EXPECT_EQ(dose(formula), -1);
        EXPECT_TRUE(box.calls().isEmpty());
        EXPECT_DOUBLE_EQ(level(formula.inCan().line(0).code), before);
        app.switches.verySilent = false;
    }
    {
        SCOPED_TRACE("no tank window");
        Formula formula = shortFormula();
        box.queueAnswer(MsgResult::Yes);
        EXPECT_EQ(dose(formula), -1);
        EXPECT_EQ(box.calls().size(), 1);
    }
    {
        SCOPED_TRACE("refilled");
        RefillingTankWindow windows;
        box.clear();
        Formula formula = shortFormula();
        box.queueAnswer(MsgResult::Yes);
        EXPECT_EQ(dose(formula), 1);
        EXPECT_EQ(windows.shown, 1);
        ASSERT_FALSE(box.calls().isEmpty());
        // The question names the colorant by its code and description.
        const FormulaDb::ColorantLine line = formula.inCan().line(0);
        const DriverTank &tank = app.driver->cTanks().Item(app.driver->cTanks().circuitsFor(line.code).value(0));
        ASSERT_FALSE(tank.cComponent()->Description.isEmpty());
        EXPECT_TRUE(box.calls().first().text.contains(line.code + QStringLiteral(" (") + tank.cComponent()->Description
                                                      + QStringLiteral("): ")))
            << box.calls().first().text.toStdString();
    }
}

// After the dose the operator hears of the tanks this dose took below their warning level, not
// of those that were below it already.
TEST_F(TankLevelsAroundDoseTest, TheWarningNamesOnlyTanksThisDoseTookBelowTheirWarningLevel)
{
    Formula formula = firstFormula();
    DriverTanks &tanks = app.driver->cTanks();
    const FormulaDb::ColorantLine first = formula.inCan().line(0);
    DriverTank &crossing = tanks.Item(tanks.circuitsFor(first.code).value(0));
    int other = 1;
    while (tanks.Item(other).ComponentCode() == first.code || !tanks.Item(other).hasComponent())
        ++other;
    DriverTank &already = tanks.Item(other);
    const QString otherCode = already.ComponentCode();
    crossing.AdviseLevel = crossing.MinimumLevel + 1000;
    crossing.setCurrentLevel(crossing.AdviseLevel + first.cc / 2);
    already.AdviseLevel = already.MinimumLevel + 1000;
    already.setCurrentLevel(already.AdviseLevel - 1);
    ASSERT_TRUE(already.IsBelowAdvise());
    ASSERT_FALSE(crossing.IsBelowAdvise());
    // A circuit taken out of service is no tank to refill.
    const auto inFormula = [&](const QString &code) {
        for (const FormulaDb::ColorantLine &line : formula.inCan().lines())
            if (line.code == code)
                return true;
        return false;
    };
    int off = 1;
    while (off == other || inFormula(tanks.Item(off).ComponentCode()) || !tanks.Item(off).hasComponent())
        ++off;
    DriverTank &disabled = tanks.Item(off);
    const QString disabledCode = disabled.ComponentCode();
    disabled.IsDisabled = true;
    disabled.AdviseLevel = disabled.MinimumLevel + 1000;
    disabled.setCurrentLevel(disabled.AdviseLevel - 1);
    ASSERT_TRUE(disabled.IsBelowAdvise());

    EXPECT_EQ(dose(formula), 1);
    ASSERT_EQ(box.calls().size(), 1);
    const QString warning = box.calls().first().text;
    EXPECT_TRUE(warning.startsWith(QStringLiteral("These colorants are now below their warning level")));
    EXPECT_TRUE(warning.contains(first.code + QLatin1Char(' '))) << warning.toStdString();
    EXPECT_FALSE(warning.contains(otherCode + QLatin1Char(' '))) << warning.toStdString();
    EXPECT_FALSE(warning.contains(disabledCode + QLatin1Char(' '))) << warning.toStdString();
}
