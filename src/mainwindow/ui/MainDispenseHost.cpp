/*
 * Connects a dispense request to the main window by forwarding its calls. The current formula and
 * the external-formula flags live in the window, so a change made through this class is seen there
 * at once.
 */
#include "mainwindow/ui/MainDispenseHost.h"

#include "mainwindow/ui/Frm_Main.h"

bool MainDispenseHost::PrepareCurrentFormula()
{
    return m_window.PrepareCurrentFormula(true, false);
}

Formula &MainDispenseHost::currentFormula()
{
    // A reference to the window's own formula, not a copy: edits by the caller change what the
    // window holds.
    return m_window.m_currentFormula;
}

DispenseRequestHost::Source MainDispenseHost::dispenseSource(Panel panel) const
{
    // The cast is unchecked, so the window's return values must keep the numbering of Source.
    return static_cast<Source>(m_window.dispenseSource(panel == Panel::Custom));
}

void MainDispenseHost::SetExternalInputs(bool on, bool touchProcessingMarker)
{
    m_window.SetExternalInputs(on, touchProcessingMarker);
}

bool MainDispenseHost::loginBeforeDispense()
{
    return m_window.LoginOperatorBeforeDispense();
}

void MainDispenseHost::logoutAfterDispense()
{
    m_window.LogoutOperatorAfterDispense();
}

void MainDispenseHost::queueDispensed(int cans)
{
    m_window.queueDispensed(cans);
}

void MainDispenseHost::returnToSearch()
{
    // With tab 4 hidden the current tab simply stays selected.
    if (m_window.isTabVisible(4))
        m_window.selectTab(4);
}

bool MainDispenseHost::holdsExternalFormula() const
{
    return m_window.m_externalHeld;
}

void MainDispenseHost::forgetExternalFormula()
{
    m_window.m_externalHeld = false;
    m_window.m_externalShown = false;
}

void MainDispenseHost::minimiseWindow()
{
    m_window.showMinimized();
}

void MainDispenseHost::dispenseEnded(const QString &outcome)
{
    m_window.showDispenseOutcome(outcome);
}

void MainDispenseHost::formulaDosed(const Formula &formula)
{
    m_window.noteDosed(formula);
}
