#include "reports/DispenseStatistics.h"

#include "outside/report_store/ReportStore.h"

#include <QHash>

#include <algorithm>

namespace DispenseStatistics {

namespace {
const QDate OleEpoch(1899, 12, 30);
constexpr double CcPerLitre = 1000.0;
// A span longer than this would draw bars thinner than a pixel; months are the answer then.
constexpr int MaxBuckets = 3660;
} // namespace

QDate periodStart(const QDate &day, Period period)
{
    switch (period) {
    case Period::Week:
        return day.addDays(1 - day.dayOfWeek());
    case Period::Month:
        return QDate(day.year(), day.month(), 1);
    case Period::Day:
        break;
    }
    return day;
}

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

Summary compute(const ReportStore &store, const QDate &first, const QDate &last, Period period)
{
    Summary summary;
    if (!first.isValid() || !last.isValid() || last < first)
        return summary;
    QHash<QDate, int> index;
    for (QDate d = periodStart(first, period); d <= last && summary.buckets.size() < MaxBuckets; d = nextPeriod(d, period)) {
        index.insert(d, int(summary.buckets.size()));
        summary.buckets.append({d, 0, 0, 0.0});
    }
    QHash<qint32, double> used;
    const QList<ReportRecord> records =
        store.queryByDates(qint32(OleEpoch.daysTo(first)), qint32(OleEpoch.daysTo(last)), QString());
    for (const ReportRecord &record : records) {
        const auto at = index.constFind(periodStart(OleEpoch.addDays(record.date), period));
        if (at == index.constEnd())
            continue;
        Bucket &bucket = summary.buckets[*at];
        const Formula formula = record.formula();
        const FormulaInCan &in = formula.inCan();
        const double litres = record.numberOfCans * (in.baseQuantityCc() + in.totalCc()) / CcPerLitre;
        ++bucket.dispenses;
        bucket.cans += record.numberOfCans;
        bucket.litres += litres;
        ++summary.dispenses;
        summary.litres += litres;
        for (const ReportCan &can : store.cans(record.id))
            for (const ReportLine &line : can.lines)
                used[line.colorantId] += line.dispensedCc;
    }
    for (auto it = used.cbegin(); it != used.cend(); ++it) {
        const QString code = store.colorantCode(it.key());
        summary.colorants.append({code.isEmpty() ? QString::number(it.key()) : code, it.value()});
    }
    std::sort(summary.colorants.begin(), summary.colorants.end(), [](const ColorantUse &a, const ColorantUse &b) {
        return a.cc != b.cc ? a.cc > b.cc : a.code < b.code;
    });
    return summary;
}

} // namespace DispenseStatistics
