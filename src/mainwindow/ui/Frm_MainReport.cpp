#include "mainwindow/ui/Frm_Main.h"

#include "station/Application.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "reports/Class_ReportArgs.h"
#include "reports/ReportRedispense.h"
#include "reports/ui/Frm_Report.h"
#include "settings/Class_Config.h"

void Frm_Main::ShowReport(const QString &jobNumber)
{
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        Class_ReportArgs args;
        args.JobNumber = jobNumber;
        {
            Frm_Report window(m_app, args, this);
            ModalSeam::exec(window);
        }
        if (!args.DispenseRequired)
            return;
        if (DispenseFromReport(args.ReportFormula.formula()) && m_app.config->ManageCustomer
            && !args.ReportFormula.customer.isEmpty()) {
            m_app.config->CurrentCustomer = args.ReportFormula.customer;
            m_app.config->KeepCustomerChecked = false;
            SetCustomer(m_app.config->CurrentCustomer);
        }
    });
}

bool Frm_Main::DispenseFromReport(const Formula &formula)
{
    bool loaded = false;
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        // The past dispense comes back like a formula from outside (the same colorant and can
        // checks), shown in the custom tab's can panel and dispensed from there by the operator.
        // No other program sent it, so none is answered and nothing is dosed on its own.
        loadExternal(ReportRedispense::prepare(m_app.db.get(), formula), true, ExternalOrigin::Report, loaded);
        if (loaded)
            m_app.config->JobNumber.clear();
    });
    return loaded;
}
