#pragma once

#include "outside/driver/DriverComponent.h"
#include "outside/driver/DriverPurge.h"

#include <QDateTime>
#include <QString>

class DriverComponents;

// Below a thousandth of a cc a tank counts as dry and two quantities as equal: keeps the
// float dust of sliced pours from blocking a dose.
inline constexpr double kLevelEpsilon = 0.0005;

// One canister on one circuit. Levels are in cc. The machine pours only what lies above
// the minimum level (AvailableLevel); below it the pump would draw air.
class DriverTank
{
public:
    DriverTank() = default;
    DriverTank(int circuit, const DriverComponents *components)
        : m_circuit(circuit), m_components(components) {}

    int Circuit() const { return m_circuit; }

    double Capacity = 2500.0;
    double AdviseLevel = 500.0;  // warning level
    double MinimumLevel = 200.0; // reserve the machine never pours
    bool IsDisabled = false;     // not usable: never dosed, never counted for a colorant
    bool IsMarked = false;       // marked by the dispense rules for the next dose
    // The simulated machine's pump: the cc it really pours per cc it is driven for (1 pours
    // true). Calibration measures it; a test or the machine's panel sets it to try that.
    double SimulatedPumpRatio = 1.0;

    double CurrentLevel() const { return m_level; }
    // Clamped to 0..Capacity; a level above the minimum clears the empty mark.
    void setCurrentLevel(double level);
    double AvailableLevel() const;
    bool IsEmpty() const { return m_empty; }
    void setEmpty(bool empty);
    bool IsBelowAdvise() const { return m_level < AdviseLevel; }

    // The colorant association, by code; empty when the tank holds none.
    QString ComponentCode() const { return m_componentCode; }
    void setComponentCode(const QString &code) { m_componentCode = code.trimmed(); }
    // The associated colorant, or null when none or unknown to the machine.
    const DriverComponent *cComponent() const;
    bool hasComponent() const { return cComponent() != nullptr; }

    DriverPurge &cPurge(int index = 1);
    const DriverPurge &cPurge(int index = 1) const;

    // When the circuit last moved enough colorant to count as fresh.
    QDateTime LastRefresh() const { return m_lastRefresh; }
    void setLastRefresh(const QDateTime &when) { m_lastRefresh = when; }
    // A dose too small to refresh the circuit happened since the last refresh.
    bool SmallDispensing() const { return m_smallDispensing; }
    void setSmallDispensing(bool on) { m_smallDispensing = on; }

    // Idle past the purge time (by the clock seam), with a colorant, usable, not empty.
    bool IsInPurgeAlarm() const;

    // Takes up to cc from the available level; answers what was taken. Marks the tank
    // empty when nothing is left above the minimum.
    double draw(double cc);

private:
    friend class DriverTanks;
    int m_circuit = 0;
    const DriverComponents *m_components = nullptr;
    double m_level = 0.0;
    bool m_empty = false;
    QString m_componentCode;
    DriverPurge m_purge;
    QDateTime m_lastRefresh;
    bool m_smallDispensing = false;
};
