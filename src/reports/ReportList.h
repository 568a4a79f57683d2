#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QList>
#include <QString>

class ReportStore;

// The rows of the report window's list and the records behind them: what one query found.
// Kept apart from the window so that the query, its row texts and its failures are tested
// (and measured) without one.
class ReportList
{
public:
    struct Row
    {
        QString text;     // title with its line breaks
        int item = 0;     // 1-based position of the record
        QString cans;
        QString operatorText;
        QString customer;
        QString type;     // "Custom" or "Standard", translated
        QString dateText;
    };

    enum class Filter { DatesAndCustomer, JobNumber };

    // Runs the query on the store; false (with error()) when the store failed. The previous
    // result is dropped in every case. A station keeps the dates query to that station's
    // dispenses (empty: every station's).
    bool query(const ReportStore &store, Filter filter, qint32 firstDay, qint32 lastDay, const QString &customer,
               const QString &jobNumber, const QString &station = QString());
    const QList<ReportRecord> &records() const { return m_records; }
    const QList<Row> &rows() const { return m_rows; }
    // The record of a row's item (1-based); null when out of range.
    const ReportRecord *record(int item) const;
    QString error() const { return m_error; }
    void clear();

private:
    QList<ReportRecord> m_records;
    QList<Row> m_rows;
    QString m_error;
};
