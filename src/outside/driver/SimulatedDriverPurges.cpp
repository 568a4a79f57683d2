/*
 * Runs the upkeep operations and works out which are due. PurgeOne and PurgeAll open an operation
 * and leave the pouring to purgeTank, which expects one to be open already. CheckMaintenance lists
 * the due tasks, proposes them through the installed window, then calls PurgeAll and
 * performCapMaintenance in turn. These open and close their own operations, so they must not be
 * called from inside another.
 */
#include "outside/driver/SimulatedDriver.h"

#include "outside/driver/DriverWindows.h"
#include "outside/driver/SimulatedDriverParts.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/TextUtil.h"

// Purges, agitation and the maintenance the machine asks for (purge alarms, cap cleaning).

using namespace SimulatedDriverParts;

bool SimulatedDriver::purgeTank(int circuit, int mode)
{
    DriverTank &tank = m_tanks.Item(circuit);
    const DriverPurge &purge = tank.cPurge(1);
    // Mode 1 takes quantity(); any other value takes storedQuantity().
    const double quantity = mode == 1 ? purge.quantity() : purge.storedQuantity();
    const Pour pour = pourFromTank(circuit, quantity);
    // A tank that runs dry is not reported as stopped, so the commanded amount is compared too.
    // Without a full purge the refresh time stays old and the small-dose mark stays on.
    const bool full = !pour.stopped && quantity - pour.commanded <= kLevelEpsilon;
    if (full) {
        tank.setLastRefresh(Clock::instance().now());
        tank.setSmallDispensing(false);
    }
    AddLog(logSource(), QStringLiteral("Purge"),
           circuitText(circuit) + QStringLiteral("; cc: ") + TextUtil::formatNormalized(pour.poured),
           full ? QString() : QStringLiteral("incomplete"));
    return full;
}

bool SimulatedDriver::PurgeOne(int circuit, int mode)
{
    if (!m_tanks.ExistKey(circuit) || m_tanks.Item(circuit).IsDisabled || !m_tanks.Item(circuit).hasComponent())
        return false;
    if (!startOperation())
        return false;
    const bool ok = purgeTank(circuit, mode);
    endOperation();
    return ok;
}

// Disabled, unassigned and empty tanks are passed over without making the result false. If no tank
// qualifies, the answer is true.
bool SimulatedDriver::PurgeAll(bool onlyInAlarm, bool silent, int mode)
{
    if (!startOperation())
        return false;
    bool ok = true;
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit) {
        const DriverTank &tank = m_tanks.Item(circuit);
        if (tank.IsDisabled || !tank.hasComponent() || tank.IsEmpty())
            continue;
        if (onlyInAlarm && !tank.IsInPurgeAlarm())
            continue;
        // purgeTank stands on the left of && so that one failed purge does not keep the remaining
        // tanks from being purged.
        ok = purgeTank(circuit, mode) && ok;
        if (m_stopRequested) {
            ok = false;
            break;
        }
    }
    // Closed before the cap message, which may lead to an operation of its own.
    endOperation();
    if (!silent && m_parameters.ShowCapMessageAfterPurges)
        CleanCupperMaintenance();
    return ok;
}

bool SimulatedDriver::AgitateForSeconds(int seconds)
{
    if (seconds < 0 || !startOperation())
        return false;
    // Zero seconds is accepted. The conversion to double keeps a large count from overflowing an
    // integer product.
    const bool ok = runFor(double(seconds) * m_parameters.MsPerAgitationSecond);
    AddLog(logSource(), QStringLiteral("Agitate"), QStringLiteral("Seconds: %1").arg(seconds), ok ? QString() : QStringLiteral("stopped"));
    endOperation();
    return ok;
}

QStringList SimulatedDriver::dueMaintenance() const
{
    QStringList tasks;
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit) {
        const DriverTank &tank = m_tanks.Item(circuit);
        if (tank.IsInPurgeAlarm())
            tasks << text(20, QStringLiteral("Purge circuit %1 (%2)")).arg(circuit).arg(tank.ComponentCode());
    }
    const QDate today = Clock::instance().today();
    const QDate last = m_parameters.LastCapCleaning;
    // Zero or fewer days switches the reminder off, and a missing date counts as due. With an
    // interval of 7, a cleaning 7 days ago is due and one 6 days ago is not.
    if (m_parameters.CapCleaningDays > 0 && (!last.isValid() || last.daysTo(today) >= m_parameters.CapCleaningDays))
        tasks << text(21, QStringLiteral("Cap cleaning"));
    return tasks;
}

// True means that something was due, not that it was done: it is also returned when the proposal
// is declined, no window is installed or a purge fails.
bool SimulatedDriver::CheckMaintenance(bool onRequest, bool manualAllowed)
{
    if (!m_connected)
        return false;
    const QStringList tasks = dueMaintenance();
    if (tasks.isEmpty())
        return false;
    AddLog(logSource(), QStringLiteral("Maintenance"), tasks.join(QStringLiteral("; ")),
           onRequest ? QStringLiteral("on request") : QString());
    DriverWindows *windows = DriverWindows::installed();
    if (windows && windows->proposeMaintenance(*this, tasks, manualAllowed)) {
        // Both conditions are tested again, because the state may have changed while the proposal
        // was open.
        if (m_tanks.SomeTankToPurge())
            PurgeAll(true, true, 0);
        const QDate last = m_parameters.LastCapCleaning;
        if (m_parameters.CapCleaningDays > 0
            && (!last.isValid() || last.daysTo(Clock::instance().today()) >= m_parameters.CapCleaningDays))
            performCapMaintenance(true);
    }
    return true;
}

bool SimulatedDriver::performCapMaintenance(bool cleaning)
{
    if (!startOperation())
        return false;
    const bool ok = runFor(m_parameters.MsPerCan);
    // The date moves only when the run was not stopped, so an interrupted cleaning remains due.
    if (ok) {
        (cleaning ? m_parameters.LastCapCleaning : m_parameters.LastCapWetting) = Clock::instance().today();
        m_parameters.saveData();
    }
    AddLog(logSource(), cleaning ? QStringLiteral("CapCleaning") : QStringLiteral("CapWetting"),
           ok ? QStringLiteral("done") : QStringLiteral("stopped"));
    endOperation();
    return ok;
}
