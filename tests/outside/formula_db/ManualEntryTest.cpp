/*
 * Checks how typed amounts are parsed and how they convert between a unit and cc, by volume factor
 * or by specific weight.
 */
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/ManualEntry.h"

#include <gtest/gtest.h>

TEST(ManualEntry, AmountsAsOperatorsTypeThem)
{
    // An empty optional means the text was refused, which keeps a typed "0" distinct from an empty
    // field.
    struct Case { const char *text; std::optional<double> value; };
    const Case cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5}, {" 3 ", 3.0}, {"0", 0.0}, {"1 000", 1000.0},
        {"", std::nullopt}, {"abc", std::nullopt}, {"-1", std::nullopt}, {"1e99", std::nullopt},
        {"nan", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ManualEntry::parseAmount(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ManualEntry, UnitsTurnAmountsIntoCcAndBack)
{
    FormulaDb::Colorant colorant;
    colorant.specificWeight = 1.25;
    FormulaDb::Unit ounce48;
    // One unit is 29.5735 / 48 cc, so 48 of them give 29.5735 cc. Grams divide by the specific
    // weight instead: 10 / 1.25 is 8 cc.
    ounce48.factor = 29.5735 / 48.0;
    FormulaDb::Unit grams;
    grams.isWeight = true;
    EXPECT_NEAR(ManualEntry::amountToCc(48.0, ounce48, colorant), 29.5735, 1e-9);
    EXPECT_NEAR(ManualEntry::amountToCc(10.0, grams, colorant), 8.0, 1e-9);
    EXPECT_NEAR(ManualEntry::ccToAmount(8.0, grams, colorant), 10.0, 1e-9);
}
