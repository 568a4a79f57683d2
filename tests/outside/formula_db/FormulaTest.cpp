/*
 * Checks how a formula behaves once loaded from the tiny database: which paths it loads under, how
 * its quantities follow the can, base and adjustment, and how it survives copying and storage.
 * Most tests start from standard(), change the formula through its setters and compare lines
 * through expectLine. Quantities depend on state held in the formula, the selected can and the
 * adjustment, so the order of calls within a test matters. Cans, levels and text fields count from
 * 1, lines from 0.
 */
#include "FormulaDbFixture.h"

#include "outside/formula_db/FormulaPrice.h"

namespace {

// Scaled quantities are products of doubles, so they are compared with a tiny tolerance; the code
// names the line in a failure.
void expectLine(const FormulaDb::ColorantLine &line, const char *code, double cc, double grams)
{
    EXPECT_EQ(line.code, QLatin1String(code));
    EXPECT_NEAR(line.cc, cc, 1e-9) << code;
    EXPECT_NEAR(line.grams, grams, 1e-9) << code;
}

} // namespace

TEST_F(FormulaDbFixture, AStandardFormulaLoadsOnlyUnderItsOwnPath)
{
    Formula f;
    EXPECT_TRUE(f.loadStandard(connection, path({12, 40}), 917));
    EXPECT_EQ(f.id(), 917);
    EXPECT_FALSE(f.isCustom());

    Formula other;
    EXPECT_FALSE(other.loadStandard(connection, path({12, 41}), 917)); // another collection
    EXPECT_FALSE(other.loadStandard(connection, path({12}), 917));     // path too short
    EXPECT_FALSE(other.loadStandard(connection, path({12, 40}), 4711)); // no such formula
    // None of the refused loads may leave traces, so the formula still has the id of one never
    // loaded.
    EXPECT_EQ(other.id(), 0);

    // A refused load leaves the formula as it was.
    EXPECT_FALSE(f.loadStandard(connection, path({13, 50}), 917));
    EXPECT_EQ(f.id(), 917);
    EXPECT_EQ(f.selection(2).id, 40);
}

TEST_F(FormulaDbFixture, ChoosingALevelChecksTheEntryBelongsUnderTheLevelAbove)
{
    SelectionPath p;
    EXPECT_FALSE(connection.chooseLevel(p, 2, 40)); // level 1 not chosen
    EXPECT_TRUE(connection.chooseLevel(p, 1, 13));
    EXPECT_FALSE(connection.chooseLevel(p, 2, 40)); // 40 sits under 12, not 13
    EXPECT_TRUE(connection.chooseLevel(p, 2, 50));
    EXPECT_EQ(p.key(), QStringLiteral("13;50"));
    EXPECT_FALSE(connection.chooseLevel(p, 3, 950)); // the formula level is not a selection level
    // 12 replaces 13, and 50 goes with it, so the count falls from 2 to 1.
    EXPECT_TRUE(connection.chooseLevel(p, 1, 12));   // re-choosing a level drops the deeper ones
    EXPECT_EQ(p.count(), 1);
    EXPECT_EQ(p.name(1), QStringLiteral("Interior Matt"));
    EXPECT_TRUE(connection.chooseLevelByText(p, 2, QStringLiteral("sr")));
    EXPECT_EQ(p.id(2), 41);
    // Text is matched without regard to case and only under the level above: with 12 chosen this
    // finds 40, although 13 has an Ocean Blues of its own, 50.
    EXPECT_TRUE(connection.chooseLevelByText(p, 2, QStringLiteral("ocean blues")));
    EXPECT_EQ(p.id(2), 40);
}

