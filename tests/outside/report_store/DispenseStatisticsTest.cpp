#include "outside/report_store/ReportStore.h"
#include "reports/DispenseStatistics.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate Epoch(1899, 12, 30);

// A dispense on that day of cans cans, each with 500 cc of paint made of one colorant line.
ReportHeader dispense(const QDate &day, int cans, qint32 colorantId, double cc)
{
    ReportHeader h;
    h.formula.editInCan().addLine({colorantId, QString(), 500.0, 500.0});
    h.formula.setNumberOfCans(cans);
    h.date = qint32(Epoch.daysTo(day));
    for (int c = 1; c <= cans; ++c) {
        ReportLine line;
        line.can = c;
        line.line = 1;
        line.colorantId = colorantId;
        line.dispensedCc = cc;
        h.cans << ReportCan{c, {line}};
    }
    return h;
}

} // namespace

// Three dispenses over two weeks of June: counted per day, per week (from Monday) and per
// month, empty periods included, colorants summed over the span, most used first.
TEST(DispenseStatistics, CountsDispensesLitresAndColorantsPerPeriod)
{
    QTemporaryDir dir;
    ReportStore store;
    ASSERT_TRUE(store.open(dir.path()));
    FormulaDb::Colorant white{3, QStringLiteral("W1"), QString(), 0, 1.0, {}};
    FormulaDb::Colorant black{4, QStringLiteral("K1"), QString(), 0, 1.0, {}};
    ASSERT_TRUE(store.storeReferenceLists(QStringLiteral("DEMO"), {white, black}, {}));
    for (ReportHeader h : {dispense(QDate(2024, 6, 10), 2, 3, 1.5), dispense(QDate(2024, 6, 12), 1, 4, 10.0),
                           dispense(QDate(2024, 6, 17), 1, 3, 2.0), dispense(QDate(2024, 7, 1), 1, 3, 99.0)})
        ASSERT_TRUE(store.save(h));

    using DispenseStatistics::Period;
    const DispenseStatistics::Summary days =
        DispenseStatistics::compute(store, QDate(2024, 6, 10), QDate(2024, 6, 17), Period::Day);
    ASSERT_EQ(days.buckets.size(), 8);
    EXPECT_EQ(days.buckets[0].dispenses, 1);
    EXPECT_EQ(days.buckets[0].cans, 2);
    EXPECT_DOUBLE_EQ(days.buckets[0].litres, 1.0);
    EXPECT_EQ(days.buckets[1].dispenses, 0);
    EXPECT_EQ(days.dispenses, 3);
    EXPECT_DOUBLE_EQ(days.litres, 2.0);
    ASSERT_EQ(days.colorants.size(), 2);
    EXPECT_EQ(days.colorants[0].code, QStringLiteral("K1"));
    EXPECT_DOUBLE_EQ(days.colorants[0].cc, 10.0);
    EXPECT_EQ(days.colorants[1].code, QStringLiteral("W1"));
    EXPECT_DOUBLE_EQ(days.colorants[1].cc, 5.0); // 2 cans x 1.5 + 2

    const DispenseStatistics::Summary weeks =
        DispenseStatistics::compute(store, QDate(2024, 6, 12), QDate(2024, 6, 30), Period::Week);
    ASSERT_EQ(weeks.buckets.size(), 3);
    EXPECT_EQ(weeks.buckets[0].start, QDate(2024, 6, 10));
    EXPECT_EQ(weeks.buckets[0].dispenses, 1); // the 10th lies before the span
    EXPECT_EQ(weeks.buckets[1].dispenses, 1);
    EXPECT_EQ(weeks.buckets[2].dispenses, 0);

    const DispenseStatistics::Summary months =
        DispenseStatistics::compute(store, QDate(2024, 6, 1), QDate(2024, 7, 31), Period::Month);
    ASSERT_EQ(months.buckets.size(), 2);
    EXPECT_EQ(months.buckets[0].dispenses, 3);
    EXPECT_EQ(months.buckets[1].dispenses, 1);

    EXPECT_TRUE(DispenseStatistics::compute(store, QDate(2024, 6, 17), QDate(2024, 6, 10), Period::Day).buckets.isEmpty());
}
