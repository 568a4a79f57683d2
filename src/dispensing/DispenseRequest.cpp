/*
 * Carries one dose from a can panel through to its aftermath. RunDispenseRequest has the host
 * prepare the formula, switches the external inputs off, checks the login, doses, and then lets
 * the source of the formula decide the follow-up. Every window action goes through the host
 * interface. The can count filled by DispenseFormula feeds the outcome text, the queue and the
 * reply to another program.
 */
#include "dispensing/DispenseRequest.h"

#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "station/ReplyFile.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "settings/MachineFamily.h"

namespace DispenseRequest {

bool writeFormulaReply(Application &app, const DriverReport &report, bool dispensed, int cansDispensed)
{
    // Without a machine nothing keeps a per-can report: the road's own count is the answer.
    if (app.state.MachineType == MachineFamily::NoMachine || !app.driver) {
        const int count = dispensed ? cansDispensed : 0;
        return WriteReplyFile(app, QStringLiteral("FORMULA"), dispensed && count > 0 ? 0 : 1, QString(), count);
    }
    // On this path the machine's report alone decides, not the two arguments: three cans in the
    // report with two complete give result 1 and count 2.
    const int count = report.completeCans();
    // No can in the report means nothing was dosed: that is no success.
    const int result = report.Count() > 0 && count >= report.Count() ? 0 : 1;
    return WriteReplyFile(app, QStringLiteral("FORMULA"), result, QString(), count);
}

QString outcomeText(const Formula &formula, bool dispensed, int cansDispensed)
{
    if (formula.jobNumber().isEmpty())
        return QString();
    if (dispensed)
        return Translate(34004, QStringLiteral("Dosed: %1, cans: %2, job number %3"))
            .arg(formula.title())
            .arg(formula.numberOfCans())
            .arg(formula.jobNumber());
    return Translate(34005, QStringLiteral("Not completed: %1, %2 of %3 cans, job number %4"))
        .arg(formula.title())
        .arg(cansDispensed)
        .arg(formula.numberOfCans())
        .arg(formula.jobNumber());
}

} // namespace DispenseRequest

void RunDispenseRequest(Application &app, DispenseRequestHost &host, DispenseRequestHost::Panel panel)
{
    using Panel = DispenseRequestHost::Panel;
    if (!host.PrepareCurrentFormula())
        return;
    // From here on, each path must reach the matching call at the end, also after a refused login.
    // A return added in between would leave the inputs off.
    host.SetExternalInputs(false, true);
    if (host.loginBeforeDispense()) {
        int cans = 0;
        Formula &formula = host.currentFormula();
        const bool dispensed = DispenseFormula(app, formula, true, cans, true);
        host.dispenseEnded(DispenseRequest::outcomeText(formula, dispensed, cans));
        if (dispensed && cans > 0)
            host.formulaDosed(formula);
        const DispenseRequestHost::Source source = host.dispenseSource(panel);
        // A queued formula is reported to the queue whichever panel it was dosed from, even with
        // zero cans.
        if (source == DispenseRequestHost::FromQueue) {
            host.queueDispensed(cans);
        } else if (panel == Panel::Standard && source == DispenseRequestHost::FromSearch) {
            host.returnToSearch();
        } else if (panel == Panel::Custom && host.holdsExternalFormula()) {
            const Class_Config &config = *app.config;
            if (config.ExtReduce && config.ExtEnable)
                host.minimiseWindow();
            // An incomplete dose is answered too, so the sender hears of a failure. The formula is
            // forgotten only after its reply.
            if (config.ExtCmdEnable && app.driver) {
                DispenseRequest::writeFormulaReply(app, app.driver->cFormula().cReport(), dispensed, cans);
                host.forgetExternalFormula();
            }
        }
        host.logoutAfterDispense();
    }
    host.SetExternalInputs(true, true);
}
