#include "FormulaDbFixture.h"

#include "outside/formula_db/FormulaPrice.h"

#include <QLocale>

// Formula 917 in the 1 L can: 0.9 L of base IM-P (list 1: 10/L, list 2: 8/L, cost 6/L), the
// can (1, 0.8, cost 0.5), 9 cc of BL (100/L, cost 50/L) and 1.8 cc of YE (50/L, cost 20/L).
// The tiny database has a second list for bases only, VAT 20 (list 1) and 10 (list 2).
struct PriceCase
{
    const char *name;
    int kind;
    int currentList;
    double gainBase;
    double gainColorants;
    float base;
    float colorants;
    float vat;
    float total;
};

void PrintTo(const PriceCase &c, std::ostream *os)
{
    *os << c.name;
}


class PriceTest : public FormulaDbFixture, public ::testing::WithParamInterface<PriceCase>
{
};

TEST_P(PriceTest, AmountsOfTheOrdinarySheet)
{
    const PriceCase &c = GetParam();
    settings.setPriceGains(c.gainBase, c.gainColorants);
    settings.setPriceList2(QStringLiteral("Retail"), QStringLiteral("Trade"), 10.0, c.gainBase, c.gainColorants);
    settings.setCurrentPriceList(c.currentList);
    const FormulaPrice p = standard(917, {12, 40}).price(c.kind);
    EXPECT_NEAR(p.basePrice(), c.base, 1e-4);
    EXPECT_NEAR(p.colorantPrice(), c.colorants, 1e-4);
    EXPECT_NEAR(p.vatAmount(), c.vat, 1e-4);
    EXPECT_NEAR(p.totalPrice(), c.total, 1e-4);
    EXPECT_EQ(p.formulaPrice(), 0.0f);
    // Costs carry neither gain nor VAT, whatever the list.
    EXPECT_NEAR(p.baseCost(), 5.9f, 1e-4);
    EXPECT_NEAR(p.colorantCost(), 0.486f, 1e-4);
    EXPECT_NEAR(p.totalCost(), 6.386f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PriceTest,
    ::testing::Values(PriceCase{"List1", 0, 1, 0, 0, 10.0f, 0.99f, 2.198f, 13.188f},
                      // List 2 prices the base from list 2; colorants have no second list.
                      PriceCase{"List2", 1, 0, 0, 0, 8.0f, 0.99f, 0.899f, 9.889f},
                      PriceCase{"CurrentIsList2", 2, 1, 0, 0, 8.0f, 0.99f, 0.899f, 9.889f},
                      PriceCase{"CurrentIsList1", 2, 0, 0, 0, 10.0f, 0.99f, 2.198f, 13.188f},
                      PriceCase{"Gains", 0, 0, 10, 50, 11.0f, 1.485f, 2.497f, 14.982f}),
    [](const ::testing::TestParamInfo<PriceCase> &info) { return std::string(info.param.name); });

TEST_F(FormulaDbFixture, AWholeFormulaPriceReplacesBaseAndColorants)
{
    Formula f = standard(919, {12, 40});
    FormulaPrice p = f.price(0);
    EXPECT_EQ(p.formulaPrice(), 25.0f);
    EXPECT_NEAR(p.vatAmount(), 5.0f, 1e-5);
    EXPECT_NEAR(p.totalPrice(), 30.0f, 1e-5);
    EXPECT_GT(p.basePrice(), 0.0f); // still known, for the sheet's cost side
    // Only the 1 L can has a fixed price.
    ASSERT_TRUE(f.selectCan(2));
    p = f.price(0);
    EXPECT_EQ(p.formulaPrice(), 0.0f);
    EXPECT_NEAR(p.totalPrice(), (p.basePrice() + p.colorantPrice()) * 1.2f, 1e-4);
}

TEST_F(FormulaDbFixture, GstSheetAddsTheHardenerAndRoundsToFiveCents)
{
    // Formula 950: 5 L can with 4.6 L of FE-D (5/L, cost 3/L; can 2, cost 1), 92 cc of BL,
    // hardener 0.25 L per litre of base: 1.15 L at 20/L (cost 12/L); GST 6 %.
    settings.setPriceSheetKind(1);
    settings.setVatPercent(6.0);
    const FormulaPrice p = standard(950, {13, 50}).price(0);
    EXPECT_NEAR(p.basePrice(), 25.0f, 1e-4);
    EXPECT_NEAR(p.hardenerPrice(), 23.0f, 1e-4);
    EXPECT_NEAR(p.colorantPrice(), 9.2f, 1e-4);
    EXPECT_NEAR(p.subTotalPrice(), 57.2f, 1e-4);
    EXPECT_NEAR(p.gstPrice(), 3.432f, 1e-4);
    EXPECT_NEAR(p.vatAmount(), 3.432f, 1e-4);
    EXPECT_NEAR(p.totalPrice(), 60.632f, 1e-4);
    EXPECT_NEAR(p.roundedTotalPrice(), 60.65f, 1e-4);
    EXPECT_NEAR(p.baseCost(), 14.8f, 1e-4);
    EXPECT_NEAR(p.hardenerCost(), 13.8f, 1e-4);
    EXPECT_NEAR(p.colorantCost(), 4.6f, 1e-4);
    EXPECT_NEAR(p.subTotalCost(), 33.2f, 1e-4);
    EXPECT_NEAR(p.gstCost(), 1.992f, 1e-4);
    EXPECT_NEAR(p.totalCost(), 35.192f, 1e-4);
    EXPECT_NEAR(p.roundedTotalCost(), 35.2f, 1e-4);

    // The ordinary sheet leaves the hardener out of its totals.
    settings.setPriceSheetKind(0);
    const FormulaPrice q = standard(950, {13, 50}).price(0);
    EXPECT_NEAR(q.totalPrice(), (25.0f + 9.2f) * 1.06f, 1e-4);
}

TEST_F(FormulaDbFixture, ShopPricesOverrideTheDatabaseAndReachLoadedFormulas)
{
    const Formula f = standard(917, {12, 40});
    ASSERT_TRUE(connection.setPrices(0, 1, 200.0, 160.0, 90.0)); // BL
    EXPECT_NEAR(f.price(0).colorantPrice(), 1.8f + 0.09f, 1e-4);
    EXPECT_EQ(connection.prices(0, 1).price2, 160.0);
    EXPECT_FALSE(connection.setPrices(0, 1, -1.0, 0.0, 0.0));
    EXPECT_FALSE(connection.setPrices(7, 1, 1.0, 1.0, 1.0));

    ASSERT_TRUE(connection.connect(true)); // kept in CustomPrices.db
    EXPECT_NEAR(standard(917, {12, 40}).price(0).colorantPrice(), 1.89f, 1e-4);
}

TEST_F(FormulaDbFixture, AmountsAreShownInTheCurrencyOfTheSettings)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    settings.setCustomCurrency(true);
    settings.setCurrencySymbol(QStringLiteral("RM"));
    settings.setCurrencyFactor(2.0);
    settings.setCurrencyDecimalPlaces(2);
    const FormulaPrice custom = standard(917, {12, 40}).price(0);
    EXPECT_NEAR(custom.totalPrice(), 26.376f, 1e-4); // converted by the factor
    EXPECT_EQ(custom.format(1234.5), QStringLiteral("RM1,234.50"));

    settings.setCustomCurrency(false);
    const FormulaPrice system = standard(917, {12, 40}).price(0);
    EXPECT_NEAR(system.totalPrice(), 13.188f, 1e-4);
    EXPECT_EQ(system.format(1234.5), QStringLiteral("$1,234.50"));

    // A system that names no currency (the C locale of many a Linux machine): the shop's
    // symbol from the settings, not a bare number.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(standard(917, {12, 40}).price(0).format(3.72), QStringLiteral("3.72RM"));
    settings.setCurrencySymbol(QString());
    EXPECT_EQ(standard(917, {12, 40}).price(0).format(3.72), QStringLiteral("3.72"));
    QLocale::setDefault(previous);
}

TEST(FormulaPriceTest, AFormulaWithoutDatabaseCostsNothing)
{
    const FormulaPrice p = Formula().price(2);
    EXPECT_EQ(p.totalPrice(), 0.0f);
    EXPECT_EQ(p.totalCost(), 0.0f);
}
