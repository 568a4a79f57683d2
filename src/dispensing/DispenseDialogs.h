#pragma once

#include <QString>

#include <memory>

class Application;
struct Class_ParForm;
class Driver;
class DriverFormula;
class Formula;

// A window that shows a dose while the machine pours; closed when destroyed.
class DispenseProgressView
{
public:
    virtual ~DispenseProgressView() = default;
};

// The windows the dispense road opens: the formula note and the customer question. The
// window layer hands them to the station (installDispenseDialogs in ui/); tests hand in
// scripted ones. Without any, the note and the customer count as not confirmed.
class DispenseDialogs
{
public:
    virtual ~DispenseDialogs() = default;
    // Shows the note window modally; Bool_Undo of the arguments tells the answer.
    virtual void showFormulaNote(Class_ParForm &par) = 0;
    // The customer question (AskCustomer); true when confirmed.
    virtual bool askCustomer(bool defaultKeepCustomer) = 0;
    // Opens the dose window (lines, can k of n, STOP through the driver) for as long as the
    // answer lives. The window keeps the operator away from every other window meanwhile.
    virtual std::unique_ptr<DispenseProgressView> showProgress(Driver &driver, const Formula &formula,
                                                               const DriverFormula &driverFormula)
    {
        (void)driver, (void)formula, (void)driverFormula;
        return nullptr;
    }
    // Asks for the base can's barcode (a scanner types it into a field); empty when the
    // operator cancels.
    virtual QString askBaseCanBarcode(const Formula &formula)
    {
        (void)formula;
        return QString();
    }

    // The station's windows, or ones that confirm nothing and show nothing when it has none.
    static DispenseDialogs &of(const Application &app);
};
