#pragma once

#include <QString>

// The bits of a ready code (Driver::IsReadyToDispense): 0 is ready; NotConnected stands alone.
namespace ReadyCode {
enum : int { Ready = 0, Alarm = 1, NoCan = 2, CapClosed = 4, NotConnected = 8 };

// A refusal that cannot clear by itself: stand-by, no can or a closed cap. An alarm is not
// one, because the machine tries a reset of its own first.
constexpr bool needsOperator(int code)
{
    return code == NotConnected || (code & (NoCan | CapClosed)) != 0;
}
} // namespace ReadyCode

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

    // ReadyCode::Ready, or the sum of Alarm, NoCan and CapClosed.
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
