/*
 * Checks the text that buildPosData makes for an outside label program, and the run in which
 * Class_Label writes that text to a file and starts the program. Each entry is a token, a
 * semicolon and a value, ended by CRLF, and the fixture's helpers take the text apart again.
 * Numbers and dates follow QLocale's default, which the whole process shares, so a test sets it
 * before it builds the text. The price tokens depend on the price sheet kind, which must also be
 * set before the call.
 */
#include "LabelFixture.h"

#include "labels/LabelPrintBackend.h"
#include "labels/PosDataFile.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace {

class PosData : public LabelFixture
{
protected:
    // Keeps what stands before the first semicolon of a line, so "%JobNumber%;J-77" gives
    // "%JobNumber%". A line without a semicolon is kept whole: the second line of a value with a
    // break would show up as a token of its own.
    QStringList tokens(const QString &text)
    {
        QStringList out;
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << line.section(QLatin1Char(';'), 0, 0);
        return out;
    }
    // Returns everything after the first semicolon, later semicolons included, from the first line
    // that carries the token. Of a value spread over several lines it sees only the first, so the
    // note with a break is looked up in the whole text instead.
    QString value(const QString &text, const QString &token)
    {
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            if (line.startsWith(token + QLatin1Char(';')))
                return line.mid(token.size() + 1);
        }
        // Lets a test tell a token that is absent from one written with an empty value.
        return QStringLiteral("<missing>");
    }
};

// Entries that stand before the prices for every kind tested. The lists are compared whole, so a
// token that is added, dropped or moved in the text must change here at the same place.
const QStringList Head = {
    QStringLiteral("%BaseCode%"), QStringLiteral("%BaseDescription%"), QStringLiteral("%CanCode%"),
    QStringLiteral("%SelectionLevel1Code%"), QStringLiteral("%SelectionLevel1Description%"),
    QStringLiteral("%SelectionLevel2Code%"), QStringLiteral("%SelectionLevel2Description%"),
    QStringLiteral("%SelectionLevel3Code%"), QStringLiteral("%SelectionLevel3Description%"),
    QStringLiteral("%SelectionLevel4Code%"), QStringLiteral("%SelectionLevel4Description%"),
    QStringLiteral("%FormulaKey1%"), QStringLiteral("%FormulaKey2%"), QStringLiteral("%FormulaKey3%"),
    QStringLiteral("%FormulaKey4%"), QStringLiteral("%FormulaKey5%"), QStringLiteral("%FormulaKey6%"),
    QStringLiteral("%FormulaKey7%"), QStringLiteral("%FormulaKey8%"), QStringLiteral("%FormulaKey9%"),
    QStringLiteral("%FormulaKey10%"), QStringLiteral("%FormulaNote1%"), QStringLiteral("%FormulaNote2%"),
    QStringLiteral("%FormulaNote3%"), QStringLiteral("%FormulaNote4%"), QStringLiteral("%ColorantBand%"),
};
const QStringList Tail = {
    QStringLiteral("%VATPerc%"), QStringLiteral("%ShortDate%"), QStringLiteral("%LongDate%"),
    QStringLiteral("%ShortTime%"), QStringLiteral("%LongTime%"), QStringLiteral("%JobNumber%"),
    QStringLiteral("%BaseBarCode%"), QStringLiteral("%StoreNumber%"), QStringLiteral("%StoreName%"),
    QStringLiteral("%StoreLocation%"), QStringLiteral("%StoreAdditionalInfo1%"),
    QStringLiteral("%StoreAdditionalInfo2%"), QStringLiteral("%StoreAdditionalInfo3%"),
    QStringLiteral("%StoreAdditionalInfo4%"), QStringLiteral("%StoreAdditionalInfo5%"),
    QStringLiteral("%DatabaseName%"), QStringLiteral("%DatabaseVersion%"), QStringLiteral("%FormulaPercentage%"),
};

