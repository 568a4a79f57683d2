/*
 * Checks how FormatQuantity turns a quantity into label text (unit factor, rounding, steps, split
 * into a larger unit, decimal separator) and which font names IsBarcodeFont takes for a barcode.
 */
#include "labels/LabelFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// By default there is no larger unit: its symbol is empty and its size 0.
FormulaDb::Unit unit(const char *symbol, int decimals, double factor, const char *larger = "", double size = 0)
{
    FormulaDb::Unit u;
    u.symbol = QString::fromUtf8(symbol);
    u.decimals = decimals;
    u.factor = factor;
    u.largerSymbol = QString::fromUtf8(larger);
    u.largerSize = size;
    return u;
}

struct Case
{
    const char *name;
    double quantity;
    FormulaDb::Unit unit;
    double step;
    const char *expected;
};

TEST(FormatQuantity, Table)
{
    QLocale::setDefault(QLocale::c());
    // Rounding comes before the split: 95.99 Y becomes 96.0, which is 2 oz 0.0 Y and not 1 oz 48.0
    // Y. With a step, 1.13 / 0.25 = 4.52 goes to 5 steps, 1.25; halves go to the even step, so
    // 0.25 becomes 2 steps of 0.1 and 0.35 becomes 4.
    const Case cases[] = {
        {"cc two decimals", 12.345, unit("cc", 2, 1), 0, "12.35 cc"},
        {"no decimals", 12.5, unit("cc", 0, 1), 0, "13 cc"},
        {"no symbol", 3, unit("", 1, 1), 0, "3.0"},
        {"factor divides", 59.147, unit("oz", 3, 29.5735), 0, "2.000 oz"},
        {"larger unit split", 100, unit("Y", 1, 1, "oz", 48), 0, "2 oz 4.0 Y"},
        {"rounding reaches larger", 95.99, unit("Y", 1, 1, "oz", 48), 0, "2 oz 0.0 Y"},
        {"step halves to even down", 0.25, unit("cc", 2, 1), 0.1, "0.20 cc"},
        {"step halves to even up", 0.35, unit("cc", 2, 1), 0.1, "0.40 cc"},
        {"step quarter", 1.13, unit("cc", 2, 1), 0.25, "1.25 cc"},
        {"zero", 0, unit("cc", 2, 1), 0, "0.00 cc"},
        {"large without grouping", 12345.6, unit("cc", 1, 1), 0, "12345.6 cc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatQuantity(c.quantity, c.unit, c.step), QString::fromUtf8(c.expected)) << c.name;
}

TEST(FormatQuantity, UsesTheLocaleDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(FormatQuantity(1234.5, unit("cc", 2, 1), 0), QStringLiteral("1234,50 cc"));
    // The default locale holds for the whole process, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(IsBarcodeFont, Names)
{
    // Neither case nor missing blanks matter, and the mark may stand inside a longer name.
    for (const char *yes : {"IDAutomationHC39M", "Free 3 of 9", "3OF9", "Code 3_9", "my barcode font", "x3 of9", "3of 9x"})
        EXPECT_TRUE(IsBarcodeFont(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"Arial", "DejaVu Sans", "3 of 8", ""})
        EXPECT_FALSE(IsBarcodeFont(QString::fromUtf8(no))) << no;
}

} // namespace