TEST_F(FormulaDbFixture, LoadedFormulaCarriesItsTextsSelectionsAndNotes)
{
    const Formula f = standard(917, {12, 40});
    EXPECT_EQ(f.code(), QStringLiteral("OB-0917"));
    EXPECT_EQ(f.textFields(), (QStringList{QStringLiteral("OB-0917"), QStringLiteral("Interior Matt"),
                                           QStringLiteral("Ocean Blues"), QStringLiteral("Sky Blue Café")}));
    // Field 1 is the code, so the product name is field 2. A number past the last field gives an
    // empty text.
    EXPECT_EQ(f.textField(2), QStringLiteral("Interior Matt"));
    EXPECT_EQ(f.textField(9), QString());
    EXPECT_EQ(f.selectionCount(), 2);
    EXPECT_EQ(f.selection(1).code, QStringLiteral("IM"));
    // The same texts as the fields in another order: the levels from the top first, then code and
    // description. The title joins them in this order.
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("Interior Matt"), QStringLiteral("Ocean Blues"),
                                      QStringLiteral("OB-0917"), QStringLiteral("Sky Blue Café")}));
    EXPECT_EQ(f.title(), QStringLiteral("Interior Matt - Ocean Blues - OB-0917 - Sky Blue Café"));
    EXPECT_EQ(f.notes(), (QStringList{QStringLiteral("Two coats"), QStringLiteral("Stir well")}));
    EXPECT_EQ(f.note(), QStringLiteral("Two coats\r\nStir well"));
    EXPECT_EQ(f.colorantBand(), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(f.creationDate(), 45000.5);
    EXPECT_EQ(f.productName(), QStringLiteral("Interior Matt"));
    EXPECT_TRUE(f.hasColor());
    EXPECT_EQ(f.numberOfCans(), 1);
}

TEST_F(FormulaDbFixture, QuantitiesAreScaledToTheSelectedCansBaseQuantity)
{
    Formula f = standard(917, {12, 40});
    ASSERT_EQ(f.canCount(), 2);
    EXPECT_EQ(f.selectedCan(), 1); // the first can is chosen on load
    const FormulaInCan &in = f.inCan();
    EXPECT_EQ(in.base().code, QStringLiteral("IM-P"));
    EXPECT_EQ(in.can().description, QStringLiteral("1 L"));
    EXPECT_EQ(in.baseQuantityCc(), 900.0);
    EXPECT_EQ(f.barcode(), QStringLiteral("111"));
    ASSERT_EQ(in.lineCount(), 2);
    // 10 and 2 cc per litre of base, 0.9 L of base; grams by specific weight 1.2 and 2.0.
    expectLine(in.line(0), "BL", 9.0, 10.8);
    expectLine(in.line(1), "YE", 1.8, 3.6);

    // The second can takes 4500 cc of base, five times the first, so 9 cc becomes 45 cc and the
    // grams grow alike.
    ASSERT_TRUE(f.selectCan(2));
    EXPECT_EQ(f.barcode(), QStringLiteral("222"));
    expectLine(f.inCan().line(0), "BL", 45.0, 54.0);
    EXPECT_EQ(f.canPosition(2), 2);

    EXPECT_FALSE(f.selectCan(0));
    EXPECT_FALSE(f.selectCan(3));
    // A refused number leaves the earlier choice standing.
    EXPECT_EQ(f.selectedCan(), 2);

    // Edits made in one can follow the formula into another, in proportion.
    ASSERT_TRUE(f.addColorant(3, 4.5));
    expectLine(f.inCan().line(2), "KX", 4.5, 4.5);
    // Back from 4500 to 900 cc of base, the 4.5 cc added by hand shrinks to 0.9 cc.
    ASSERT_TRUE(f.selectCan(1));
    expectLine(f.inCan().line(2), "KX", 0.9, 0.9);
    EXPECT_TRUE(f.editInCan().removeLine(0));
    ASSERT_TRUE(f.selectCan(2));
    ASSERT_EQ(f.inCan().lineCount(), 2);
    expectLine(f.inCan().line(0), "YE", 9.0, 18.0);
    EXPECT_FALSE(f.addColorant(99, 1.0));
}

TEST_F(FormulaDbFixture, AdjustmentRaisesOrLowersTheColorantsOnly)
{
    Formula f = standard(917, {12, 40});
    // The value is a percentage: 9 cc x 1.125 = 10.125 cc, and at 1.2 g per cc that is 12.15 g.
    ASSERT_TRUE(f.setAdjustment(12.5));
    expectLine(f.inCan().line(0), "BL", 10.125, 12.15);
    EXPECT_EQ(f.inCan().baseQuantityCc(), 900.0);
    // Counts from the unadjusted 9 cc, giving 4.5; applied on top of the earlier 12.5 percent it
    // would give 5.0625.
    ASSERT_TRUE(f.setAdjustment(-50.0));
    expectLine(f.inCan().line(0), "BL", 4.5, 5.4);
    // The adjustment stays with the formula when the can changes: 45 cc x 0.5 = 22.5 cc.
    ASSERT_TRUE(f.selectCan(2));
    expectLine(f.inCan().line(0), "BL", 22.5, 27.0);
    // Minus 100 percent would leave no colorant at all; it is refused and the earlier value stays.
    EXPECT_FALSE(f.setAdjustment(-100.0));
    EXPECT_EQ(f.adjustment(), -50.0);
    ASSERT_TRUE(f.setAdjustment(0.0));
    expectLine(f.inCan().line(0), "BL", 45.0, 54.0);
}

