/*
 * Connects the dispense code to its windows through the DispenseDialogs interface, so that the
 * caller needs no widget types. The note and barcode windows run modally and return when closed;
 * the progress window is only shown, and control returns at once.
 */
#include "dispensing/ui/DispenseDialogsUi.h"

#include "dispensing/DispenseDialogs.h"
#include "station/Application.h"
#include "dispensing/ui/Frm_BaseCanBarcode.h"
#include "dispensing/ui/Frm_DispenseProgress.h"
#include "editor/ui/Frm_Customer.h"
#include "widgets/Frm_Message.h"
#include "outside/message_box/ui/ModalSeam.h"


namespace {

class ProgressWindow : public DispenseProgressView
{
public:
    // The window is a member, so it goes away when the caller lets go of the view.
    ProgressWindow(Driver &driver, const Formula &formula, const DriverFormula &driverFormula)
        : m_window(driver, formula, driverFormula)
    {
        m_window.show();
        m_window.raise();
    }

private:
    Frm_DispenseProgress m_window;
};

class WidgetDispenseDialogs : public DispenseDialogs
{
public:
    void showFormulaNote(Class_ParForm &par) override
    {
        Frm_Message window(par);
        ModalSeam::exec(window);
    }
    bool askCustomer(bool defaultKeepCustomer) override { return AskCustomer(defaultKeepCustomer); }
    std::unique_ptr<DispenseProgressView> showProgress(Driver &driver, const Formula &formula,
                                                       const DriverFormula &driverFormula) override
    {
        return std::make_unique<ProgressWindow>(driver, formula, driverFormula);
    }
    QString askBaseCanBarcode(const Formula &formula) override
    {
        Frm_BaseCanBarcode window(formula);
        // Empty means cancelled, as the dialog accepts only a non-empty barcode.
        return ModalSeam::exec(window) == QDialog::Accepted ? window.barcode() : QString();
    }
};

} // namespace

void installDispenseDialogs(Application &app)
{
    // app keeps a plain pointer, so the object must outlive this call.
    static WidgetDispenseDialogs dialogs;
    app.dispenseDialogs = &dialogs;
}
