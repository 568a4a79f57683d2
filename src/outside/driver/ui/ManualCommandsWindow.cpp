/*
 * Puts the machine's hand-operated commands on buttons, each wired straight to a Driver call. The
 * rights in cEnable are read once, when the window is built, and decide which controls are active.
 * The purge and agitation handlers wait for the call to return and pass its outcome to showResult,
 * which turns it into a line of text at the bottom. Stop and Close bypass that line.
 */
#include "outside/driver/ui/ManualCommandsWindow.h"

#include "outside/driver/Driver.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ManualCommandsWindow::ManualCommandsWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(200, QStringLiteral("Manual commands")), parent)
{
    const DriverEnable &e = driver.cEnable();
    m_circuit = new QComboBox(this);
    m_circuit->setObjectName(QStringLiteral("Cbo_Circuit"));
    for (int c = 1; c <= driver.cTanks().Count(); ++c) {
        const DriverTank &tank = driver.cTanks().Item(c);
        // Circuits without a colorant are left out, so the row does not tell the circuit: with
        // circuit 1 unused, row 0 is circuit 2. The number therefore travels as item data.
        if (tank.hasComponent())
            m_circuit->addItem(QStringLiteral("%1 - %2").arg(c).arg(tank.ComponentCode()), c);
    }
    m_seconds = new QSpinBox(this);
    m_seconds->setObjectName(QStringLiteral("UT_Seconds"));
    // The range keeps the value handed to AgitateForSeconds between 1 and 600, so a zero time
    // cannot be entered.
    m_seconds->setRange(1, 600);
    m_seconds->setValue(30);
    m_seconds->setSuffix(QStringLiteral(" s"));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("Lbl_Result"));

    auto *purgeOne = makeButton(QStringLiteral("Cmd_PurgeOne"), 201, QStringLiteral("Purge circuit"));
    auto *purgeAll = makeButton(QStringLiteral("Cmd_PurgeAll"), 202, QStringLiteral("Purge all"));
    auto *purgeAlarm = makeButton(QStringLiteral("Cmd_PurgeAlarm"), 203, QStringLiteral("Purge circuits in alarm"));
    auto *agitate = makeButton(QStringLiteral("Cmd_Agitate"), 204, QStringLiteral("Agitate"));
    auto *stop = makeButton(QStringLiteral("Cmd_Stop"), 205, QStringLiteral("Stop"));
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    // The three purge buttons share one right; agitation and its time box have another. Stop and
    // Close stay enabled whatever the rights are.
    for (QPushButton *b : {purgeOne, purgeAll, purgeAlarm})
        b->setEnabled(e.CanPurge);
    agitate->setEnabled(e.CanAgitateTank);
    m_seconds->setEnabled(e.CanAgitateTank);

    connect(purgeOne, &QPushButton::clicked, this, [this] {
        const int circuit = m_circuit->currentData().toInt();
        showResult(m_driver.PurgeOne(circuit));
    });
    connect(purgeAll, &QPushButton::clicked, this, [this] { showResult(m_driver.PurgeAll(false)); });
    // The same call serves both buttons: true limits the purge to the circuits in alarm, false
    // takes them all.
    connect(purgeAlarm, &QPushButton::clicked, this, [this] { showResult(m_driver.PurgeAll(true)); });
    connect(agitate, &QPushButton::clicked, this, [this] { showResult(m_driver.AgitateForSeconds(m_seconds->value())); });
    connect(stop, &QPushButton::clicked, this, [this] { m_driver.StopDosage(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *form = new QFormLayout;
    form->addRow(tr2(206, QStringLiteral("Circuit")), m_circuit);
    form->addRow(purgeOne);
    form->addRow(purgeAlarm);
    form->addRow(purgeAll);
    form->addRow(tr2(207, QStringLiteral("Agitation")), m_seconds);
    form->addRow(agitate);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_result);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(stop);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

// Replaces the previous outcome, so the label tells about the latest purge or agitation and not
// about a history.
void ManualCommandsWindow::showResult(bool ok)
{
    m_result->setText(ok ? tr2(208, QStringLiteral("Done.")) : tr2(209, QStringLiteral("Not completed.")));
}
