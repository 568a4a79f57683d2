/*
 * Declares the adapter through which a dispense request reaches Frm_Main, so that the request code
 * needs to know only DispenseRequestHost.
 */
#pragma once

#include "dispensing/DispenseRequest.h"

class Frm_Main;

// What the dispense request of a can panel needs from the main window.
class MainDispenseHost : public DispenseRequestHost
{
public:
    explicit MainDispenseHost(Frm_Main &window) : m_window(window) {}

    bool PrepareCurrentFormula() override;
    // The reference points into the window and is valid only as long as the window lives.
    Formula &currentFormula() override;
    Source dispenseSource(Panel panel) const override;
    void SetExternalInputs(bool on, bool touchProcessingMarker) override;
    bool loginBeforeDispense() override;
    void logoutAfterDispense() override;
    void queueDispensed(int cans) override;
    void returnToSearch() override;
    bool holdsExternalFormula() const override;
    void forgetExternalFormula() override;
    void minimiseWindow() override;
    void dispenseEnded(const QString &outcome) override;
    void formulaDosed(const Formula &formula) override;

private:
    // Not owned, and never null; the window must outlive this object.
    Frm_Main &m_window;
};
