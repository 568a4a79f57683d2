/*
 * Starts a dispense from the standard or custom panel and keeps its outcome for the status bar and
 * later commands. Requests here go through dispenseFromPanel, whose m_dispensing flag also makes
 * functionKey refuse keys until the run ends.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "outside/messages/Messages.h"
#include "dispensing/DispenseRequest.h"
#include "mainwindow/ui/MainDispenseHost.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"

#include <QLabel>
#include <QTimer>

void Frm_Main::dispenseFromPanel(bool customPanel)
{
    // A second press while the road runs (the dose window lets events through) is not a
    // second dispense.
    if (m_dispensing)
        return;
    m_dispensing = true;
    trapFailure(ErrorTitle::RunTime, [&] {
        RunDispenseRequest(m_app, *m_dispenseHost,
                           customPanel ? DispenseRequestHost::Panel::Custom : DispenseRequestHost::Panel::Standard);
    });
    m_dispensing = false;
}

void Frm_Main::showDispenseOutcome(const QString &outcome)
{
    if (outcome.isEmpty())
        return;
    m_statusDose->setText(outcome);
    m_statusDose->setToolTip(outcome);
    m_statusDose->show();
    m_statusDoseTimer->start();
}

// Tab 1 goes with the standard panel, tab 2 with the custom one. A hidden panel, or a formula
// without lines in the can, starts nothing.
void Frm_Main::dispenseFromSelectedTab()
{
    const int tab = selectedTab();
    if (tab != 1 && tab != 2)
        return;
    ZOR_CanFormula *panel = tab == 1 ? FW_Std : FW_Custom;
    if (panel && !panel->isHidden() && panel->hasFormula() && panel->currentFormula().inCan().lineCount() > 0)
        dispenseFromPanel(tab == 2);
}

void Frm_Main::noteDosed(const Formula &formula)
{
    m_lastDosed = formula;
    refreshCommands();
}
