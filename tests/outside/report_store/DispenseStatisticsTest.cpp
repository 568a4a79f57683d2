/*
 * Checks the figures that compute derives from a report store: dispenses, cans, litres and
 * colorant use, grouped into buckets by day, week or month. The first two tests save a few
 * dispenses in a file store and compare with figures worked out by hand. The parameterized test
 * saves 1300 and compares with plainFigures, a second reckoning that reads the records one by one,
 * on the file and on the shop server. Dispenses must be saved before compute is called, since it
 * reads the store and not the headers.
 */
#include "support/TestReportStore.h"
#include "support/TestShopServer.h"

#include "outside/report_store/ReportStore.h"
#include "reports/DispenseStatistics.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Day numbers in the store count from this date: 10 June 2024 is saved as 45453.
const QDate Epoch(1899, 12, 30);

// A dispense on that day of cans cans, each with 500 cc of paint made of one colorant line.
ReportHeader dispense(const QDate &day, int cans, qint32 colorantId, double cc)
{
    ReportHeader h;
    // The 500 cc stand in the formula and cc in the can's line, and they feed different figures:
    // for complete cans, litres follow the formula and colorant use follows the line. Two cans
    // with cc 1.5 give 1.0 litre of paint and 3 cc of colorant.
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

// Three cans ordered and STOP in the first, which received 2 cc of its colorant and not its
// second: the day counts no can and only the colorant poured, as the machine poured it.
TEST(DispenseStatistics, StoppedDispenseCountsWhatWasPoured)
{
    QTemporaryDir dir;
    ReportStore store;
    ASSERT_TRUE(store.open(dir.path()));
    const QDate day(2024, 6, 10);
    ReportHeader complete = dispense(day, 1, 3, 1.5);
    ReportHeader stopped = dispense(day, 3, 3, 2.0);
    // The formula still orders three cans while the can records end at the first.
    stopped.cans = stopped.cans.mid(0, 1);
    ReportLine undosed;
    undosed.can = 1;
    undosed.line = 2;
    undosed.colorantId = 4;
    undosed.requiredCc = 7.0;
    // The can has a record, yet a line left undosed keeps it from counting as complete.
    undosed.toDose = undosed.leftUndosed = true;
    stopped.cans.first().lines << undosed;
    ASSERT_TRUE(store.save(complete));
    ASSERT_TRUE(store.save(stopped));

    const DispenseStatistics::Summary figures =
        DispenseStatistics::compute(store, day, day, DispenseStatistics::Period::Day);
    ASSERT_EQ(figures.buckets.size(), 1);
    EXPECT_EQ(figures.buckets[0].dispenses, 2);
    EXPECT_EQ(figures.buckets[0].cans, 1);
    // The complete can adds its formula's 500 cc, the stopped one just the 2 cc that were poured;
    // the 7 cc required but undosed add nothing.
    EXPECT_DOUBLE_EQ(figures.litres, 0.5 + 0.002);
    // Save fills in the ids, so they can be used as keys here. A dispense without a complete can
    // is listed with 0, not left out.
    EXPECT_EQ(store.completeCans(QList<qint64>{complete.id, stopped.id}),
              (QHash<qint64, int>{{complete.id, 1}, {stopped.id, 0}}));
    EXPECT_EQ(ReportStore::completeCans(stopped.cans), 0);
}

// Three dispenses over two weeks of June: counted per day, per week (from Monday) and per
// month, empty periods included, colorants summed over the span, most used first.
TEST(DispenseStatistics, CountsDispensesLitresAndColorantsPerPeriod)
{
    QTemporaryDir dir;
    ReportStore store;
    ASSERT_TRUE(store.open(dir.path()));
    FormulaDb::Colorant white{3, QStringLiteral("W1"), QString(), 0, 1.0, {}};
    FormulaDb::Colorant black{4, QStringLiteral("K1"), QString(), 0, 1.0, {}};
    // Gives colorants 3 and 4 the codes W1 and K1, under which the figures below name them.
    ASSERT_TRUE(store.storeReferenceLists(QStringLiteral("DEMO"), {white, black}, {}));
    for (ReportHeader h : {dispense(QDate(2024, 6, 10), 2, 3, 1.5), dispense(QDate(2024, 6, 12), 1, 4, 10.0),
                           dispense(QDate(2024, 6, 17), 1, 3, 2.0), dispense(QDate(2024, 7, 1), 1, 3, 99.0)})
        ASSERT_TRUE(store.save(h));

    using DispenseStatistics::Period;
    const DispenseStatistics::Summary days =
        DispenseStatistics::compute(store, QDate(2024, 6, 10), QDate(2024, 6, 17), Period::Day);
    // Both ends count: the 10th to the 17th are eight days. The dispense of 1 July, with its 99
    // cc, lies outside and must not show in any total.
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
    // The 12th is a Wednesday, so the first bucket starts on Monday the 10th, before the span. The
    // others start on the 17th and the 24th, the last one empty.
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

namespace {

enum class StatisticsEngine { File, Shop };

// The figures as a plain reading of every listed dispense with its formula and cans gives them.
DispenseStatistics::Summary plainFigures(const ReportStore &store, const QDate &first, const QDate &last,
                                         DispenseStatistics::Period period)
{
    DispenseStatistics::Summary s;
    // Starts at the period that holds the first day, so the first bucket may begin before the
    // span. Together the buckets cover every day up to last, which the lookup below relies on: it
    // uses the bucket it finds without checking for the end.
    for (QDate d = DispenseStatistics::periodStart(first, period); d <= last; d = DispenseStatistics::nextPeriod(d, period))
        s.buckets.append({d, 0, 0, 0.0});
    QHash<qint32, double> used;
    for (const ReportRecord &r : store.queryByDates(qint32(Epoch.daysTo(first)), qint32(Epoch.daysTo(last)), QString())) {
        const QDate start = DispenseStatistics::periodStart(Epoch.addDays(r.date), period);
        auto bucket = std::find_if(s.buckets.begin(), s.buckets.end(), [&](const auto &b) { return b.start == start; });
        const Formula f = r.formula();
        const double litres = r.numberOfCans * (f.inCan().baseQuantityCc() + f.inCan().totalCc()) / 1000.0;
        ++bucket->dispenses;
        // Counts cans as ordered, where compute counts complete ones. The two agree here because
        // the test saves no dispense that was cut short.
        bucket->cans += r.numberOfCans;
        bucket->litres += litres;
        ++s.dispenses;
        s.litres += litres;
        for (const ReportCan &can : store.cans(r.id))
            for (const ReportLine &line : can.lines)
                used[line.colorantId] += line.dispensedCc;
    }
    // The test stores no reference lists, so a colorant has no code to show and goes by its id as
    // text, such as "3".
    for (auto it = used.cbegin(); it != used.cend(); ++it)
        s.colorants.append({QString::number(it.key()), it.value()});
    return s;
}

class DispenseStatisticsEngines : public ::testing::TestWithParam<StatisticsEngine>
{
protected:
    void SetUp() override
    {
        // On the shop engine the test is skipped when there is no test server; a skip in SetUp
        // keeps the body from running.
        const bool shop = GetParam() == StatisticsEngine::Shop;
        if (shop)
            SKIP_WITHOUT_TEST_SERVER();
        ASSERT_TRUE(TestReportStore::open(m_store, m_dir.path() + QStringLiteral("/Report/"), shop));
    }

    QTemporaryDir m_dir;
    ReportStore m_store;
};

} // namespace

// Many dispenses over three months, a custom formula of two colorants among them, several on
// the same day and some outside the span: the figures read a page at a time equal a plain
// reading of every dispense, on the station's file and on the shop database alike.
TEST_P(DispenseStatisticsEngines, FiguresEqualAPlainReadingOfEveryDispense)
{
    const QDate first(2024, 3, 28);
    for (int i = 0; i < 1300; ++i) {
        // Offsets run from -3 to 93, so days go from 25 March to 29 June and some fall before and
        // after the span. With 1300 dispenses on 97 days, each day gets 13 or 14.
        const QDate day = first.addDays(i % 97 - 3);
        ReportHeader h = dispense(day, 1 + i % 3, 3 + i % 4, 0.5 + i % 7);
        // Scatters the times so that the order of saving is not the order within a day: dispenses
        // 0, 97 and 194 share a day and get 0.0, 0.589 and 0.178.
        h.time = double((i * 37) % 1000) / 1000.0;
        if (i % 11 == 0) {
            h.formula.setCustom(true);
            // The extra line changes the formula, and so the litres of every can, but is recorded
            // as dispensed in the first can alone.
            h.formula.editInCan().addLine({9, QStringLiteral("X9"), 12.25, 12.0});
            h.cans.first().lines.append(ReportLine{1, 2, 9, 12.25, 12.0, 12.5});
        }
        ASSERT_TRUE(m_store.save(h)) << m_store.lastError().toStdString();
    }
    using DispenseStatistics::Period;
    const QDate last(2024, 6, 20);
    for (const Period period : {Period::Day, Period::Week, Period::Month}) {
        qint64 reported = 0;
        const DispenseStatistics::Summary streamed =
            DispenseStatistics::compute(m_store, first, last, period, [&](qint64 done, qint64 total) {
                EXPECT_LE(done, total);
                reported = done;
                return true;
            });
        const DispenseStatistics::Summary plain = plainFigures(m_store, first, last, period);
        EXPECT_GT(reported, 0) << "a long span tells its progress";
        EXPECT_FALSE(streamed.cancelled);
        EXPECT_TRUE(streamed.error.isEmpty());
        ASSERT_EQ(streamed.buckets.size(), plain.buckets.size());
        for (int b = 0; b < plain.buckets.size(); ++b) {
            EXPECT_EQ(streamed.buckets[b].start, plain.buckets[b].start);
            EXPECT_EQ(streamed.buckets[b].dispenses, plain.buckets[b].dispenses) << b;
            EXPECT_EQ(streamed.buckets[b].cans, plain.buckets[b].cans) << b;
            EXPECT_DOUBLE_EQ(streamed.buckets[b].litres, plain.buckets[b].litres) << b;
        }
        EXPECT_EQ(streamed.dispenses, plain.dispenses);
        EXPECT_DOUBLE_EQ(streamed.litres, plain.litres);
        ASSERT_EQ(streamed.colorants.size(), plain.colorants.size());
        for (const DispenseStatistics::ColorantUse &use : plain.colorants) {
            // Looked up by code and not by position, because plainFigures leaves its colorants
            // unsorted.
            const auto found = std::find_if(streamed.colorants.cbegin(), streamed.colorants.cend(),
                                            [&](const auto &c) { return c.code == use.code; });
            ASSERT_NE(found, streamed.colorants.cend()) << use.code.toStdString();
            // The two sides may add the same doses in another order, which can change the last
            // digits of a sum; hence a tolerance relative to its size.
            EXPECT_NEAR(found->cc, use.cc, 1e-9 * use.cc);
        }
    }
    // Stopped by its progress: the figures say they are short.
    EXPECT_TRUE(DispenseStatistics::compute(m_store, first, last, Period::Day, [](qint64, qint64) { return false; }).cancelled);
}

// The engine's name ends the test's name, so a failure tells which store it came from.
INSTANTIATE_TEST_SUITE_P(BothEngines, DispenseStatisticsEngines, ::testing::Values(StatisticsEngine::File, StatisticsEngine::Shop),
                         [](const auto &info) { return info.param == StatisticsEngine::File ? "File" : "Shop"; });
