/*
 * Declares the adapter that lets the command protocol drive Frm_Main through the CommandHost
 * interface, with no state of its own beyond the window reference.
 */
#pragma once

#include "external/CommandHost.h"

class Frm_Main;

// What the command protocol needs from the main window.
class MainCommandHost : public CommandHost
{
public:
    explicit MainCommandHost(Frm_Main &window) : m_window(window) {}

    void SetExternalInputs(bool on, bool touchProcessingMarker) override;
    void showMaximised() override;
    void minimise() override;
    void forgetExternalFormula() override;
    void quitAfterCommand() override;
    bool manualCommandsAllowed() const override;
    bool readExternalFormula(Formula &formula, QString *error) override;
    bool loadExternalFormula(Formula &formula, QStringList *unknown) override;

private:
    // Not owned: the window has to outlive this object.
    Frm_Main &m_window;
};
