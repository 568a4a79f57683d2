#include "dispensing/DispenseFormula.h"

#include "station/Application.h"
#include "dispensing/DispenseChecks.h"
#include "dispensing/DispenseDialogs.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/RecordDispense.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/KillPoint.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "outside/utilities/TextUtil.h"

#include <QSet>
#include <QUuid>

namespace DispenseRoad {

namespace {

using TextUtil::CrLf;

// The checks before the first drop; false (after telling the operator) refuses the dose.
bool machineReady(Application &app, Driver &driver, const Formula &formula, const DriverFormula &driverFormula,
                  bool DatabaseFormula)
{
    const bool silent = app.switches.verySilent;
    // An alarm is left to the machine, which tries a reset first; a missing can, a closed
    // cap or stand-by cannot clear by themselves.
    const int ready = driver.IsReadyToDispense();
    if (ReadyCode::needsOperator(ready)) {
        driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("DoseRefused"), QStringLiteral("Ready code %1").arg(ready));
        if (!silent)
            ShowMessage(DispenseChecks::notReadyText(ready), MsgStyle::Exclamation, warningTitle());
        return false;
    }

    if (app.config->BaseCanBarcodeCheck && DatabaseFormula && DispenseChecks::expectedBaseCanBarcode(formula).isEmpty()) {
        // Nothing to compare with: said once per base and can, not at every dose.
        static QSet<QString> told;
        const FormulaInCan &in = formula.inCan();
        const QString key = (in.hasBase() ? in.base().code : QString()) + QLatin1Char(';')
                            + (in.hasCan() ? in.can().code : QString());
        if (!told.contains(key)) {
            told.insert(key);
            driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("BaseCanUnchecked"),
                          QStringLiteral("No barcode for base and can %1").arg(key));
        }
    } else if (app.config->BaseCanBarcodeCheck && DatabaseFormula) {
        QString scanned = driver.cParameters().BarCodeEnabled ? driver.ReadBarCode() : QString();
        if (scanned.isEmpty() && !silent)
            scanned = DispenseDialogs::of(app).askBaseCanBarcode(formula).trimmed();
        if (scanned.isEmpty()) {
            driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("BaseCanRefused"), QStringLiteral("No barcode read"));
            return false;
        }
        const QString mismatch = DispenseChecks::baseCanMismatch(formula, scanned);
        if (!mismatch.isEmpty()) {
            driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("BaseCanRefused"), scanned);
            if (!silent)
                ShowMessage(mismatch, MsgStyle::Critical, warningTitle());
            return false;
        }
    }

    for (;;) {
        const QList<DispenseChecks::Shortage> shortages = DispenseChecks::shortTanks(driverFormula, driver.cTanks());
        if (shortages.isEmpty())
            return true;
        driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("TankShort"), shortages.first().code);
        if (silent)
            return false;
        if (ShowMessage(DispenseChecks::shortTanksQuestion(shortages), MsgStyle::YesNo | MsgStyle::Exclamation,
                        warningTitle())
            != MsgResult::Yes)
            return false;
        // Without a tank window there is nothing to refill with: asking again would loop.
        if (!driver.ShowTanks())
            return false;
    }
}

void refuseWithoutJournal(Application &app, Driver &driver, const QString &error)
{
    driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("DoseRefused"), QStringLiteral("Journal: ") + error);
    if (!app.switches.verySilent)
        ShowMessage(Translate(21514, QStringLiteral("The dispense journal cannot be written, so the dispense is refused:"))
                        + CrLf + error,
                    MsgStyle::Critical, warningTitle());
}

} // namespace

bool readyToDose(Application &app, Driver &driver, const Formula &formula, bool DatabaseFormula)
{
    DriverFormula &driverFormula = driver.cFormula();
    fillDriverFormula(driverFormula, formula, DatabaseFormula);
    return machineReady(app, driver, formula, driverFormula, DatabaseFormula);
}

