#pragma once

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/report_store/ReportRecords.h"

#include <QList>
#include <QString>

// The texts of the report window: list rows and the detail of one dispense.
namespace ReportTexts {

// Line breaks after a title in the list: its length / 28, halves to the even number.
int titleLineBreaks(const QString &title);
// The title with its line breaks, so that long titles get a taller row.
QString rowText(const QString &title);
// The date and time of a dispense as the system writes them elsewhere (the last-dispense file).
QString dateTimeText(qint32 date, double time);

// The list's cans cell: the cans ordered, or, for a dose stopped short, how many of them were
// dispensed completely, marked as stopped.
QString cansText(int ordered, int complete);

struct DetailContext
{
    bool manageCustomer = false;
    bool operatorLogin = false;  // operator login in use
    bool tessaroDriver = false;  // the scale line is only meaningful on that machine
    FormulaDb::Unit unit;        // the components' display unit
};

// The whole detail text of a dispense, lines ended by CR LF.
QString BuildReportDetail(const ReportRecord &record, const QList<ReportCan> &cans, const DetailContext &context);

} // namespace ReportTexts
