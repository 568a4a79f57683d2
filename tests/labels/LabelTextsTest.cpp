/*
 * Checks the texts that label items hold once a formula, the settings, a dispense report or the
 * rules answer has filled them. A test writes a layout first, since loading a formula reads it,
 * and then compares PrintText with the value taken from the formula, the database or the
 * configuration. The default locale and the rules evaluator are shared by the whole process, so
 * tests that depend on them set them before loading. Rows and items of a label are counted from 1,
 * while the lists of texts collected here start at 0.
 */
#include "LabelFixture.h"

#include "labels/LabelFormat.h"
#include "outside/driver/DriverReport.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>

namespace {

class LabelTexts : public LabelFixture
{
protected:
    // Loads the formula into a one-row layout of the given items and answers their texts.
    QStringList texts(const Formula &formula, Items items, const char *font = "DejaVu Sans")
    {
        // The layout must be written before the label loads the formula. Each call writes it
        // again, so a test may call this in a loop with other items.
        writeLayout({{font, 10, items}});
        Class_Label label(context());
        EXPECT_TRUE(label.LoadFormula(formula, false));
        QStringList out;
        // If the layout did not load as exactly one row the list stays empty. Callers then fail on
        // the size or read an empty string through value(), not past the end.
        if (label.Count() == 1) {
            for (const LabelInfo &info : label.Item(1).infos)
                out << info.PrintText;
        }
        return out;
    }
};

TEST_F(LabelTexts, EachKindTakesItsTextFromFormulaDatabaseAndSettings)
{
    // setDefault acts on the whole process, so the test sets the locale it needs and does not rely
    // on what an earlier test left behind.
    QLocale::setDefault(QLocale::c());
    Formula formula = firstFormula();
    // The second note is two spaces. Asked for by number, {6, "2"}, it prints as it stands; {6,
    // "0"} joins the notes and skips it, and {6, "5"} lies beyond the three notes and prints
    // nothing.
    formula.setNotes({QStringLiteral("first"), QStringLiteral("  "), QStringLiteral("third")});
    // Field 1 of kind 2 is compared with selection(2), so the formula needs at least two
    // selections.
    ASSERT_GE(formula.selectionCount(), 2);
    ASSERT_TRUE(formula.inCan().hasCan());
    const FormulaPrice price = formula.price(2);
    const FormulaDb::DatabaseInfo info = app.db->databaseInfo();

    // The position in this list is the index into t below: {2, "1"} is t[0], {6, "0"} is t[4] and
    // the closing plain text is t[21]. An item added in the middle shifts every later expectation.
    const QStringList t = texts(formula, {{2, "1"}, {2, "2"}, {2, "9"}, {6, "2"}, {6, "0"}, {6, "5"}, {8, ""},
                                          {10, ""}, {11, ""}, {12, ""}, {14, ""}, {18, ""}, {19, ""}, {23, ""},
                                          {24, ""}, {25, ""}, {29, ""}, {5, ""}, {15, ""}, {16, ""}, {30, ""}, {0, "plain"}});
    ASSERT_EQ(t.size(), 22);
    // Fields are the levels below the first, as the layout editor lists them: the
    // collection, then the colour itself (it printed the collection).
    EXPECT_EQ(t[0], formula.selection(2).text());
    EXPECT_EQ(t[1], formula.code() + QLatin1Char(' ') + formula.description());
    EXPECT_EQ(t[2], QString()); // no such field
    EXPECT_EQ(t[3], QStringLiteral("  "));
    EXPECT_EQ(t[4], QStringLiteral("firstthird")); // blank notes left out, nothing between
    EXPECT_EQ(t[5], QString());
    EXPECT_EQ(t[6], formula.inCan().can().code);
    EXPECT_EQ(t[7], formula.inCan().base().description);
    EXPECT_EQ(t[8], info.name);
    EXPECT_EQ(t[9], info.versionText());
    EXPECT_EQ(t[10], formula.barcode());
    EXPECT_EQ(t[11], QStringLiteral("J-77"));
    EXPECT_EQ(t[12], QStringLiteral("1234"));
    EXPECT_EQ(t[13], QStringLiteral("Paint Corner"));
    EXPECT_EQ(t[14], QStringLiteral("Harbour Road 5"));
    EXPECT_EQ(t[15], QStringLiteral("info 1"));
    EXPECT_EQ(t[16], QStringLiteral("info 5"));
    // The expected prices go through the same format call, so these three lines check which amount
    // an item takes, not how money is written.
    EXPECT_EQ(t[17], price.format(price.totalPrice()));
    EXPECT_EQ(t[18], price.format(price.colorantPrice()));
    EXPECT_EQ(t[19], price.format(price.basePrice()));
    EXPECT_EQ(t[20], QString()); // filled from a dispense report only
    EXPECT_EQ(t[21], QString()); // plain text is taken when drawn
}

// What a label needs to say whose paint it is: the colour by the database's own fields (a
// standard formula has no custom keys, and printed nothing), the can as sold, the customer.
TEST_F(LabelTexts, StandardFieldsCanSizeAndCustomerPrint)
{
    const Formula formula = firstFormula();
    // With no keys of its own the formula makes kind 3 fall back on the database's text fields.
    // Field 4 is read below, hence the minimum of four.
    ASSERT_EQ(formula.keyCount(), 0);
    ASSERT_GE(formula.textFieldCount(), 4);
    // The blanks around the name are there to show that the label trims it.
    app.config->CurrentCustomer = QStringLiteral("  Rossi Decorators ");
    const QStringList t = texts(formula, {{3, "1"}, {3, "4"}, {3, "9"}, {32, ""}, {33, ""}, {8, ""}});
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0], formula.code());        // "Colour code" of the demo database
    EXPECT_EQ(t[1], formula.description()); // "Colour name"
    EXPECT_EQ(t[2], QString());
    EXPECT_EQ(t[3], formula.inCan().can().description);
    EXPECT_EQ(t[4], QStringLiteral("Rossi Decorators"));
    EXPECT_EQ(t[5], formula.inCan().can().code) << "the pail code stays the can's code";

    // The copy turns custom and gets a single key. Kind 3 with value 1 now prints that key, and
    // value 2 prints nothing, although the same formula has standard fields to offer.
    Formula custom = formula;
    custom.setCustom(true);
    custom.addKey(QStringLiteral("Bianchi Srl"));
    // A custom formula is loaded from the custom layout, so the items have to be written under
    // that file name.
    writeLayout({{"DejaVu Sans", 10, {{3, "1"}, {3, "2"}}}}, 10, 20, QStringLiteral("CustomLabel.INI"));
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(custom, false));
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QStringLiteral("Bianchi Srl"));
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QString()) << "a custom formula prints its own keys only";
}

