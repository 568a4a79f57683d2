/*
 * Keeps two sets of sensor values: the private ones are the simulated device, the public ones its
 * last reading. Simulation calls and ResetAlarm change the private set, and the public one follows
 * only at UpdateFromDevice. readyCode looks at the device directly, so it can be ahead of the
 * public members.
 */
#include "outside/driver/DriverStatus.h"

void DriverStatus::UpdateFromDevice()
{
    Alarm = m_alarm;
    AlarmCupMovement = m_cupMovement;
    AlarmElevatorMovement = m_elevatorMovement;
    PailOn = m_pailOn;
    CupOff = m_cupOff;
}

void DriverStatus::ResetAlarm()
{
    // A stuck fault outlasts resets until simulateAlarm is called again with stuck false.
    if (m_stuck)
        return;
    m_alarm = m_cupMovement = m_elevatorMovement = false;
}

void DriverStatus::simulateAlarm(bool alarm, bool cupMovement, bool elevatorMovement, bool stuck)
{
    m_alarm = alarm;
    m_cupMovement = cupMovement;
    m_elevatorMovement = elevatorMovement;
    m_stuck = stuck;
}

int DriverStatus::readyCode() const
{
    int code = ReadyCode::Ready;
    // Any of the three alarms sets the same bit; with no can as well the code is 1 + 2 = 3.
    if (m_alarm || m_cupMovement || m_elevatorMovement)
        code |= ReadyCode::Alarm;
    if (!m_pailOn)
        code |= ReadyCode::NoCan;
    if (!m_cupOff)
        code |= ReadyCode::CapClosed;
    return code;
}

void DriverStatus::simulatePail(bool on)
{
    if (!on)
        m_pouredGrams = 0.0;
    m_pailOn = on;
}

void DriverStatus::simulatePlacedCan(double grams)
{
    // Another can on the scale: nothing has been poured into it yet.
    m_placedGrams = grams > 0 ? grams : 0.0;
    m_pouredGrams = 0.0;
    m_pailOn = m_placedGrams > 0;
}

void DriverStatus::addToScale(double grams)
{
    if (m_pailOn && grams > 0)
        m_pouredGrams += grams;
}
