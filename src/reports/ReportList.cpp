#include "reports/ReportList.h"

#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "reports/ReportTexts.h"

void ReportList::clear()
{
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
    m_records = filter == Filter::DatesAndCustomer ? store.queryByDates(firstDay, lastDay, customer, station)
                                                   : store.queryByJobNumber(jobNumber);
    if (m_records.isEmpty() && !store.lastError().isEmpty()) {
        m_error = store.lastError();
        return false;
    }
    const QString custom = Translate(86, QStringLiteral("Custom"));
    const QString standard = Translate(85, QStringLiteral("Standard"));
    m_rows.reserve(m_records.size());
    for (int i = 0; i < m_records.size(); ++i) {
        const ReportRecord &r = m_records.at(i);
        Row row;
        row.text = ReportTexts::rowText(r.title);
        row.item = i + 1;
        row.cans = QString::number(r.numberOfCans);
        row.operatorText = r.operatorText();
        row.customer = r.customer;
        row.type = r.isCustom ? custom : standard;
        row.dateText = ReportTexts::dateTimeText(r.date, r.time);
        m_rows.append(row);
    }
    return true;
}

const ReportRecord *ReportList::record(int item) const
{
    return item >= 1 && item <= m_records.size() ? &m_records.at(item - 1) : nullptr;
}