TEST_F(LabelTexts, FormulaLinesInTheColorantUnit)
{
    QLocale::setDefault(QLocale::c());
    Formula formula = firstFormula();
    formula.editInCan().clearLines();
    // The two amounts of a line differ on purpose: the expected text holds 1.5 and not 2.0, which
    // shows the item printing the first of them.
    formula.editInCan().addLine({1, QStringLiteral("K1"), 1.5, 2.0});
    formula.editInCan().addLine({2, QStringLiteral("W2"), 10.0, 12.25});
    const FormulaDb::Unit unit = app.dbSettings->unit(app.config->UnitIDComponents);
    const QString sym = unit.symbol.isEmpty() ? QString() : QStringLiteral(" ") + unit.symbol;
    // The expected texts use the amounts unconverted. That holds only for a volume unit with
    // factor 1, so a changed default unit stops the test here and not at a puzzling text mismatch.
    ASSERT_FALSE(unit.isWeight);
    ASSERT_EQ(unit.factor, 1.0);
    const QStringList t = texts(formula, {{9, ""}, {22, ""}});
    const QString q1 = QString::number(1.5, 'f', unit.decimals) + sym;
    const QString q2 = QString::number(10.0, 'f', unit.decimals) + sym;
    // Kind 9 puts each colorant on its own line with a blank after the colon; kind 22 keeps them
    // on one line, parted by a blank and with none after the colon.
    EXPECT_EQ(t.value(0), QStringLiteral("K1: ") + q1 + QStringLiteral("\r\nW2: ") + q2);
    EXPECT_EQ(t.value(1), QStringLiteral("K1:") + q1 + QStringLiteral(" W2:") + q2);
}

TEST_F(LabelTexts, FormulaPercentageSignAndLocale)
{
    QLocale::setDefault(QLocale::c());
    Formula formula = firstFormula();
    const struct
    {
        // A positive percentage carries its sign, a negative one has it from the number, and zero
        // leaves the item empty instead of printing 0%.
        double adjustment;
        const char *expected;
    } cases[] = {{12.5, "+12.5%"}, {-5, "-5%"}, {0, ""}};
    for (const auto &c : cases) {
        ASSERT_TRUE(formula.setAdjustment(c.adjustment));
        EXPECT_EQ(texts(formula, {{21, ""}}).value(0), QString::fromUtf8(c.expected)) << c.adjustment;
    }
}

TEST_F(LabelTexts, BarcodeFontRowsFrameComputedTextsOnly)
{
    // In a row with this font the store number 1234 is framed to *1234*, the start and stop marks
    // of Code 39.
    writeLayout({{"IDAutomationHC39M", 12, {{19, ""}, {1, ""}, {17, ""}, {18, ""}}}});
    // Kind 18 prints the job number. It is cleared before loading so that the item is empty and
    // would show up as ** if empty texts were framed too.
    app.config->JobNumber.clear();
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QStringLiteral("*1234*"));
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QString()); // the date comes when drawn, unframed
    EXPECT_EQ(label.Item(1).Info(4).PrintText, QString()); // empty texts are not framed
}

