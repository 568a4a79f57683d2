#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QLabel;

// Autodiagnostic: board, sensors and alarms, with a reset; on the simulated machine
// the sensors can be switched to try the station's reactions.
class DiagnosticWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit DiagnosticWindow(Driver &driver, QWidget *parent = nullptr);

    void readDevice();

private:
    QLabel *m_model;
    QLabel *m_state;
    QCheckBox *m_pail;
    QCheckBox *m_cup;
    QCheckBox *m_alarm;
    QComboBox *m_canSize;
    QDoubleSpinBox *m_scale;
    QLineEdit *m_barcode;
};
