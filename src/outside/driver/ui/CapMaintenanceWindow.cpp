/*
 * Shows the instructions for one of two cap tasks and has the driver carry it out on Start. The
 * cleaning flag given at construction selects the texts, the date shown and the task. The date is
 * recorded by performCapMaintenance, not by the window.
 */
#include "outside/driver/ui/CapMaintenanceWindow.h"

#include "outside/driver/Driver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

CapMaintenanceWindow::CapMaintenanceWindow(Driver &driver, bool cleaning, QWidget *parent)
    : DriverDialog(driver,
                   cleaning ? driver.text(700, QStringLiteral("Cap cleaning"))
                            : driver.text(701, QStringLiteral("Cap sponge wetting")),
                   parent),
      m_cleaning(cleaning)
{
    auto *instructions = new QLabel(
        cleaning ? tr2(702, QStringLiteral("Remove the cap, clean it and the nozzle plate, put it back, then press Start."))
                 : tr2(703, QStringLiteral("Wet the cap sponge with clean water, then press Start.")),
        this);
    instructions->setWordWrap(true);
    m_last = new QLabel(this);
    m_last->setObjectName(QStringLiteral("Lbl_Last"));
    auto *start = makeButton(QStringLiteral("Cmd_Start"), 704, QStringLiteral("Start"));
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    // The window closes as accepted only after a completed run; otherwise it stays open for
    // another try.
    connect(start, &QPushButton::clicked, this, [this] {
        if (carryOut())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(m_last);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Read once while the window is built. A task never recorded has an invalid date and shows a
    // dash.
    const QDate last = cleaning ? driver.cParameters().LastCapCleaning : driver.cParameters().LastCapWetting;
    m_last->setText(tr2(705, QStringLiteral("Last time:")) + QLatin1Char(' ')
                    + (last.isValid() ? QLocale().toString(last, QLocale::ShortFormat) : QStringLiteral("-")));
}

// False when the driver could not start the operation or the run was stopped; in both cases the
// recorded date is unchanged.
bool CapMaintenanceWindow::carryOut()
{
    return m_driver.performCapMaintenance(m_cleaning);
}
