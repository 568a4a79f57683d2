#pragma once

#include <QString>

class Application;
class DriverReport;
class Formula;

// What the main window offers the dispense request of its can panels. The window
// implements it; the request itself (RunDispenseRequest) holds the order of the steps.
class DispenseRequestHost
{
public:
    enum class Panel { Standard, Custom };
    // Where the panel's formula came from.
    enum Source { FromGrid = 0, FromQueue = 2, FromSearch = 3 };

    virtual ~DispenseRequestHost() = default;
    // Makes the current formula (with the panel's number of cans) from the active tab;
    // false when there is none.
    virtual bool PrepareCurrentFormula() = 0;
    virtual Formula &currentFormula() = 0;
    virtual Source dispenseSource(Panel panel) const = 0;
    virtual void SetExternalInputs(bool on, bool touchProcessingMarker) = 0;
    // The operator check before dispensing; false stops the request.
    virtual bool loginBeforeDispense() = 0;
    virtual void logoutAfterDispense() = 0;
    // Reports the cans to the queue, refreshes it and shows the queue tab while it holds formulas.
    virtual void queueDispensed(int cans) = 0;
    // Goes back to the advanced-search tab.
    virtual void returnToSearch() = 0;
    // The custom panel holds a formula another program sent.
    virtual bool holdsExternalFormula() const = 0;
    virtual void forgetExternalFormula() = 0;
    virtual void minimiseWindow() = 0;
    // The road ended with that outcome text (DispenseRequest::outcomeText); empty when it
    // stopped before the formula got its job number.
    virtual void dispenseEnded(const QString &outcome) = 0;
    // The formula was dosed into at least one can (a trial that may be shaded next).
    virtual void formulaDosed(const Formula &) {}
};

// The dispense request of the standard (FW_Std) or custom (FW_Custom) panel.
void RunDispenseRequest(Application &app, DispenseRequestHost &host, DispenseRequestHost::Panel panel);

namespace DispenseRequest {
// Writes the "FORMULA" answer for a formula another program sent, from the road's result
// and its cans dispensed completely, and the machine's per-can report where it keeps one.
bool writeFormulaReply(Application &app, const DriverReport &report, bool dispensed, int cansDispensed);
// What the operator is told once the road is over (translated): the formula, the cans and
// the job number; empty when the road ended before the formula had its job number.
QString outcomeText(const Formula &formula, bool dispensed, int cansDispensed);
} // namespace DispenseRequest
