#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Reads the rows of a report listing from the SQLite store straight through the engine: a
// month of a chain is tens of thousands of rows, and the generic query layer spends more on
// each row (a variant per field, the text turned to UTF-16 twice) than the engine does.
namespace ReportListRows {

// The query selects id, title, job_number, customer, operator, level, day, time, is_custom,
// manual, cans, station in that order; its placeholders take values in order. Appends to out.
bool read(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QList<ReportRecord> *out,
          QString *error);

} // namespace ReportListRows
