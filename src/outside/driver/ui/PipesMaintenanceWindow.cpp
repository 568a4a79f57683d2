/*
 * Handles the upkeep of one circuit's pipe and canister. Each button takes the circuit from the
 * combo box and calls the matching public method, which changes the driver's tank, stores the
 * state, writes a log entry and reports the outcome in the label. Filling runs the pump through
 * PurgeOne, while emptying and replacing just update the tank's records. IsDisabled links two of
 * the steps: emptyPipe sets it, and fillPipe clears it when the run succeeds.
 */
#include "outside/driver/ui/PipesMaintenanceWindow.h"

#include "outside/driver/Driver.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PipesMaintenanceWindow::PipesMaintenanceWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(400, QStringLiteral("Pipes maintenance")), parent)
{
    const DriverEnable &e = driver.cEnable();
    m_circuit = new QComboBox(this);
    m_circuit->setObjectName(QStringLiteral("Cbo_Circuit"));
    // Every circuit is listed, also those without a colorant, because a pipe or canister may need
    // work before one is assigned. fillPipe makes its own check for that case.
    for (int c = 1; c <= driver.cTanks().Count(); ++c)
        m_circuit->addItem(QStringLiteral("%1 - %2").arg(c).arg(driver.cTanks().Item(c).ComponentCode()), c);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("Lbl_Result"));

    auto *fill = makeButton(QStringLiteral("Cmd_FillPipe"), 401, QStringLiteral("Fill pipe"));
    auto *stopFill = makeButton(QStringLiteral("Cmd_StopFillPipe"), 402, QStringLiteral("Stop filling"));
    auto *empty = makeButton(QStringLiteral("Cmd_EmptyPipe"), 403, QStringLiteral("Empty pipe"));
    auto *replace = makeButton(QStringLiteral("Cmd_ReplaceTank"), 404, QStringLiteral("Replace canister"));
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    // Either of the two rights is enough to start a filling; stopping one is a separate right.
    fill->setEnabled(e.CanFillPipe || e.CanStillFillPipe);
    stopFill->setEnabled(e.CanStopFillPipe);
    empty->setEnabled(e.CanEmptyPipe);
    replace->setEnabled(e.CanReplaceTank);

    connect(fill, &QPushButton::clicked, this, [this] { fillPipe(currentCircuit()); });
    connect(stopFill, &QPushButton::clicked, this, [this] { m_driver.StopDosage(); });
    connect(empty, &QPushButton::clicked, this, [this] { emptyPipe(currentCircuit()); });
    connect(replace, &QPushButton::clicked, this, [this] { replaceTank(currentCircuit()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *form = new QFormLayout;
    form->addRow(tr2(405, QStringLiteral("Circuit")), m_circuit);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {fill, stopFill, empty, replace})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_result);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Reads the circuit number from the item data, which starts at 1, while combo box rows start at 0.
int PipesMaintenanceWindow::currentCircuit() const
{
    return m_circuit->currentData().toInt();
}

void PipesMaintenanceWindow::report(const QString &text)
{
    m_result->setText(text);
}

// Pours one pipe volume and leaves the circuit usable or disabled according to the outcome. A
// circuit without a colorant is turned away before anything is changed, so its disabled mark stays
// as it was.
void PipesMaintenanceWindow::fillPipe(int circuit)
{
    DriverTank &tank = m_driver.cTanks().Item(circuit);
    if (!tank.hasComponent())
        return report(tr2(406, QStringLiteral("The circuit holds no colorant.")));
    // Priming is a purge of one pipe volume; the circuit must be usable to pour.
    tank.IsDisabled = false;
    // The circuit's first purge record is borrowed for this run: 15 cc in 1 stroke pours 15 cc in
    // all. LoadData follows the run on success and failure alike, so these temporary figures do
    // not stay behind as the circuit's purge program.
    DriverPurge &purge = tank.cPurge(1);
    purge.Ml = PipeVolumeCC;
    purge.PreTimes = 1;
    purge.IsRefreshed = false;
    const bool ok = m_driver.PurgeOne(circuit, 1);
    purge.LoadData();
    // An incomplete filling disables the circuit even if it was in use before, since the pipe may
    // now hold air.
    if (!ok)
        tank.IsDisabled = true;
    // Saved once the outcome is known, so the stored mark matches the result and not the temporary
    // release above.
    m_driver.cTanks().saveState();
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("FillPipe"), QStringLiteral("Circuit: %1").arg(circuit),
                    ok ? QString() : QStringLiteral("incomplete"));
    report(ok ? tr2(407, QStringLiteral("Pipe filled.")) : tr2(408, QStringLiteral("The pipe was not filled.")));
}

// Takes the circuit out of use and stores that at once, so the mark outlasts the program. No pump
// is started here, and the level is left alone.
void PipesMaintenanceWindow::emptyPipe(int circuit)
{
    DriverTank &tank = m_driver.cTanks().Item(circuit);
    tank.IsDisabled = true;
    m_driver.cTanks().saveState();
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("EmptyPipe"), QStringLiteral("Circuit: %1").arg(circuit));
    report(tr2(409, QStringLiteral("Pipe emptied: the circuit is out of use until it is filled.")));
}

// Sets the level to the tank's capacity: a 2500 cc tank then counts as holding 2500 cc, whatever
// was left before. The disabled mark is not touched, so a circuit with an emptied pipe still needs
// filling.
void PipesMaintenanceWindow::replaceTank(int circuit)
{
    DriverTank &tank = m_driver.cTanks().Item(circuit);
    tank.setCurrentLevel(tank.Capacity);
    m_driver.cTanks().saveState();
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("ReplaceTank"), QStringLiteral("Circuit: %1").arg(circuit));
    report(tr2(410, QStringLiteral("Canister replaced.")));
}
