#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QComboBox;
class QLabel;
class QSpinBox;

// Manual commands: purge one circuit, all circuits or those in alarm, agitate, and
// stop whatever the machine is doing.
class ManualCommandsWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit ManualCommandsWindow(Driver &driver, QWidget *parent = nullptr);

private:
    void showResult(bool ok);

    QComboBox *m_circuit;
    QSpinBox *m_seconds;
    QLabel *m_result;
};
