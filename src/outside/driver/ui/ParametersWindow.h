#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

// The machine parameters; changeable only with CanChangeMachineParameters.
class ParametersWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit ParametersWindow(Driver &driver, QWidget *parent = nullptr);

    // Takes the boxes over into cParameters and stores them; false when not allowed
    // or not stored.
    bool save();

private:
    QCheckBox *m_demo;
    QCheckBox *m_capMessage;
    QCheckBox *m_barcode;
    QDoubleSpinBox *m_msPerCC;
    QSpinBox *m_msPerCan;
    QSpinBox *m_capDays;
    QDoubleSpinBox *m_pailWeight;
    QCheckBox *m_scaleCheck;
    QDoubleSpinBox *m_scaleTolerance;
    QPushButton *m_save;
};
