#pragma once

#include <QDate>
#include <QList>
#include <QString>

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
};

QDate periodStart(const QDate &day, Period period);
QDate nextPeriod(const QDate &start, Period period);
// Nothing for a reversed span.
Summary compute(const ReportStore &store, const QDate &first, const QDate &last, Period period);

} // namespace DispenseStatistics
