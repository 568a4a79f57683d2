#include "dispensing/DispenseRecovery.h"

#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/DispenseRequest.h"
#include "dispensing/RecordDispense.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"

namespace {

// The store already holds the dose when a record of its job number was made after the
// dose began: the previous run died between saving and forgetting its journal.
bool alreadyRecorded(const QString &reportFolder, const DispenseJournal::Entry &entry)
{
    ReportStore store;
    if (!store.open(reportFolder))
        return false;
    for (const ReportRecord &record : store.queryByJobNumber(entry.jobNumber)) {
        // A millisecond of slack for the rounding of the stored day fraction.
        if (double(record.date) + record.time >= entry.startedOle - 1.0 / 86400000.0)
            return true;
    }
    return false;
}

} // namespace

bool RecoverInterruptedDispense(Application &app)
{
    const QString folder = app.paths.DataPath + QStringLiteral("Report/");
    DispenseJournal journal(folder);
    const std::optional<DispenseJournal::Entry> entry = journal.pending();
    if (!entry)
        return false;
    bool ok = false;
    const Formula formula = Formula::fromBytes(entry->formulaBytes, &ok);
    if (!ok || alreadyRecorded(folder, *entry)) {
        journal.finish();
        return true;
    }

    DriverFormula recovered;
    Driver *driver = app.driver.get();
    if (driver) {
        // The machine's own colorant data, as the dose had them.
        DriverFormula &machineFormula = driver->cFormula();
        DispenseRoad::fillDriverFormula(machineFormula, formula, entry->DatabaseFormula);
        if (!driver->recallDose(entry->doseId, machineFormula.report()))
            machineFormula.report() = entry->cansDone;
        recovered = machineFormula;
    } else {
        DispenseRoad::fillDriverFormula(recovered, formula, entry->DatabaseFormula);
        recovered.report() = entry->cansDone;
    }

    int cans = 0;
    const bool saved = RecordDispense(app, formula, &recovered, entry->DatabaseFormula, cans);
    bool dosed = false;
    for (int c = 1; c <= recovered.cReport().Count() && !dosed; ++c)
        for (int l = 1; l <= recovered.cReport().Item(c).Count(); ++l) {
            const DriverReportLine &line = recovered.cReport().Item(c).Item(l);
            dosed = dosed || (line.IsToDose && (line.TotalDosed || line.PartialDosed));
        }
    if (saved || !dosed)
        journal.finish();
    if (driver)
        driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("Recovered"),
                       entry->jobNumber + QStringLiteral("; cans complete: %1").arg(cans));

    if (!app.switches.verySilent) {
        const QString text = dosed
            ? Translate(21512, QStringLiteral("The last dispense (job %1) was interrupted. What the machine dosed has "
                                              "been recorded: %2 of %3 cans complete."))
                  .arg(entry->jobNumber)
                  .arg(cans)
                  .arg(entry->cans)
            : Translate(21513, QStringLiteral("The last dispense (job %1) was interrupted before the machine dosed "
                                              "anything; nothing was recorded."))
                  .arg(entry->jobNumber);
        ShowMessage(text, MsgStyle::Exclamation, Translate(77, QStringLiteral("Warning")));
    }
    return true;
}