TEST_F(PosData, TokensInOrderForEachPriceSheetKind)
{
    QLocale::setDefault(QLocale::c());
    const Formula formula = firstFormula();
    // Kind 0 puts three price tokens between Head and Tail, kind 1 puts sixteen, costs before
    // prices, and kind 2 puts none, so %ColorantBand% is followed directly by %VATPerc%.
    const struct
    {
        int kind;
        QStringList prices;
    } cases[] = {
        {0, {QStringLiteral("%BasePrice%"), QStringLiteral("%ColorantsPrice%"), QStringLiteral("%TotalPrice%")}},
        {1, {QStringLiteral("%BaseCost%"), QStringLiteral("%ColorantsCost%"), QStringLiteral("%HardenerCost%"),
             QStringLiteral("%HardenerCostLabel%"), QStringLiteral("%SubTotalCost%"), QStringLiteral("%TaxesCost%"),
             QStringLiteral("%TotalCost%"), QStringLiteral("%TotalRoundedCost%"), QStringLiteral("%BasePrice%"),
             QStringLiteral("%ColorantsPrice%"), QStringLiteral("%HardenerPrice%"),
             QStringLiteral("%HardenerPriceLabel%"), QStringLiteral("%SubTotalPrice%"), QStringLiteral("%TaxesPrice%"),
             QStringLiteral("%TotalPrice%"), QStringLiteral("%TotalRoundedPrice%")}},
        {2, {}},
    };
    for (const auto &c : cases) {
        app.dbSettings->setPriceSheetKind(c.kind);
        const QString text = buildPosData(formula, context());
        // tokens() skips empty pieces, so the list comparison alone would not notice a missing
        // line end after the last entry.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_EQ(tokens(text), Head + c.prices + Tail) << "kind " << c.kind;
    }
}

TEST_F(PosData, ValuesOfTheFormulaAndTheStation)
{
    QLocale::setDefault(QLocale::c());
    Formula formula = firstFormula();
    formula.setNotes({QStringLiteral("line one\r\nline two")});
    ASSERT_TRUE(formula.setAdjustment(7.5));
    app.dbSettings->setPriceSheetKind(1);
    const QString text = buildPosData(formula, context());
    // Level 2 must be the last one filled, or the checks on levels 2 and 3 below would not show
    // the change from a filled level to an empty one.
    ASSERT_EQ(formula.selectionCount(), 2);
    EXPECT_EQ(value(text, QStringLiteral("%SelectionLevel2Code%")), formula.selection(2).code);
    EXPECT_EQ(value(text, QStringLiteral("%SelectionLevel2Description%")), formula.selection(2).description);
    // An unused level still has its line, with nothing after the semicolon; a dropped line would
    // give "<missing>" and fail.
    EXPECT_EQ(value(text, QStringLiteral("%SelectionLevel3Code%")), QString());
    EXPECT_EQ(value(text, QStringLiteral("%CanCode%")), formula.inCan().can().code);
    // A note with a line break spreads over two lines of the file, unchanged.
    EXPECT_TRUE(text.contains(QStringLiteral("%FormulaNote1%;line one\r\nline two\r\n%FormulaNote2%;\r\n")));
    // The label is compared only when the fixture's formula has no hardener price; with one, this
    // check is passed over.
    if (formula.price(2).hardenerPrice() <= 0)
        EXPECT_EQ(value(text, QStringLiteral("%HardenerPriceLabel%")), QStringLiteral("No hardener used"));
    EXPECT_EQ(value(text, QStringLiteral("%ShortDate%")), QLocale::c().toString(QDate(2024, 6, 14), QLocale::ShortFormat));
    EXPECT_EQ(value(text, QStringLiteral("%JobNumber%")), QStringLiteral("J-77"));
    EXPECT_EQ(value(text, QStringLiteral("%StoreAdditionalInfo5%")), QStringLiteral("info 5"));
    EXPECT_EQ(value(text, QStringLiteral("%DatabaseVersion%")), app.db->databaseInfo().versionText());
    EXPECT_EQ(value(text, QStringLiteral("%FormulaPercentage%")), QStringLiteral("7.5"));
}

