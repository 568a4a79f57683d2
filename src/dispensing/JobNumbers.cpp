#include "dispensing/JobNumbers.h"

#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kJobSection = QStringLiteral("Information");
}

QString JobNumbers::storePart(const QString &storeNumber)
{
    if (storeNumber.size() >= 5)
        return storeNumber.left(4);
    QString part = storeNumber;
    while (part.size() < 4)
        part.prepend(QLatin1Char('0'));
    return part;
}

QString JobNumbers::next(const QString &storeIniPath, const QString &storeNumber, const QDate &today)
{
    if (m_current.isEmpty()) {
        const IniDocument doc = IniDocument::load(storeIniPath);
        m_sequence = doc.intValue(kJobSection, QStringLiteral("JobNumberSequential"), 0);
        m_month = doc.intValue(kJobSection, QStringLiteral("JobNumberMonth"), 0);
        m_year = doc.intValue(kJobSection, QStringLiteral("JobNumberYear"), 0);
    }
    ++m_sequence;
    if (today.month() != m_month || today.year() != m_year || m_sequence > 9999)
        m_sequence = 1;
    m_month = today.month();
    m_year = today.year();

    m_current = storePart(storeNumber) + QLatin1Char('-') + QStringLiteral("%1").arg(m_sequence, 4, 10, QLatin1Char('0'))
                + QLatin1Char('-') + QStringLiteral("%1").arg(m_month, 2, 10, QLatin1Char('0'))
                + QStringLiteral("%1").arg(m_year % 100, 2, 10, QLatin1Char('0'));

    // One write of the whole record, so that a reader never sees a number without its counters.
    IniDocument doc = IniDocument::load(storeIniPath);
    doc.setValue(kJobSection, QStringLiteral("JobNumber"), m_current);
    doc.setValue(kJobSection, QStringLiteral("JobNumberSequential"), QString::number(m_sequence));
    doc.setValue(kJobSection, QStringLiteral("JobNumberMonth"), QString::number(m_month));
    doc.setValue(kJobSection, QStringLiteral("JobNumberYear"), QString::number(m_year));
    m_error.clear();
    QDir().mkpath(QFileInfo(storeIniPath).absolutePath());
    doc.save(storeIniPath, &m_error);
    return m_current;
}

JobNumbers &JobNumbers::instance()
{
    static JobNumbers numbers;
    return numbers;
}
