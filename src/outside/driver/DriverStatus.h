#pragma once

// The machine's sensors and alarms as last read from the device. On the simulated
// machines the sensors can be set (diagnostic window, tests).
class DriverStatus
{
public:
    bool Alarm = false;
    bool AlarmCupMovement = false;
    bool AlarmElevatorMovement = false;
    bool PailOn = true; // a can stands under the nozzle
    bool CupOff = true; // the nozzle cap is open

    void UpdateFromDevice();
    void ResetAlarm();

    // Simulation: a fault the next reading reports, and whether a reset clears it.
    void simulateAlarm(bool alarm, bool cupMovement, bool elevatorMovement, bool stuck = false);
    void simulatePail(bool on) { m_pailOn = on; }
    void simulateCup(bool off) { m_cupOff = off; }

    // 0 ready; else the sum of 1 (alarm), 2 (no can) and 4 (cap closed).
    int readyCode() const;

private:
    bool m_alarm = false;
    bool m_cupMovement = false;
    bool m_elevatorMovement = false;
    bool m_stuck = false;
    bool m_pailOn = true;
    bool m_cupOff = true;
};
