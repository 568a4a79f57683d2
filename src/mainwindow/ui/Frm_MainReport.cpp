#include "mainwindow/ui/Frm_Main.h"

#include "app/startup/Application.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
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
        const Formula ready = ReportRedispense::prepare(m_app.db.get(), formula);
        if (ready.inCan().lineCount() == 0)
            return;
        // The past dispense comes back like a formula from outside: shown in the custom tab's
        // can panel, dispensed from there by the operator. Nobody waits for a reply, so the
        // panel's source stays the window's own.
        m_currentFormula = ready;
        selectTab(2);
        FW_Custom->load(ready);
        FW_Custom->show();
        m_customSource = 0;
        m_externalShown = true;
        m_app.config->JobNumber.clear();
        loaded = true;
    });
    return loaded;
}
