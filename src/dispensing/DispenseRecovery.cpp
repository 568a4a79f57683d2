#include "dispensing/DispenseRecovery.h"

#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/RecordDispense.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"
#include "outside/utilities/KillPoint.h"
#include "outside/utilities/TextUtil.h"

#include <QDir>

namespace {

// The store holds the dose when a record carries its id. A journal of an older station
// has no id in the store: there a record of its job number made after the dose began
// means the previous run died between saving and forgetting its journal.
bool alreadyRecorded(const Application &app, const DispenseJournal::Entry &entry)
{
    ReportStore store;
    if (!ShopDatabaseUse::openReportStore(store, app))
        return false;
    // A copy waiting for the store is the dose's record already: another would only wait beside it.
    if (store.contains(entry.doseId) || store.holdsPending(entry.doseId))
        return true;
    if (entry.version >= 2)
        return false;
    for (const ReportRecord &record : store.queryByJobNumber(entry.jobNumber)) {
        // A millisecond of slack for the rounding of the stored day fraction.
        if (double(record.date) + record.time >= entry.startedOle - 1.0 / 86400000.0)
            return true;
    }
    return false;
}

void log(Application &app, const QString &event, const QString &text)
{
    if (app.driver)
        app.driver->AddLog(QStringLiteral("Dispenser"), event, text);
}

class Recovery
{
public:
    explicit Recovery(Application &app)
        : m_app(app), m_folder(app.paths.reportFolder()), m_journal(m_folder)
    {
    }

    QList<DispenseJournal::Found> pending() const { return m_journal.pending(); }

    // What the operator is told of it; empty for nothing to say.
    QString recover(const DispenseJournal::Found &found)
    {
        KillPoint::reach("recovery-found");
        bool ok = false;
        Formula formula;
        if (found.entry)
            formula = Formula::fromBytes(found.entry->formulaBytes, &ok);
        if (!ok)
            return recoverDamaged(found);
        const DispenseJournal::Entry &entry = *found.entry;
        if (formula.jobNumber().isEmpty())
            formula.setJobNumber(entry.jobNumber);
        m_journal.resume(found);
        const bool stored = alreadyRecorded(m_app, entry);
        if (entry.silent)
            return recoverSilent(entry, formula, stored);

        DriverFormula standalone;
        DriverFormula &recovered = m_app.driver ? m_app.driver->cFormula() : standalone;
        // The machine's own colorant data, as the dose had them.
        DispenseRoad::fillDriverFormula(recovered, formula, entry.DatabaseFormula);
        recovered.DoseId = entry.doseId;
        // The machine's memory of the dose is the truth; the journal's notes are what the
        // station saw, and serve when the machine has forgotten (or is another one).
        if (!m_app.driver || !m_app.driver->recallDose(entry.doseId, recovered.report()))
            recovered.report() = entry.cansDone;

        int cans = 0;
        bool kept = false;
        RecordOptions options = optionsFor(entry, stored);
        options.keptPending = &kept;
        const bool saved = RecordDispense(m_app, formula, &recovered, entry.DatabaseFormula, cans, options);
        const bool dosed = recovered.cReport().anyDosed();
        // Forgotten only once the record or its pending copy exists: otherwise the next start
        // is the dose's only chance of being recorded.
        if (saved || kept || !dosed)
            m_journal.finish();
        log(m_app, QStringLiteral("Recovered"),
            entry.jobNumber + QStringLiteral("; cans complete: %1").arg(cans) + (stored ? QStringLiteral("; already stored") : QString()));
        if (!dosed)
            return Translate(21513, QStringLiteral("The last dispense (job %1) was interrupted before the machine dosed "
                                                   "anything; nothing was recorded."))
                .arg(entry.jobNumber);
        // A store that refused has told the operator already, and the journal or the pending
        // copy waits for the next start.
        if (!saved)
            return QString();
        return Translate(21512, QStringLiteral("The last dispense (job %1) was interrupted. What the machine dosed has "
                                               "been recorded: %2 of %3 cans complete."))
            .arg(entry.jobNumber)
            .arg(cans)
            .arg(entry.cans);
    }

private:
    RecordOptions optionsFor(const DispenseJournal::Entry &entry, bool stored)
    {
        RecordOptions options;
        options.uid = entry.doseId;
        options.factsKnown = entry.version >= 2;
        options.whenOle = entry.startedOle;
        options.customer = entry.customer;
        options.operatorName = entry.operatorName;
        options.levelName = entry.levelName;
        options.alreadyStored = stored;
        options.alreadyDone = entry.stage;
        options.stageDone = [this](DispenseJournal::Stage stage) { m_journal.noteStage(stage); };
        options.killPrefix = QStringLiteral("recovery");
        return options;
    }

    // A dose of the silent dispenser keeps no report on the machine: once the journal says the
    // whole formula was poured, it is recorded as the command records it; a dose cut during the
    // pour poured an unknown part, which the log says.
    QString recoverSilent(const DispenseJournal::Entry &entry, const Formula &formula, bool stored)
    {
        if (!entry.pouredWhole)
            return recordInterrupted(entry, formula, stored);
        int cans = 0;
        bool kept = false;
        RecordOptions options = optionsFor(entry, stored);
        options.keptPending = &kept;
        const bool saved = RecordDispense(m_app, formula, nullptr, true, cans, options);
        if (saved || kept)
            m_journal.finish();
        log(m_app, QStringLiteral("Recovered"),
            entry.jobNumber + QStringLiteral("; cans complete: %1").arg(cans) + (stored ? QStringLiteral("; already stored") : QString()));
        return QString();
    }

