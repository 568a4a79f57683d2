/*
 * Tracks the level of one canister and derives from it what can be poured, when it counts as empty
 * and when its circuit needs a purge. The empty mark is kept apart from the level and blocks
 * pouring whatever the level says.
 */
#include "outside/driver/DriverTank.h"

#include "outside/driver/DriverComponents.h"
#include "outside/utilities/Clock.h"

#include <QtGlobal>

void DriverTank::setCurrentLevel(double level)
{
    m_level = qBound(0.0, level, Capacity);
    // At or below the minimum the mark stays as it was; only draw and setEmpty set it.
    if (m_level > MinimumLevel + kLevelEpsilon)
        m_empty = false;
}

double DriverTank::AvailableLevel() const
{
    if (m_empty)
        return 0.0;
    const double available = m_level - MinimumLevel;
    return available > kLevelEpsilon ? available : 0.0;
}

void DriverTank::setEmpty(bool empty)
{
    m_empty = empty;
}

const DriverComponent *DriverTank::cComponent() const
{
    if (!m_components || m_componentCode.isEmpty())
        return nullptr;
    return m_components->find(m_componentCode);
}

DriverPurge &DriverTank::cPurge(int)
{
    // The simulated machines have one purge program per circuit.
    return m_purge;
}

const DriverPurge &DriverTank::cPurge(int) const
{
    return m_purge;
}

bool DriverTank::IsInPurgeAlarm() const
{
    if (IsDisabled || m_empty || !hasComponent() || m_purge.IdleHours <= 0)
        return false;
    // A circuit with no recorded refresh counts as overdue.
    if (!m_lastRefresh.isValid())
        return true;
    const qint64 idleMs = m_lastRefresh.msecsTo(Clock::instance().now());
    return double(idleMs) >= m_purge.IdleHours * 3600.0 * 1000.0;
}

double DriverTank::draw(double cc)
{
    if (cc <= 0)
        return 0.0;
    // With level 205, minimum 200 and 10 asked for, 5 is taken and the tank is marked empty.
    const double taken = qMin(cc, AvailableLevel());
    m_level -= taken;
    if (m_level - MinimumLevel <= kLevelEpsilon)
        m_empty = true;
    return taken;
}
