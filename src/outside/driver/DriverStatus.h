#pragma once

#include <QString>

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
    // A can taken away takes what was poured into it off the scale.
    void simulatePail(bool on);
    void simulateCup(bool off) { m_cupOff = off; }
    // A can put on the scale (grams it weighs) or taken away (0); the can sensor follows.
    void simulatePlacedCan(double grams);
    double placedCanGrams() const { return m_placedGrams; }
    // Colorant that fell into the can under the nozzle (grams); none when no can is there.
    void addToScale(double grams);
    double pouredGrams() const { return m_pouredGrams; }
    // The machine put a fresh can in place.
    void clearScaleLoad() { m_pouredGrams = 0.0; }
    // The barcode the machine's reader sees; empty when none.
    void simulateBarcode(const QString &text) { m_barcode = text; }
    QString simulatedBarcode() const { return m_barcode; }

    // 0 ready; else the sum of 1 (alarm), 2 (no can) and 4 (cap closed).
    int readyCode() const;

private:
    bool m_alarm = false;
    bool m_cupMovement = false;
    bool m_elevatorMovement = false;
    bool m_stuck = false;
    bool m_pailOn = true;
    bool m_cupOff = true;
    double m_placedGrams = 0.0;
    double m_pouredGrams = 0.0;
    QString m_barcode;
};
