#pragma once

#include "outside/report_store/ReportRecords.h"
#include "outside/report_store/ReportStore.h"

#include <QList>
#include <QString>

// The rows of the report window's list and the records behind them: what one query found,
// read a page at a time, so that a month of a busy chain opens as fast as a quiet day.
// Kept apart from the window so that the query, its row texts and its failures are tested
// (and measured) without one.
class ReportList
{
public:
    static constexpr int PageSize = 200;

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

    // Runs the query on the store and reads its first page; false (with error()) when the
    // store failed. The previous result is dropped in every case. A station keeps the dates
    // query to that station's dispenses (empty: every station's). The store must stay open
    // while pages are fetched.
    bool query(const ReportStore &store, Filter filter, qint32 firstDay, qint32 lastDay, const QString &customer,
               const QString &jobNumber, const QString &station = QString());
    // How many dispenses the query found; the rows read so far may be fewer.
    int total() const { return m_total; }
    bool canFetchMore() const { return m_store && m_records.size() < m_total; }
    // Reads the next page (at least count rows when given); answers how many rows came.
    int fetchMore(int count = PageSize);
    // The same in two steps, for a model that announces the rows before they join: the
    // rows that follow (the list is unchanged), then their joining.
    QList<ReportRecord> readMore(int count = PageSize);
    void append(const QList<ReportRecord> &page);
    // What the last query lists and the store it lists from (null before a query): the
    // export walks the same rows a page at a time.
    const ReportStore::ListFilter &filter() const { return m_filter; }
    const ReportStore *store() const { return m_store; }
    const QList<ReportRecord> &records() const { return m_records; }
    const QList<Row> &rows() const { return m_rows; }
    // The record of a row's item (1-based); null when out of range.
    const ReportRecord *record(int item) const;
    QString error() const { return m_error; }
    void clear();

private:
    const ReportStore *m_store = nullptr;
    ReportStore::ListFilter m_filter;
    int m_total = 0;
    QList<ReportRecord> m_records;
    QList<Row> m_rows;
    QString m_error;
};
