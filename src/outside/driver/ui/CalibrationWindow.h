#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Test and calibration of a circuit: pour a test quantity, weigh it on the machine's scale
// (or type the weight when there is no reading), store the factor in the driver's CAL
// folder. Calibration needs CanCalibrate; the test pour does not.
class CalibrationWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit CalibrationWindow(Driver &driver, QWidget *parent = nullptr);

    bool testPour();
    bool calibrate();

private:
    void showCircuit();

    QComboBox *m_circuit;
    QDoubleSpinBox *m_quantity;
    QDoubleSpinBox *m_measured;
    QLabel *m_factor;
    QPushButton *m_calibrate;
    double m_lastPouredCC = 0.0;
};