TEST_F(LabelTexts, CustomFormulasUseTheCustomLayout)
{
    // Both layouts exist and differ: only the custom one has a second item, so reading Info(2)
    // also proves which file was used.
    writeLayout({{"DejaVu Sans", 10, {{19, ""}}}});
    writeLayout({{"DejaVu Sans", 10, {{23, ""}, {3, "1"}}}}, 10, 20, QStringLiteral("CustomLabel.INI"));
    Formula formula = firstFormula();
    formula.setCustom(true);
    formula.addKey(QStringLiteral("KEY-A"));
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(formula, false));
    EXPECT_EQ(label.FileName, QStringLiteral("CustomLabel.INI"));
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QStringLiteral("KEY-A"));

    app.config->LayoutNameCustom = QStringLiteral("Nowhere.INI"); // missing: an empty layout, still true
    Class_Label empty(context());
    EXPECT_TRUE(empty.LoadFormula(formula, false));
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(LabelTexts, DispenseReportFillsAndClearsReportItems)
{
    QLocale::setDefault(QLocale::c());
    writeLayout({{"DejaVu Sans", 10, {{30, ""}, {31, ""}, {19, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));

    DriverReport report;
    DriverReportCan can1;
    DriverReportLine line;
    line.cComponent.Code = QStringLiteral("K1");
    line.QuantityCC = 1.5;
    can1.append(line);
    line.cComponent.Code = QStringLiteral("W2");
    line.QuantityCC = 2;
    can1.append(line);
    report.append(can1);

    // Cans are counted from 1 and the report holds one, so 2 is out of range.
    label.LoadReportOnLabel(report, 2); // no second can: nothing changes
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QString());

    const FormulaDb::Unit unit = app.dbSettings->unit(app.config->UnitIDComponents);
    const QString sym = unit.symbol.isEmpty() ? QString() : QStringLiteral(" ") + unit.symbol;
    const QString q1 = QString::number(1.5, 'f', unit.decimals) + sym;
    const QString q2 = QString::number(2.0, 'f', unit.decimals) + sym;
    label.LoadReportOnLabel(report, 1);
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QStringLiteral("K1: ") + q1 + QStringLiteral("\r\nW2: ") + q2);
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QStringLiteral("K1:") + q1 + QStringLiteral(" W2:") + q2);
    // Only the two report items are emptied; the store number, filled when the formula was loaded,
    // must survive.
    label.RemoveReportsInformation();
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QString());
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QString());
    EXPECT_EQ(label.Item(1).Info(3).PrintText, QStringLiteral("1234"));
}

TEST_F(LabelTexts, SensitiveGroupComesFromTheRulesAnswer)
{
    QLocale::setDefault(QLocale::c());
    Formula formula = firstFormula();
    formula.editInCan().clearLines();
    formula.editInCan().addLine({7, QStringLiteral("K1"), 1.5, 2.25});
    QString asked;
    // The evaluator stays installed for the whole process and this one captures a local by
    // reference. It has to be replaced before the test returns, or a later load would write to a
    // variable that is gone.
    LabelRules::setEvaluator([&](const QString &, const QString &query, QString *group) {
        asked = query;
        *group = QStringLiteral("GROUP B");
        return true;
    });
    EXPECT_EQ(texts(formula, {{20, ""}}).value(0), QStringLiteral("GROUP B"));
    // The line {7, K1, 1.5, 2.25} becomes id 7, a semicolon, both amounts joined by @, and a
    // closing semicolon. The colorant code is not part of the query.
    EXPECT_EQ(asked, QStringLiteral("7;1.5@2.25;"));
    // An evaluator that answers false means no group, and the item prints empty.
    LabelRules::setEvaluator([](const QString &, const QString &, QString *) { return false; });
    EXPECT_EQ(texts(formula, {{20, ""}}).value(0), QString());
    LabelRules::setEvaluator({});
}

// The rules engine reads the query back with "." or "," as decimal separator: a grouped
// 1234 would come back as 1.234.
TEST_F(LabelTexts, SensitiveQueryNumbersReadBackUnderAGroupingLocale)
{
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale saved;
    Formula formula = firstFormula();
    formula.editInCan().clearLines();
    formula.editInCan().addLine({7, QStringLiteral("K1"), 1234.0, 1500.25});
    const struct
    {
        QLocale locale;
        QString query;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("7;1234@1500.25;")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("7;1234@1500,25;")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const QString query = sensitiveColorantQuery(formula);
        EXPECT_EQ(query, c.query);
        // Section 1 is the part between the first and second semicolon: 7;1234@1500,25; gives
        // 1234@1500,25, which splits into the two amounts.
        const QStringList amounts = query.section(QLatin1Char(';'), 1, 1).split(QLatin1Char('@'));
        EXPECT_DOUBLE_EQ(TextUtil::toDouble(amounts.value(0)), 1234.0);
        EXPECT_DOUBLE_EQ(TextUtil::toDouble(amounts.value(1)), 1500.25);
    }
    QLocale::setDefault(saved);
}

} // namespace
