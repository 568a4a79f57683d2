/*
 * Remembers the latest report; changed is emitted only when the state flips, while a repeated
 * failure merely refreshes the reason.
 */
#include "outside/shop_db/ShopStatus.h"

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