// Another program reads the amounts back: grouping or a rounded figure would change them.
TEST_F(PosData, AmountsKeepEveryDigitWithoutGroupingInAnyLocale)
{
    // A default-constructed QLocale copies the current default, which the last line puts back. The
    // one ASSERT comes before the first setDefault, so leaving early changes nothing.
    const QLocale saved;
    Formula formula = firstFormula();
    app.dbSettings->setPriceSheetKind(1);
    // Five digits before the decimal mark make grouping visible: it would give "12,345.67" in the
    // US locale and "12.345,67" in the German one.
    app.dbSettings->setVatPercent(12345.67);
    app.dbSettings->setCustomCurrency(true);
    app.dbSettings->setCurrencyFactor(1000.0); // amounts in the thousands
    const FormulaPrice price = formula.price(2);
    const QList<QPair<QString, float>> amounts = {
        {QStringLiteral("%BaseCost%"), price.baseCost()},       {QStringLiteral("%TotalCost%"), price.totalCost()},
        {QStringLiteral("%BasePrice%"), price.basePrice()},     {QStringLiteral("%TotalPrice%"), price.totalPrice()},
        {QStringLiteral("%TaxesPrice%"), price.gstPrice()},
    };
    // Below 1000 there is nothing to group, and the separator check would pass without proving
    // anything.
    ASSERT_GE(price.totalPrice(), 1000.0f);
    const struct
    {
        QLocale locale;
        QString vat;
    } cases[] = {
        {QLocale::c(), QStringLiteral("12345.67")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("12345.67")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("12345,67")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const QString text = buildPosData(formula, context());
        EXPECT_EQ(value(text, QStringLiteral("%VATPerc%")), c.vat);
        for (const auto &[token, amount] : amounts) {
            const QString written = value(text, token);
            EXPECT_FALSE(written.contains(c.locale.groupSeparator())) << token.toStdString() << " " << written.toStdString();
            bool ok = false;
            // Every digit a single-precision amount holds (7 significant ones) comes back.
            EXPECT_NEAR(c.locale.toDouble(written, &ok), amount, std::abs(amount) * 1e-6)
                << token.toStdString() << " " << written.toStdString();
            EXPECT_TRUE(ok);
        }
    }
    QLocale::setDefault(saved);
}

TEST_F(PosData, TemplatePrintingWritesTheFileAndStartsThePrinterWithItsArguments)
{
    const QString rtf = layoutFolder() + QStringLiteral("RtfLayout/");
    QDir().mkpath(rtf);
    TestFiles::write(rtf + QStringLiteral("oPOSPrintLabelFromRtf.exe"), "x");
    TestFiles::write(rtf + QStringLiteral("StandardLayout.rtf"), "{\\rtf1}");
    writeLayout({{"DejaVu Sans", 10, {{19, ""}}}});
    QString program;
    QStringList arguments;
    // Takes the place of the real process start: it notes the call and reports success, so the
    // one-byte program file written above is never run.
    LabelProcess::setStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    });
    Class_Label label(context());
    EXPECT_TRUE(label.UseRTFForStandard);
    EXPECT_FALSE(label.UseRTFForCustom);
    // With true, LoadFormula prints as part of the call, so the program and its arguments are
    // already recorded when it returns.
    ASSERT_TRUE(label.LoadFormula(firstFormula(), true));
    // The starter refers to local variables of this test, so it is dropped once they are filled.
    LabelProcess::setStarter({});
    EXPECT_TRUE(label.UseRTF);
    EXPECT_EQ(program, rtf + QStringLiteral("oPOSPrintLabelFromRtf.exe"));
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-d"), QStringLiteral("Mixora_POS"), QStringLiteral("-m"),
                                      rtf + QStringLiteral("StandardLayout.rtf"), QStringLiteral("-p"),
                                      rtf + QStringLiteral("POSData.txt")}));
    // The file sits beside the template, at the path passed after "-p". Checking its first token
    // is enough here, as the order of the rest is tested above.
    QFile data(rtf + QStringLiteral("POSData.txt"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_TRUE(data.readAll().startsWith("%BaseCode%;"));
}

} // namespace
