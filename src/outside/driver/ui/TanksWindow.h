#pragma once

#include "outside/driver/ui/DriverDialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The canisters: levels and alarms of every circuit, and for the chosen one the
// commands and settings the operator's rights (cEnable) allow.
class TanksWindow : public DriverDialog
{
    Q_OBJECT
public:
    explicit TanksWindow(Driver &driver, QWidget *parent = nullptr);

    void selectCircuit(int circuit);
    int selectedCircuit() const { return m_circuit; }

    // Reads the table again from the driver.
    void refresh();

private:
    void buildTable();
    void fitToContent();
    void loadDetails();
    void applyDetails();
    void fillUp();
    void setFull();
    void setEmpty();
    void purge();
    void agitate();
    void ignoreAlarm();
    void save();
    QString stateText(int circuit) const;

    int m_circuit = 0;
    QTableWidget *m_table;
    QLabel *m_title;
    QComboBox *m_component;
    QDoubleSpinBox *m_capacity;
    QDoubleSpinBox *m_level;
    QDoubleSpinBox *m_advise;
    QDoubleSpinBox *m_minimum;
    QDoubleSpinBox *m_purgeHours;
    QLabel *m_purgeHoursLabel;
    QGroupBox *m_advanced;
    QDoubleSpinBox *m_smallDose;
    QCheckBox *m_disabled;
    QGroupBox *m_purgeProgram;
    QCheckBox *m_purgeAdvanced;
    QDoubleSpinBox *m_purgeMl;
    QSpinBox *m_purgeTimes;
    QDoubleSpinBox *m_fillQuantity;
    QPushButton *m_apply;
    QPushButton *m_fillUp;
    QPushButton *m_full;
    QPushButton *m_empty;
    QPushButton *m_purge;
    QPushButton *m_agitate;
    QPushButton *m_ignoreAlarm;
};
