#pragma once

#include <QDialog>

class Driver;
class DriverFormula;
class Formula;
class QLabel;
class QPushButton;
class QTableWidget;

// The dose as it pours: the formula and its can, each colorant line with its required
// and dosed amount, which can of how many, and STOP, which asks the machine to stop
// (the same stop the "ABORT" command gives). Application-modal while it is open, so the
// main window takes no command, menu or key until the dose is over.
class Frm_DispenseProgress : public QDialog
{
    Q_OBJECT
public:
    Frm_DispenseProgress(Driver &driver, const Formula &formula, const DriverFormula &driverFormula,
                         QWidget *parent = nullptr);

    QLabel *Lbl_Formula = nullptr;
    QLabel *Lbl_Can = nullptr;
    QTableWidget *Grid_Lines = nullptr;
    QPushButton *Cmd_Stop = nullptr;

protected:
    // Closing the window is no way to leave a running dose: STOP is.
    void reject() override {}
    void closeEvent(QCloseEvent *event) override;

private:
    void startCan(int can);
    void showDosed(int can, int line, double cc);
    void stop();

    Driver &m_driver;
    const DriverFormula &m_formula;
    int m_can = 0;
};