TEST_F(FormulaDbFixture, ACopyNeverChangesTheOriginal)
{
    const Formula original = standard(917, {12, 40});
    // Every change below goes through the copy, including a line removed through the reference
    // editInCan returns, so data shared between the two would show in the original.
    Formula copy = original;
    copy.selectCan(2);
    copy.setNumberOfCans(3);
    copy.editInCan().removeLine(1);
    copy.addKey(QStringLiteral("Smith"));
    copy.setJobNumber(QStringLiteral("0012-0001-0624"));
    copy.setIdValue(Q_INT64_C(0x7FFF000011112222));
    copy.setAdjustment(10.0);
    copy.setNotes({});

    EXPECT_EQ(original.selectedCan(), 1);
    EXPECT_EQ(original.numberOfCans(), 1);
    EXPECT_EQ(original.inCan().lineCount(), 2);
    EXPECT_DOUBLE_EQ(original.inCan().line(0).cc, 9.0);
    EXPECT_EQ(original.keyCount(), 0);
    EXPECT_EQ(original.jobNumber(), QString());
    EXPECT_EQ(original.idValue(), 0);
    EXPECT_EQ(original.adjustment(), 0.0);
    EXPECT_EQ(original.noteCount(), 2);
    EXPECT_EQ(copy.idValue(), Q_INT64_C(0x7FFF000011112222));
}

TEST_F(FormulaDbFixture, AManualFormulaGetsTheDatabaseCansThenThoseOfItsBase)
{
    Formula f;
    f.prepareManual(connection);
    EXPECT_EQ(f.canCount(), 3);
    EXPECT_EQ(f.selectedCan(), 1);
    // Without a base the quantity comes from the can itself, here 950 cc; the 10 L can has 9500,
    // so 10 cc becomes 100.
    EXPECT_EQ(f.inCan().baseQuantityCc(), 950.0);
    EXPECT_FALSE(f.inCan().hasBase());
    EXPECT_EQ(f.textFieldCount(), 4);
    ASSERT_TRUE(f.addColorant(1, 10.0)); // entered for the 1 L can
    ASSERT_TRUE(f.selectCan(3));          // 10 L: 9500 cc of base
    EXPECT_DOUBLE_EQ(f.inCan().line(0).cc, 100.0);

    // The floor epoxy base is sold in 5 and 10 L only: the 10 L can stays chosen.
    ASSERT_TRUE(f.setBase(connection, 2));
    EXPECT_EQ(f.productName(), QStringLiteral("Floor Epoxy"));
    EXPECT_EQ(f.textField(2), QStringLiteral("Floor Epoxy"));
    EXPECT_EQ(f.canCount(), 2);
    // Compared by id because the position changes: this can was number 3, and now there are only
    // two. Its base quantity falls from 9500 to 9200 cc, which takes the line from 100 to about
    // 96.84 cc.
    EXPECT_EQ(f.inCan().can().id, 3);
    EXPECT_EQ(f.inCan().baseQuantityCc(), 9200.0);
    EXPECT_NEAR(f.inCan().line(0).cc, 100.0 * 9200.0 / 9500.0, 1e-9);
    EXPECT_FALSE(f.setBase(connection, 77));
}

TEST_F(FormulaDbFixture, ResolvingTheSelectionsOfAFormulaFromElsewhere)
{
    Formula external;
    external.setCode(QStringLiteral("X-1"));
    // An id of 0 means it is unknown, so level 1 is found by its code and level 2 by its name. The
    // name is looked up under 13, which gives 50 and not 40.
    external.setSelections({{1, 0, QStringLiteral("FE"), QString()}, {2, 0, QString(), QStringLiteral("ocean blues")}});
    external.setNames({QStringLiteral("from the file")});
    ASSERT_TRUE(connection.resolveSelections(external));
    EXPECT_EQ(external.selection(1).id, 13);
    EXPECT_EQ(external.selection(2).id, 50);
    // The names brought along are replaced by those of the database, followed by the formula's own
    // code.
    EXPECT_EQ(external.names(), (QStringList{QStringLiteral("Floor Epoxy"), QStringLiteral("Ocean Blues"),
                                             QStringLiteral("X-1")}));

    external.setSelections({{1, 12, QString(), QString()}, {2, 50, QString(), QString()}}); // 50 is not under 12
    EXPECT_FALSE(connection.resolveSelections(external));
    // One level that does not fit drops all the selections, including level 1, which was valid.
    EXPECT_EQ(external.selectionCount(), 0);
}

