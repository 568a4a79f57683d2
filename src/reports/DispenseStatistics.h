#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class ReportStore;

// Figures of the dispense history for the statistics window: dispenses, cans and litres per
// day, week (from Monday) or month, and the colorant used over the whole span.
namespace DispenseStatistics {

enum class Period { Day, Week, Month };

struct Bucket
{
    QDate start;
    int dispenses = 0;
    int cans = 0;
    double litres = 0.0;
};

struct ColorantUse
{
    QString code;
    double cc = 0.0;
};

struct Summary
{
    QList<Bucket> buckets;         // every period from the first to the last day, empty ones too
    QList<ColorantUse> colorants;  // most used first
    int dispenses = 0;
    double litres = 0.0;
    // The figures stop short when the progress answered false (cancelled) or the store
    // failed (error not empty).
    bool cancelled = false;
    QString error;
};

// Called every few hundred dispenses with those added up so far and the period's count;
// answers false to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;

QDate periodStart(const QDate &day, Period period);
QDate nextPeriod(const QDate &start, Period period);
// Nothing for a reversed span.
// The history is read a dispense at a time: memory stays the same for a day or for years.
Summary compute(const ReportStore &store, const QDate &first, const QDate &last, Period period,
                const Progress &progress = {});

} // namespace DispenseStatistics
