/*
 * Gives out job numbers, either counted by this station or taken from the shop database. The local
 * path loads its counters from the ini file once, advances them in memory and writes them back
 * with the number. The shop path falls back to the local one when taking a number fails, and
 * writes only the last number itself.
 */
#include "dispensing/JobNumbers.h"

#include "outside/shop_db/ShopStatus.h"

#include "outside/shop_db/ShopJobNumbers.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kJobSection = QStringLiteral("Information");
}

// Always gives at least four characters: "12" becomes "0012", "1234" stays and "12345" is cut to
// "1234". An empty number gives "0000".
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
    // An empty m_current means the counters were not loaded yet. Shop numbers do not set it, so
    // the first local number still loads them.
    if (m_current.isEmpty()) {
        const IniDocument doc = IniDocument::load(storeIniPath);
        m_sequence = doc.intValue(kJobSection, QStringLiteral("JobNumberSequential"), 0);
        m_month = doc.intValue(kJobSection, QStringLiteral("JobNumberMonth"), 0);
        m_year = doc.intValue(kJobSection, QStringLiteral("JobNumberYear"), 0);
    }
    ++m_sequence;
    // A new month or year restarts at 1, and so does the step past 9999. Counters missing from the
    // ini read as month 0, which matches no date, so the first number is 1 as well.
    if (today.month() != m_month || today.year() != m_year || m_sequence > 9999)
        m_sequence = 1;
    m_month = today.month();
    m_year = today.year();

    m_current = format(storePart(storeNumber), m_sequence, m_month, m_year);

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

// Store part "0012", sequence 42, month 3 and year 2031 give "0012-0042-0331".
QString JobNumbers::format(const QString &storePart, int sequence, int month, int year)
{
    return storePart + QLatin1Char('-') + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0')) + QLatin1Char('-')
           + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString JobNumbers::nextInShop(const ShopDbSettings &shop, const QString &storeIniPath, const QString &storeNumber,
                               const QDate &today, bool *local, QString *whyLocal)
{
    ShopJobNumbers::Taken taken;
    QString error;
    *local = !ShopJobNumbers::take(shop, storePart(storeNumber), today, &taken, &error);
    *whyLocal = error;
    // On the local path next() has already saved its unmarked number with the counters. The write
    // below replaces that number with the marked one.
    const QString number = *local ? next(storeIniPath, storeNumber, today) + QStringLiteral("-L-") + ShopStatus::instance().localName(shop)
                                  : format(storePart(storeNumber), taken.sequence, taken.month, taken.year);
    // Label and shop programs read the last number given; the station's own counters stay
    // as they were, for the numbers it gives while the server is away.
    IniDocument doc = IniDocument::load(storeIniPath);
    // The document is loaded after next() ran, so saving it keeps the counters just written.
    doc.setValue(kJobSection, QStringLiteral("JobNumber"), number);
    m_error.clear();
    QDir().mkpath(QFileInfo(storeIniPath).absolutePath());
    doc.save(storeIniPath, &m_error);
    return number;
}

JobNumbers &JobNumbers::instance()
{
    static JobNumbers numbers;
    return numbers;
}
