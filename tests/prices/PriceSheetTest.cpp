/*
 * Compares complete price and cost sheets, with their tabs, padding and line ends, against strings
 * put together by hand. The tests start from one set of amounts, 70 + 30 = 100 in prices and 40 +
 * 10 = 50 in costs, and change a few fields or add discounts. Sheet kind 0 is the padded column
 * layout with discounts; kind 1 is the GST layout, which ignores them.
 */
#include "prices/PriceSheet.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const QString T = QStringLiteral("\t");
const QString N = QStringLiteral("\r\n");

QString pad(const char *text)
{
    // leftJustified() fills up to 20 characters and does not cut longer text.
    return QString::fromUtf8(text).leftJustified(20);
}

PriceAmounts amounts()
{
    PriceAmounts a;
    a.basePrice = 70;
    a.colorantPrice = 30;
    a.totalPrice = 100;
    a.baseCost = 40;
    a.colorantCost = 10;
    a.totalCost = 50;
    // QString::number ignores the locale, so the expected amounts have a decimal point on any
    // machine.
    a.format = [](double v) -> QString { return QStringLiteral("$") + QString::number(v, 'f', 2); };
    return a;
}

QString head()
{
    // The closing line end and tab leave the text where a discount label can follow directly, so
    // the tests append to head() without a separator.
    return N + T + pad("Base") + T + QStringLiteral("$70.00") + N + T + pad("Components") + T + QStringLiteral("$30.00")
        + N + T + N + T + pad("Total") + T + QStringLiteral("$100.00") + N + T;
}

TEST(PriceSheet, TwoTenPercentDiscountsCascade)
{
    // The second 10% is taken from the 90 left by the first: 10 + 9 = 19 off, leaving 81. The sum
    // stands on the last discount line alone.
    const PriceSheetTexts s = BuildPriceSheet(0, amounts(), {}, {10, 10});
    EXPECT_EQ(s.price, head() + pad("- 10%") + N + T + pad("- 10%") + T + QStringLiteral("$19.00") + N + T + N + T
                  + pad("Total") + T + QStringLiteral("$81.00") + N + T);
}

TEST(PriceSheet, NegativeDiscountRaisesAndZeroFieldsWriteNothing)
{
    // The net discount is 10 - 4.9995 = 5.0005, shown as $5.00, and the total 94.9995 is shown as
    // $95.00. The rate 5.555 is shown as 5.56.
    const PriceSheetTexts s = BuildPriceSheet(0, amounts(), {}, {10, 0, -5.555});
    // 10 off 100, then 5.555 % of the 90 left added back: -4.9995.
    EXPECT_EQ(s.price, head() + pad("- 10%") + N + T + pad("+ 5.56%") + T + QStringLiteral("$5.00") + N + T + N + T
                  + pad("Total") + T + QStringLiteral("$95.00") + N + T);
    // With no discount in effect the second total is left out as well, so the sheet is the plain
    // one.
    EXPECT_EQ(BuildPriceSheet(0, amounts(), {}, {0, 0}).price, head());
    EXPECT_EQ(BuildPriceSheet(0, amounts(), {}, {}).price, head());
}

TEST(PriceSheet, FormulaPriceHidesBaseAndColorantsButNotTheirCosts)
{
    PriceAmounts a = amounts();
    // The formula price of 90 stands in for the base and components lines. VAT at 22% is 19.80,
    // giving 109.80.
    a.formulaPrice = 90;
    a.vatPercent = 22;
    a.vatAmount = 19.8f;
    a.totalPrice = 109.8f;
    const PriceSheetTexts s = BuildPriceSheet(0, a, {}, {});
    EXPECT_EQ(s.price, N + T + pad("Formula") + T + QStringLiteral("$90.00") + N + T + QStringLiteral("+ ") + pad("22%")
                  + T + QStringLiteral("$19.80") + N + T + N + T + pad("Total") + T + QStringLiteral("$109.80") + N + T);
    EXPECT_EQ(s.cost, N + T + pad("Base") + T + QStringLiteral("$40.00") + N + T + pad("Components") + T
                  + QStringLiteral("$10.00") + N + T + N + T + pad("Total") + T + QStringLiteral("$50.00") + N + T);
}

TEST(PriceSheet, GstSheetHasNoDiscountsAndPlainAmounts)
{
    // Fixes the default locale so that the machine's own cannot change the decimal sign in "6.3".
    QLocale::setDefault(QLocale::c());
    PriceAmounts a = amounts();
    // The amounts agree with each other: 70 + 5 + 30 = 105, 6% of it is 6.3, and the total is
    // 111.3.
    a.hardenerPrice = 5;
    a.subTotalPrice = 105;
    a.gstPrice = 6.3f;
    a.vatPercent = 6;
    a.totalPrice = 111.3f;
    a.roundedTotalPrice = 111.3f;
    const PriceSheetHeader h{QStringLiteral("Hull Enamel"), QStringLiteral("Base A"), QStringLiteral("4 L"),
                             QStringLiteral("B2")};
    const PriceSheetTexts s = BuildPriceSheet(1, a, h, {10});
    const QString dashes = QStringLiteral(" ") + QString(74, QLatin1Char('-')) + N;
    // 6.3f and 111.3f are not exact in binary, so this text also checks that no stray float digits
    // reach the sheet.
    const QString expected = QStringLiteral(" Kestrel Coatings") + N + N + QStringLiteral(" Product:") + T
        + QStringLiteral("Hull Enamel") + N + QStringLiteral(" Base:") + T + QStringLiteral("Base A") + N
        + QStringLiteral(" Can Size:") + T + QStringLiteral("4 L") + N + QStringLiteral(" Colorant band:") + T
        + QStringLiteral("B2") + N + dashes + QStringLiteral(" Retail Selling Prices") + N
        + QStringLiteral(" Base PRICE:\tRM\t70") + N + QStringLiteral(" Hardener: \tRM\t5") + N
        + QStringLiteral(" Colorants PRICE: \tRM\t30") + N + dashes + QStringLiteral(" Sub-Total Ex GST: \tRM\t105") + N
        + QStringLiteral(" GST Amount: \tRM\t6.3\tGST 6%") + N + QStringLiteral(" ") + QString(46, QLatin1Char('='))
        + N + QStringLiteral(" Total Incl. GST: \tRM\t111.3") + N + QStringLiteral(" Rounded total: \tRM\t111.3") + N;
    EXPECT_EQ(s.price, expected);
    EXPECT_TRUE(s.cost.contains(QStringLiteral(" Distributor Costs") + N + QStringLiteral(" Base Cost:\tRM\t40") + N));
}

} // namespace
