/*
 * Passes the requests of the command protocol on to the main window, whose state it changes
 * directly. Reading and loading an external formula go through optional hooks of the window and
 * answer false while the hook is unset. Quitting takes two steps: the request is made at once, the
 * close waits for the event loop.
 */
#include "mainwindow/ui/MainCommandHost.h"

#include "station/Permissions.h"
#include "station/Application.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/login/LoginComponent.h"

#include <QTimer>

void MainCommandHost::SetExternalInputs(bool on, bool touchProcessingMarker)
{
    m_window.SetExternalInputs(on, touchProcessingMarker);
}

void MainCommandHost::showMaximised()
{
    m_window.showMaximisedOnScreen();
    m_window.raise();
    m_window.activateWindow();
}

void MainCommandHost::minimise()
{
    if (!m_window.isMinimized())
        m_window.showMinimized();
}

void MainCommandHost::forgetExternalFormula()
{
    // Clears the held flag alone; MainDispenseHost::forgetExternalFormula also resets
    // m_externalShown.
    m_window.m_externalHeld = false;
}

void MainCommandHost::quitAfterCommand()
{
    m_window.requestQuit();
    // Closed from the event loop: the command's own handler is still on the stack.
    Frm_Main *window = &m_window;
    // The window is the timer's context object, so the pending close is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, window, [window] { window->close(); });
}

bool MainCommandHost::manualCommandsAllowed() const
{
    const Application &app = m_window.m_app;
    return app.login && app.login->hasPermission(Permission::ShowManualCommands);
}

bool MainCommandHost::readExternalFormula(Formula &formula, QString *error)
{
    const auto &read = m_window.m_hooks.readExternalFormula;
    // An unset hook returns false with error untouched, so a caller cannot count on a message.
    return read && read(formula, error);
}

bool MainCommandHost::loadExternalFormula(Formula &formula, QStringList *unknown)
{
    const auto &load = m_window.m_hooks.loadExternalFormula;
    return load && load(formula, unknown);
}