TEST_F(FormulaDbFixture, TheSelfContainedFormRoundTrips)
{
    Formula f = standard(950, {13, 50});
    f.selectCan(2);
    f.setNumberOfCans(2);
    f.setAdjustment(5.0);
    f.addKey(QStringLiteral("Smith"));
    f.setJobNumber(QStringLiteral("0012-0001-0624"));
    // Near this size doubles lie 1024 apart, so the value comes back exact only if it is never
    // stored as a floating-point number.
    f.setIdValue(Q_INT64_C(-9000000000000000001));

    bool ok = false;
    Formula back = Formula::fromBytes(f.toBytes(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.toJson(), f.toJson());
    EXPECT_EQ(back.idValue(), Q_INT64_C(-9000000000000000001));
    EXPECT_EQ(back.inCan().can().id, 3);
    EXPECT_EQ(back.barcode(), QStringLiteral("444"));
    EXPECT_EQ(back.title(), f.title());
    // Read back without a database it has no prices; attached, it prices as before.
    EXPECT_EQ(back.price(0).totalPrice(), 0.0f);
    back.attach(connection);
    EXPECT_EQ(back.price(0).totalPrice(), f.price(0).totalPrice());

    // In turn: broken JSON, valid JSON that is not an object, and an object with a format number
    // that is not accepted.
    for (const QByteArray &bad : {QByteArray("{"), QByteArray("[]"), QByteArray("{\"format\": 99}")}) {
        Formula::fromBytes(bad, &ok);
        EXPECT_FALSE(ok) << bad.constData();
    }
}

// The quantities read straight from the stored form are those of the formula read back
// whole, to the bit: in every can, adjusted, with a line added by hand, and of bad bytes.
TEST_F(FormulaDbFixture, CanQuantitiesOfTheStoredFormAreThoseOfTheFormulaReadBack)
{
    QList<Formula> formulas;
    // 0 keeps the can chosen on load, while 1 and 2 select one explicitly. The adjustment grows
    // along, to 0, 3.3 and 6.6 percent.
    for (int can = 0; can <= 2; ++can) {
        Formula f = standard(950, {13, 50});
        if (can > 0)
            f.selectCan(can);
        f.setAdjustment(can * 3.3);
        formulas << f;
    }
    formulas.last().editInCan().addLine({7, QStringLiteral("X7"), 0.1, 0.2});
    // A formula that was never loaded has to agree as well.
    formulas << Formula();
    for (const Formula &f : formulas) {
        const QByteArray bytes = f.toBytes();
        const Formula whole = Formula::fromBytes(bytes);
        const FormulaInCan &back = whole.inCan();
        const Formula::CanQuantities read = Formula::canQuantitiesFromBytes(bytes);
        // Exact equality is intended: both ways of reading must arrive at the same double, not
        // merely a close one.
        EXPECT_EQ(read.baseQuantityCc, back.baseQuantityCc());
        EXPECT_EQ(read.colorantCc, back.totalCc());
    }
    // Rules out that the comparisons above passed only because both sides were zero.
    EXPECT_GT(Formula::canQuantitiesFromBytes(formulas[1].toBytes()).baseQuantityCc, 0.0);
    // The last one does carry a base quantity, but under a format that is refused, so the result
    // must be 0 and not 5.
    for (const QByteArray &bad : {QByteArray("{"), QByteArray("[]"), QByteArray("{\"format\": 99, \"baseQuantityCc\": 5}")}) {
        EXPECT_EQ(Formula::canQuantitiesFromBytes(bad).baseQuantityCc, 0.0) << bad.constData();
        EXPECT_EQ(Formula::canQuantitiesFromBytes(bad).colorantCc, 0.0) << bad.constData();
    }
}
