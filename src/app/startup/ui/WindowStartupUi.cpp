/*
 * Shows one wait window and keeps the cursor calls paired: m_busy drops repeated requests, so Qt's
 * override stack gets one push and one pop.
 */
#include "app/startup/ui/WindowStartupUi.h"

#include "widgets/Frm_Wait.h"

#include <QApplication>
#include <QCursor>

WindowStartupUi::~WindowStartupUi()
{
    closeWait();
    setBusyCursor(false);
}

void WindowStartupUi::showWait()
{
    if (!m_wait)
        m_wait = new Frm_Wait;
    m_wait->showAndPaint();
}

void WindowStartupUi::closeWait()
{
    if (m_wait) {
        m_wait->close();
        // Deleting clears the QPointer, so a second call does nothing.
        delete m_wait;
    }
}

void WindowStartupUi::setBusyCursor(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
