/*
 * Adds up the dispense history by day, week or month in one pass over the store. The periods are
 * laid out first, empty ones included, and each dispense is then added to the one its day falls
 * in. The colorants are read afterwards over the same days, and only if the pass ran to its end.
 */
#include "reports/DispenseStatistics.h"

#include "outside/report_store/ReportStore.h"

#include <QHash>

#include <algorithm>

namespace DispenseStatistics {

namespace {
// Days in the store are counted from this date: 1 January 1900 is day 2.
const QDate OleEpoch(1899, 12, 30);
// A span longer than this would draw bars thinner than a pixel; months are the answer then.
constexpr int MaxBuckets = 3660;
constexpr int ProgressEvery = 500;
} // namespace

QDate periodStart(const QDate &day, Period period)
{
    switch (period) {
    case Period::Week:
        // dayOfWeek() runs from 1 for Monday to 7: a Thursday goes back 3 days, a Monday stays.
        return day.addDays(1 - day.dayOfWeek());
    case Period::Month:
        return QDate(day.year(), day.month(), 1);
    case Period::Day:
        break;
    }
    return day;
}

// Expects a start given by periodStart(); from the first of a month addMonths() always lands on
// the next first.
QDate nextPeriod(const QDate &start, Period period)
{
    switch (period) {
    case Period::Week:
        return start.addDays(7);
    case Period::Month:
        return start.addMonths(1);
    case Period::Day:
        break;
    }
    return start.addDays(1);
}

Summary compute(const ReportStore &store, const QDate &first, const QDate &last, Period period,
                const Progress &progress)
{
    Summary summary;
    if (!first.isValid() || !last.isValid() || last < first)
        return summary;
    QHash<QDate, int> index;
    // The first period may begin before the first day asked for, but only dispenses from that day
    // on are counted in it.
    for (QDate d = periodStart(first, period); d <= last && summary.buckets.size() < MaxBuckets; d = nextPeriod(d, period)) {
        index.insert(d, int(summary.buckets.size()));
        summary.buckets.append({d, 0, 0, 0.0});
    }
    const qint32 firstDay = qint32(OleEpoch.daysTo(first));
    const qint32 lastDay = qint32(OleEpoch.daysTo(last));
    qint64 total = 0;
    if (progress) {
        ReportStore::ListFilter span;
        span.firstDay = firstDay;
        span.lastDay = lastDay;
        // Counted only when someone wants progress, as nothing else uses it.
        total = qMax(0, store.countListed(span));
    }
    // A span cut short at the last bucket counts its colorants over the same days.
    qint32 countedTo = lastDay;
    // The last day counted is the one before the next period would start, and never later than the
    // day asked for.
    if (!summary.buckets.isEmpty())
        countedTo = qMin(lastDay, qint32(OleEpoch.daysTo(nextPeriod(summary.buckets.last().start, period))) - 1);
    // Consecutive dispenses mostly share their day: its bucket is looked up once.
    qint32 seenDay = 0;
    int at = -1;
    qint64 done = 0;
    // What was poured, not what was ordered: a stopped dose counts its complete cans only.
    const bool walked = store.visitPoured(firstDay, countedTo, [&](const ReportStore::Poured &dispense) {
        // done == 0 forces the lookup for the first dispense, whose day could equal the initial 0.
        if (dispense.day != seenDay || done == 0) {
            seenDay = dispense.day;
            at = index.value(periodStart(OleEpoch.addDays(dispense.day), period), -1);
        }
        if (at >= 0) {
            Bucket &bucket = summary.buckets[at];
            ++bucket.dispenses;
            bucket.cans += dispense.completeCans;
            bucket.litres += dispense.litres;
            ++summary.dispenses;
            summary.litres += dispense.litres;
        }
        ++done;
        // The total is raised to done if need be, so progress never passes its end.
        if (progress && done % ProgressEvery == 0 && !progress(done, qMax(total, done))) {
            summary.cancelled = true;
            return false;
        }
        return true;
    });
    // Checked before walked, since stopping the visit on request is not a store error. The sums so
    // far stay in the summary.
    if (summary.cancelled)
        return summary;
    QHash<qint32, double> used;
    if (!walked || !store.colorantUse(firstDay, countedTo, &used)) {
        summary.error = store.lastError();
        return summary;
    }
    const QHash<qint32, QString> codes = store.colorantCodes();
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const QString code = codes.value(it.key());
        // A colorant without a code is listed under its number.
        summary.colorants.append({code.isEmpty() ? QString::number(it.key()) : code, it.value()});
    }
    std::sort(summary.colorants.begin(), summary.colorants.end(), [](const ColorantUse &a, const ColorantUse &b) {
        // Equal amounts are ordered by code, because the hash gives no fixed order.
        return a.cc != b.cc ? a.cc > b.cc : a.code < b.code;
    });
    return summary;
}

} // namespace DispenseStatistics