bool beginJournal(Application &app, Driver &driver, const Formula &formula, bool DatabaseFormula,
                  DispenseJournal &journal)
{
    DriverFormula &driverFormula = driver.cFormula();
    driverFormula.DoseId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    DispenseJournal::Entry entry;
    entry.doseId = driverFormula.DoseId;
    entry.jobNumber = formula.jobNumber();
    entry.DatabaseFormula = DatabaseFormula;
    entry.formulaBytes = formula.toBytes();
    entry.startedOle = FormulaDb::toOleDate(Clock::instance().now());
    entry.cans = driverFormula.Pails;
    entry.customer = app.config->CurrentCustomer;
    if (app.login) {
        entry.operatorName = app.login->operatorName();
        entry.levelName = app.login->levelName();
    }
    QString error;
    // No dose without its journal on the disk: a dose the station could lose is not one it
    // may start, and one it does not start takes no job number and prints no label.
    if (!journal.begin(entry, &error)) {
        refuseWithoutJournal(app, driver, error);
        return false;
    }
    return true;
}

bool noteJobNumber(Application &app, Driver &driver, const Formula &formula, DispenseJournal &journal)
{
    QString error;
    if (journal.noteJobNumber(formula.jobNumber(), formula.toBytes(), &error))
        return true;
    journal.finish();
    refuseWithoutJournal(app, driver, error);
    return false;
}

bool doseOnMachine(Application &app, Driver &driver, Formula &formula, bool DatabaseFormula, int &cansDispensed,
                   DispenseJournal &journal)
{
    DriverFormula &driverFormula = driver.cFormula();
    std::unique_ptr<DispenseProgressView> progress;
    QMetaObject::Connection canDone;
    QSet<int> belowAdvise;
    bool result = false;
    KillPoint::reach("dose-journal");
    try {
        // readyToDose filled the driver's formula and checked it; nothing has changed it since.
        belowAdvise = DispenseChecks::circuitsBelowAdvise(driver.cTanks());
        canDone = QObject::connect(&driver, &Driver::canDosed, &driver, [&journal, &driverFormula](int) {
            journal.noteCans(driverFormula.cReport());
            KillPoint::reach("dose-can");
        });
        if (!app.switches.verySilent)
            progress = DispenseDialogs::of(app).showProgress(driver, formula, driverFormula);
        result = driverFormula.Dose();
    } catch (...) {
        // Whatever failed, what reached the machine is recorded below; the log says what failed.
        result = false;
        const Failure failure = currentFailure(std::current_exception());
        ignoreFailure([&] {
            driver.AddLog(QStringLiteral("Dispenser"), QStringLiteral("DoseFailed"),
                          QStringLiteral("%1: %2").arg(failure.number()).arg(failure.description()));
        });
    }
    QObject::disconnect(canDone);
    progress.reset();
    // The whole report, partial can included, so that the journal alone can tell what was
    // poured when this dose must wait for a later start to be recorded.
    journal.noteCans(driverFormula.cReport());
    KillPoint::reach("dose-poured");

    RecordOptions record;
    record.uid = driverFormula.DoseId;
    record.stageDone = [&journal](DispenseJournal::Stage stage) { journal.noteStage(stage); };
    bool kept = false;
    record.keptPending = &kept;
    const bool saved = RecordDispense(app, formula, &driverFormula, DatabaseFormula, cansDispensed, record);
    // A dose the store could not take, nor keep aside, stays in the journal for the next start;
    // its pending copy is its record until the store takes it.
    if (saved || kept || !driverFormula.cReport().anyDosed())
        journal.finish();

    if (!app.switches.verySilent) {
        if (!result) {
            QString text = Translate(9612, QStringLiteral("The dispense was not completed.")) + CrLf
                           + Translate(9613, QStringLiteral("Cans dispensed completely: %1 of %2"))
                                 .arg(cansDispensed)
                                 .arg(driverFormula.cReport().Count());
            const QString partial = DispenseChecks::partialCanText(driverFormula);
            if (!partial.isEmpty())
                text += CrLf + partial;
            ShowMessage(text, MsgStyle::Exclamation, warningTitle());
        }
        const QString low = DispenseChecks::belowAdviseWarning(driver.cTanks(), belowAdvise);
        if (!low.isEmpty())
            ShowMessage(low, MsgStyle::Exclamation, warningTitle());
    }
    return result;
}

} // namespace DispenseRoad
