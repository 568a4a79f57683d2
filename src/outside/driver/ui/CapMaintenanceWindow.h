#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QLabel;

// Cap sponge wetting or cap cleaning: tells the operator what to do and records it.
class CapMaintenanceWindow : public DriverDialog
{
    Q_OBJECT
public:
    CapMaintenanceWindow(Driver &driver, bool cleaning, QWidget *parent = nullptr);

    bool carryOut();

private:
    bool m_cleaning;
    QLabel *m_last;
};
