#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QLabel;

// Autodiagnostic: board, sensors and alarms, with a reset; on the simulated machine
// the sensors, the alarms, the tanks and the pumps can be set to try every refusal of
// the station, and the scale can be read.
class DiagnosticWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit DiagnosticWindow(Driver &driver, QWidget *parent = nullptr);

    void readDevice();
    // Reads the scale into the window; grams, 0 without a reading.
    double weigh();

private:
    void showCircuit();
    void setLevel(double level, bool empty);

    QLabel *m_model;
    QLabel *m_state;
    QCheckBox *m_pail;
    QCheckBox *m_cup;
    QCheckBox *m_alarm;
    QCheckBox *m_alarmStuck;
    QLabel *m_scaleReading;
    QComboBox *m_circuit;
    QDoubleSpinBox *m_level;
    QDoubleSpinBox *m_pumpRatio;
    QComboBox *m_canSize;
    QDoubleSpinBox *m_scale;
    QLineEdit *m_barcode;
};
