/*
 * Checks how a quantity is turned into display text in a chosen unit, and which amount of a
 * colorant line that unit reads. One table covers division by the factor, decimals, rounding steps
 * and the split into a larger unit.
 */
#include "outside/formula_db/ui/QuantityText.h"

#include <gtest/gtest.h>

namespace {

FormulaDb::Unit unit(const QString &symbol, int decimals, double factor, double largerSize = 0.0,
                     const QString &larger = {})
{
    FormulaDb::Unit u;
    u.symbol = symbol;
    u.decimals = decimals;
    u.factor = factor;
    u.largerSize = largerSize;
    u.largerSymbol = larger;
    return u;
}

struct Case
{
    const char *name;
    double quantity;
    FormulaDb::Unit unit;
    double round;
    int extra;
    const char *expected;
};

TEST(QuantityTextTest, FormatsInTheUnit)
{
    // 1 ounce = 29.5735 cc, shown as ounces and 48ths.
    const FormulaDb::Unit y48 = unit(QStringLiteral("Y"), 0, 29.5735 / 48.0, 48.0, QStringLiteral("oz"));
    // One Y is 29.5735 / 48 = 0.6161 cc, so the fifth row from the split rows' sum, 53 Y, reads as
    // 48 + 5, or "1 oz 5 Y". The row just under two ounces gives 95.98 Y; it has to be rounded to
    // 96 before the split, or it would read "1 oz 48 Y". For the rounding steps, 0.25 / 0.5 = 0.5
    // goes to 0 and 0.75 / 0.5 = 1.5 goes to 2 steps, which is 1.00.
    const Case cases[] = {
        {"cc with two decimals", 12.345678, unit(QStringLiteral("cc"), 2, 1.0), 0.0, 0, "12.35 cc"},
        {"no symbol, no blank", 3.0, unit(QString(), 1, 1.0), 0.0, 0, "3.0"},
        {"divided by the factor", 100.0, unit(QStringLiteral("shot"), 3, 0.616), 0.0, 0, "162.338 shot"},
        {"no decimals", 7.6, unit(QStringLiteral("g"), 0, 1.0), 0.0, 0, "8 g"},
        {"more decimals asked", 1.23456, unit(QStringLiteral("cc"), 2, 1.0), 0.0, 3, "1.235 cc"},
        {"rounding step, half to even down", 0.25, unit(QStringLiteral("cc"), 2, 1.0), 0.5, 0, "0.00 cc"},
        {"rounding step, half to even up", 0.75, unit(QStringLiteral("cc"), 2, 1.0), 0.5, 0, "1.00 cc"},
        {"rounding step, nearest", 1.3, unit(QStringLiteral("cc"), 2, 1.0), 0.25, 0, "1.25 cc"},
        {"larger unit split", 29.5735 + 29.5735 / 48.0 * 5.0, y48, 0.0, 0, "1 oz 5 Y"},
        {"rest rounds up to a whole larger unit", 29.5735 * 2.0 - 0.01, y48, 0.0, 0, "2 oz 0 Y"},
        {"zero", 0.0, unit(QStringLiteral("cc"), 2, 1.0), 0.0, 0, "0.00 cc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuantityText::format(c.quantity, c.unit, c.round, c.extra).toStdString(), c.expected) << c.name;
}

TEST(QuantityTextTest, WeightUnitsTakeTheGrams)
{
    FormulaDb::ColorantLine line;
    line.cc = 10.0;
    line.grams = 13.0;
    // Left at its defaults on purpose: a unit not marked as weight has to take the cc.
    FormulaDb::Unit volume;
    FormulaDb::Unit weight;
    weight.isWeight = true;
    EXPECT_DOUBLE_EQ(QuantityText::lineQuantity(line, volume), 10.0);
    EXPECT_DOUBLE_EQ(QuantityText::lineQuantity(line, weight), 13.0);
}

} // namespace
