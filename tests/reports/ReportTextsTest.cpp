/*
 * Checks the texts ReportTexts makes for the report list and for the detail of one dispense. The
 * detail tests share a record and a list of cans built to fit each other: the record carries the
 * colorant codes inside its serialised formula, the cans carry line numbers and dispensed amounts.
 * Each test then changes its copy or the context to make a part of the text appear or vanish.
 * Dates and numbers follow the default locale, so the fixture fixes it to US English first.
 */
#include "reports/ReportTexts.h"

#include "outside/formula_db/Formula.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class ReportTextsTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ReportTextsTest, LongTitlesGetLineBreaksRoundedHalfToEven)
{
    // The cases fit length / 28 rounded half to even: 14 / 28 = 0.5 gives 0, 42 / 28 = 1.5 gives
    // 2, 70 / 28 = 2.5 gives 2 again, and 71 just passes the half and gives 3.
    const struct
    {
        int length;
        int breaks;
    } cases[] = {{0, 0}, {14, 0}, {15, 1}, {41, 1}, {42, 2}, {69, 2}, {70, 2}, {71, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const QString title(c.length, QLatin1Char('a'));
        EXPECT_EQ(ReportTexts::titleLineBreaks(title), c.breaks);
        // The breaks are added after the title, which itself stays whole.
        EXPECT_EQ(ReportTexts::rowText(title), title + QStringLiteral("\r\n").repeated(c.breaks));
    }
}

ReportRecord fixtureRecord()
{
    Formula formula;
    formula.setCode(QStringLiteral("RAL 5010"));
    formula.setNotes({QStringLiteral("Stir well")});
    // Colorant id, code, cc and grams: the detail prints 12.50 cc or 15.0 g from this line,
    // depending on the unit.
    formula.editInCan().addLine({3, QStringLiteral("KX"), 12.5, 15.0});
    formula.editInCan().addLine({4, QStringLiteral("RN"), 2.0, 2.4});
    ReportRecord r;
    r.id = 1;
    r.title = QStringLiteral("RAL 5010 Gentian blue");
    r.jobNumber = QStringLiteral("0012-0001-0624");
    r.customer = QStringLiteral("Rossi");
    r.operatorName = QStringLiteral("Anna");
    r.date = 45450; // 7 June 2024
    // Three quarters of a day, printed as 18:00:00.
    r.time = 0.75;
    r.formulaBytes = formula.toBytes();
    return r;
}

// Two cans that try the percentage from both sides: 0.001 and 0.0 print nothing, -0.002 keeps its
// sign, and 1.23456 is rounded to 1.235%.
QList<ReportCan> fixtureCans()
{
    ReportLine a;
    a.line = 1;
    a.dispensedCc = 12.5;
    a.dispensedGrams = 15.0;
    a.differencePercent = 0.001; // exactly the limit: not shown
    ReportLine b;
    b.line = 2;
    b.dispensedCc = 1.96;
    b.dispensedGrams = 2.352;
    b.differencePercent = -0.002;
    b.byScale = true;
    ReportCan can1{1, {a, b}};
    // can1 holds its own copies of the lines, so these changes reach only can2.
    a.differencePercent = 1.23456;
    b.differencePercent = 0.0;
    ReportCan can2{2, {a, b}};
    return {can1, can2};
}

TEST_F(ReportTextsTest, DetailTextOfADispenseByteForByte)
{
    ReportTexts::DetailContext context;
    // Without this flag the customer's name is left out, as the next detail test shows.
    context.manageCustomer = true;
    context.tessaroDriver = true;
    context.unit.symbol = QStringLiteral("cc");
    context.unit.decimals = 2;
    const QString expected = QStringLiteral(
        "RAL 5010 Gentian blue\r\n"
        "\r\n"
        "Stir well\r\n"
        "\r\n"
        "Job number: 0012-0001-0624\r\n"
        "Rossi\r\n"
        "6/7/24 18:00:00\r\n"
        "Operators: Anna\r\n"
        "Scale: Yes\r\n"
        "----------------\r\n"
        "Formula\r\n"
        "KX\t12.50 cc\r\n"
        "RN\t2.00 cc\r\n"
        "----------------\r\n"
        "Can no 1\r\n"
        "KX\t12.50 cc\r\n"
        "RN\t1.96 cc\t-0.002%\r\n"
        "----------------\r\n"
        "Can no 2\r\n"
        "KX\t12.50 cc\t1.235%\r\n"
        "RN\t1.96 cc\r\n"
        "----------------\r\n");
    EXPECT_EQ(ReportTexts::BuildReportDetail(fixtureRecord(), fixtureCans(), context), expected);
}

TEST_F(ReportTextsTest, DetailLeavesOutWhatTheStationDoesNotUse)
{
    ReportRecord r = fixtureRecord();
    r.jobNumber.clear();
    r.operatorName.clear();
    ReportTexts::DetailContext context; // no customers, no login, another machine
    context.unit.symbol = QStringLiteral("g");
    context.unit.isWeight = true;
    context.unit.decimals = 1;
    // With no cans given, the amounts can only come from the formula stored in the record.
    const QString text = ReportTexts::BuildReportDetail(r, {}, context);
    EXPECT_FALSE(text.contains(QStringLiteral("Job number")));
    EXPECT_FALSE(text.contains(QStringLiteral("Rossi")));
    EXPECT_FALSE(text.contains(QStringLiteral("Operators")));
    EXPECT_FALSE(text.contains(QStringLiteral("Scale")));
    EXPECT_TRUE(text.contains(QStringLiteral("KX\t15.0 g\r\n"))) << "a weight unit shows the grams";

    // The operators line appears when the record has a name or when login is in use; with login
    // and no name it is printed empty.
    context.operatorLogin = true;
    EXPECT_TRUE(ReportTexts::BuildReportDetail(r, {}, context).contains(QStringLiteral("\r\nOperators: \r\n")));
}

// A dose stopped short: its cans cell and its detail say how many cans were completed.
TEST_F(ReportTextsTest, StoppedDispenseIsMarkedInTheListAndTheDetail)
{
    const struct
    {
        int ordered;
        int complete;
        const char *cell;
    } cases[] = {{3, 3, "3"}, {1, 1, "1"}, {3, 0, "0 of 3, stopped"}, {2, 1, "1 of 2, stopped"}};
    for (const auto &c : cases)
        EXPECT_EQ(ReportTexts::cansText(c.ordered, c.complete), QString::fromLatin1(c.cell)) << c.ordered << c.complete;

    ReportRecord r = fixtureRecord();
    r.numberOfCans = 3;
    // One can recorded out of three ordered: the can counts as complete because none of its lines
    // is marked as left undosed.
    QList<ReportCan> cans = fixtureCans().mid(0, 1);
    ReportTexts::DetailContext context;
    const QString stopped = QStringLiteral("Stopped: 1 of 3 cans dispensed completely\r\n");
    EXPECT_TRUE(ReportTexts::BuildReportDetail(r, cans, context).contains(stopped));
    // One undosed line is enough to make its can incomplete, so the count falls from 1 to 0.
    cans.first().lines.first().leftUndosed = true;
    EXPECT_TRUE(ReportTexts::BuildReportDetail(r, cans, context).contains(QStringLiteral("Stopped: 0 of 3")));
    // Recorded without cans (a formula without colorant lines): nothing to say.
    EXPECT_FALSE(ReportTexts::BuildReportDetail(r, {}, context).contains(QStringLiteral("Stopped")));
    // One can ordered and one completed: the dispense is whole and gets no mark.
    r.numberOfCans = 1;
    EXPECT_FALSE(ReportTexts::BuildReportDetail(r, fixtureCans().mid(0, 1), context).contains(QStringLiteral("Stopped")));
}

} // namespace