    // A silent dose cut while it poured left a can partly tinted with an unknown part of the
    // formula: the history shows it, with the formula, the can and what was asked, its lines
    // left undosed and a note that the amounts poured are unknown, so that nobody takes the can
    // for an untouched one. No file for other programs is written: the dose never ended.
    QString recordInterrupted(const DispenseJournal::Entry &entry, Formula formula, bool stored)
    {
        const QString unknown = Translate(21526, QStringLiteral("Interrupted while pouring: the amounts poured are unknown."));
        bool kept = false;
        bool saved = stored;
        if (!stored) {
            formula.setNotes(QStringList{unknown} + (formula.note().isEmpty() ? QStringList() : QStringList{formula.note()}));
            int cans = 0;
            ReportHeader header = DispenseRecord::buildHeader(m_app, formula, nullptr, true, &cans, optionsFor(entry, stored));
            for (ReportCan &can : header.cans)
                for (ReportLine &line : can.lines) {
                    line.dispensedCc = line.dispensedGrams = 0.0;
                    line.difference = -line.requiredCc;
                    line.differencePercent = line.requiredCc != 0.0 ? -100.0 : 0.0;
                    line.toDose = true;
                    line.leftUndosed = true;
                }
            ReportStore store;
            ShopDatabaseUse::openReportStore(store, m_app);
            saved = store.save(header);
            kept = store.keptPending();
        }
        if (saved || kept)
            m_journal.finish();
        log(m_app, QStringLiteral("RecoveredInterrupted"),
            entry.jobNumber + QStringLiteral("; a silent dose was cut while it poured: what it poured is unknown")
                + (saved || kept ? QString() : QStringLiteral("; not recorded yet, kept for the next start")));
        return QString();
    }

    // The journal cannot be read: it is kept aside for whoever wants to look at it, and the
    // dose is taken from the machine's memory when the machine remembers one the store lacks.
    QString recoverDamaged(const DispenseJournal::Found &found)
    {
        const QString aside = m_journal.setAside(found.fileName);
        log(m_app, QStringLiteral("JournalDamaged"), aside.isEmpty() ? found.fileName : aside);
        QString text = Translate(21523, QStringLiteral("A damaged dispense journal was found and set aside as %1."))
                           .arg(QDir::toNativeSeparators(aside.isEmpty() ? found.fileName : aside));
        Driver *driver = m_app.driver.get();
        const QString id = driver ? driver->lastDoseId() : QString();
        DriverReport report;
        const bool remembered = !id.isEmpty() && (found.legibleDoseId.isEmpty() || found.legibleDoseId == id)
                                && driver->recallDose(id, report);
        ReportStore store;
        const bool stored = remembered && ShopDatabaseUse::openReportStore(store, m_app) && store.contains(id);
        store.close();
        if (!remembered || stored || !report.anyDosed()) {
            return text + TextUtil::CrLf
                   + Translate(21524, QStringLiteral("The machine remembers no unrecorded dispense: nothing was recorded."));
        }

        DriverFormula &recovered = driver->cFormula();
        recovered.Clear();
        recovered.DoseId = id;
        recovered.Pails = report.Count();
        if (report.Count() > 0)
            for (int l = 1; l <= report.Item(1).Count(); ++l)
                recovered.Add(report.Item(1).Item(l).cComponent.Code, report.Item(1).Item(l).RequiredCC);
        recovered.UpdateTotal();
        recovered.report() = report;
        RecordOptions options;
        options.uid = id;
        // Nothing is known of the dose but what the machine poured: no customer, no operator.
        options.factsKnown = true;
        options.killPrefix = QStringLiteral("recovery");
        int cans = 0;
        const Formula unknown;
        const bool saved = RecordDispense(m_app, unknown, &recovered, false, cans, options);
        log(m_app, QStringLiteral("Recovered"), QStringLiteral("from the machine; cans complete: %1").arg(cans));
        if (!saved)
            return text;
        return text + TextUtil::CrLf
               + Translate(21525, QStringLiteral("The dispense the machine remembers has been recorded from its memory "
                                                 "(%1 of %2 cans complete), without its formula details."))
                     .arg(report.completeCans())
                     .arg(report.Count());
    }

    Application &m_app;
    QString m_folder;
    DispenseJournal m_journal;
};

} // namespace

bool RecoverInterruptedDispense(Application &app)
{
    Recovery recovery(app);
    const QList<DispenseJournal::Found> found = recovery.pending();
    if (found.isEmpty())
        return false;
    QStringList told;
    for (const DispenseJournal::Found &one : found) {
        const QString text = recovery.recover(one);
        if (!text.isEmpty())
            told << text;
    }
    if (!told.isEmpty() && !app.switches.verySilent)
        ShowMessage(told.join(TextUtil::CrLf + TextUtil::CrLf), MsgStyle::Exclamation, warningTitle());
    return true;
}
