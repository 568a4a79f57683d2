/*
 * Runs one query on the report store and keeps the records it finds beside ready-made display
 * rows. query() counts the matches first, then reads a first page; later pages come through
 * fetchMore(), which is readMore() followed by append(). The store is held as a bare pointer, so
 * it must outlive the paging or clear() must be called before it goes away.
 */
#include "reports/ReportList.h"

#include "outside/messages/Translate.h"
#include "reports/ReportTexts.h"

#include <algorithm>

void ReportList::clear()
{
    m_store = nullptr;
    m_filter = {};
    m_total = 0;
    m_records.clear();
    m_rows.clear();
    m_error.clear();
}

bool ReportList::query(const ReportStore &store, Filter filter, qint32 firstDay, qint32 lastDay,
                       const QString &customer, const QString &jobNumber, const QString &station)
{
    clear();
    if (!store.isOpen()) {
        m_error = store.lastError();
        return false;
    }
    m_filter.byJobNumber = filter == Filter::JobNumber;
    m_filter.firstDay = firstDay;
    m_filter.lastDay = lastDay;
    m_filter.customer = customer;
    m_filter.station = station;
    m_filter.jobNumber = jobNumber;
    const int total = store.countListed(m_filter);
    if (total < 0) {
        m_error = store.lastError();
        return false;
    }
    // Set only once the count has succeeded: until then canFetchMore() is false and store() is
    // null.
    m_store = &store;
    m_total = total;
    // Matches were counted but no row came, so this is reported as a failure and not as an empty
    // result.
    if (m_total > 0 && fetchMore() == 0) {
        m_error = store.lastError();
        m_store = nullptr;
        m_total = 0;
        return false;
    }
    return true;
}

int ReportList::fetchMore(int count)
{
    const QList<ReportRecord> page = readMore(count);
    append(page);
    return int(page.size());
}

QList<ReportRecord> ReportList::readMore(int count)
{
    QList<ReportRecord> out;
    if (!canFetchMore())
        return out;
    // With 450 counted, 400 read and a count of 200, wanted is min(200, 50) = 50. A count of zero
    // or less becomes 1.
    const int wanted = std::min(std::max(count, 1), m_total - int(m_records.size()));
    while (out.size() < wanted) {
        // Taken afresh each round, because out += page can move the elements it points to.
        const ReportRecord *after = !out.isEmpty() ? &out.last() : m_records.isEmpty() ? nullptr : &m_records.last();
        // Asks for at least PageSize rows, so a small count can bring more rows than wanted.
        const QList<ReportRecord> page = m_store->listPage(m_filter, after, std::max(wanted - int(out.size()), PageSize));
        if (page.isEmpty()) {
            // Fewer than counted (another station's store changed since): the list ends here.
            m_total = int(m_records.size() + out.size());
            break;
        }
        out += page;
    }
    return out;
}

void ReportList::append(const QList<ReportRecord> &page)
{
    const QString custom = Translate(86, QStringLiteral("Custom"));
    const QString standard = Translate(85, QStringLiteral("Standard"));
    m_records.reserve(m_records.size() + page.size());
    m_rows.reserve(m_rows.size() + page.size());
    QList<qint64> ids;
    ids.reserve(page.size());
    for (const ReportRecord &r : page)
        ids << r.id;
    // A dose stopped short filled fewer cans than its formula asks for: the list says so.
    const QHash<qint64, int> complete = m_store ? m_store->completeCans(ids) : QHash<qint64, int>();
    for (const ReportRecord &r : page) {
        m_records.append(r);
        Row row;
        row.text = ReportTexts::rowText(r.title);
        // Read after the append, so the first record gets item 1, as record() expects.
        row.item = m_records.size();
        // An id missing from the answer counts as complete and shows the plain number.
        row.cans = ReportTexts::cansText(r.numberOfCans, complete.value(r.id, r.numberOfCans));
        row.operatorText = r.operatorText();
        row.customer = r.customer;
        row.type = r.isCustom ? custom : standard;
        row.dateText = ReportTexts::dateTimeText(r.date, r.time);
        m_rows.append(row);
    }
}

const ReportRecord *ReportList::record(int item) const
{
    return item >= 1 && item <= m_records.size() ? &m_records.at(item - 1) : nullptr;
}
