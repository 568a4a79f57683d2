/*
 * Holds the last known state of the shop database and signals changes of it: going away or coming
 * back is announced at the transition only, a name conflict only when the reported holder differs
 * from the last one.
 */
#include "outside/shop_db/ShopStatus.h"

#include <QCryptographicHash>

ShopStatus &ShopStatus::instance()
{
    static ShopStatus status;
    return status;
}

void ShopStatus::reportReached()
{
    m_reason.clear();
    if (!m_away)
        return;
    m_away = false;
    Q_EMIT changed(false);
}

void ShopStatus::reportAway(const QString &reason)
{
    m_reason = reason;
    if (m_away)
        return;
    m_away = true;
    ++m_absences;
    Q_EMIT changed(true);
}

void ShopStatus::reportStationName(const ShopDbSettings &station, const QString &heldBy)
{
    {
        // The lock is released before the signal, since a directly connected slot calling
        // nameHeldBy() would deadlock on this non-recursive mutex.
        QMutexLocker lock(&m_namesMutex);
        if (m_nameHeldBy.value(station.identity) == heldBy)
            return;
        m_nameHeldBy.insert(station.identity, heldBy);
    }
    if (!heldBy.isEmpty())
        Q_EMIT stationNameTaken(station.station, heldBy);
}

QString ShopStatus::nameHeldBy(const ShopDbSettings &station) const
{
    QMutexLocker lock(&m_namesMutex);
    return m_nameHeldBy.value(station.identity);
}

QString ShopStatus::localName(const ShopDbSettings &station) const
{
    if (nameHeldBy(station).isEmpty())
        return station.station;
    // The mark is six hex digits of the identity's hash, so one identity gets the same name each
    // time.
    return station.station + QLatin1Char('-')
           + QString::fromLatin1(
               QCryptographicHash::hash(station.identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(6));
}
