#pragma once

#include "outside/report_store/ReportRecords.h"
#include "outside/report_store/ReportStore.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Writes the dispenses of a date range (and customer) as a table, one row per colorant line
// with the fields of its dispense: as an XLSX workbook when the file name ends in ".xlsx",
// otherwise as CSV (";" separated, UTF-8, CR LF). The target is replaced only by a complete
// file: a cancelled or failed export leaves what was there.
class ReportListExport
{
public:
    // Answers false to cancel; called every few hundred rows with rows written and total.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    struct Request
    {
        qint32 firstDay = 0;
        qint32 lastDay = 0;
        QString customer;
        QString storeNumber;
        QString path;
        // When set, exactly these dispenses (as a report list shows them) instead of the
        // dates and customer above.
        std::optional<QList<ReportRecord>> dispenses;
        // When set (and no dispenses are), the dispenses this filter lists, read a page at a
        // time as they are written: a list of a year of a chain never sits in memory whole.
        std::optional<ReportStore::ListFilter> listed;
    };

    enum class Result { Written, Cancelled, Failed };

    Result write(const ReportStore &store, const Request &request, const Progress &progress = {});
    QString lastError() const { return m_error; }
    qint64 rowsWritten() const { return m_rows; }

    // The column titles, in order (English; the file is read by other programs).
    static QStringList columns();

private:
    QString m_error;
    qint64 m_rows = 0;
};
