#include "dispensing/DispenseFormula.h"

#include "station/Class_ParForm.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "station/MaintenanceCheck.h"
#include "dispensing/CheckDispenseRules.h"
#include "dispensing/DispenseDialogs.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/DispenseTexts.h"
#include "dispensing/JobNumbers.h"
#include "station/ShopDatabaseUse.h"
#include "dispensing/RecordDispense.h"
#include "labels/Class_Label.h"
#include "labels/LabelDispenseNotice.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/Clock.h"
#include "settings/Class_Config.h"
#include "settings/MachineFamily.h"
#include "outside/utilities/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <memory>

namespace DispenseRoad {

namespace {

using TextUtil::CrLf;

// Non-empty texts, a text equal to the one just before it left out.
QStringList distinct(const QStringList &texts)
{
    QStringList out;
    QString previous;
    bool first = true;
    for (const QString &text : texts) {
        if (!first && text == previous)
            continue;
        first = false;
        previous = text;
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

} // namespace

QString noteTitle(const Formula &formula)
{
    return distinct(formula.names()).join(QStringLiteral(" - "));
}

void fillDriverFormula(DriverFormula &target, const Formula &formula, bool DatabaseFormula)
{
    const FormulaInCan &inCan = formula.inCan();
    target.Clear();
    target.CreationOADateTime = FormulaDb::toOleDate(Clock::instance().now());
    QStringList note;
    if (DatabaseFormula) {
        target.BaseBarCode = formula.barcode();
        if (formula.selectionCount() >= 1 && !formula.selection(1).text().isEmpty())
            target.Selection1 = formula.selection(1).text();
        if (formula.selectionCount() >= 2 && !formula.selection(2).text().isEmpty())
            target.Selection2 = formula.selection(2).text();
        QStringList selections;
        for (const FormulaDb::SelectionEntry &entry : formula.selections())
            selections << entry.text();
        note << distinct(selections) << distinct(formula.names());
        for (const QString &name : formula.names())
            if (!name.isEmpty())
                target.Names << name;
    }
    if (DatabaseFormula && inCan.hasBase()) {
        target.BaseCode = inCan.base().code;
        target.BaseColor = qint32(inCan.base().color);
        target.BasePesoSpec = inCan.base().specificWeight;
    } else {
        target.BaseCode = QString();
        target.BaseColor = qint32(FormulaDb::OleWhite);
        target.BasePesoSpec = 1;
    }
    target.BaseQuantityCC = inCan.baseQuantityCc();
    if (DatabaseFormula) {
        if (inCan.hasCan()) {
            target.PailCapacityCC = inCan.can().capacityCc;
            target.PailDescription = inCan.can().description;
        } else {
            target.PailCapacityCC = 0;
            target.PailDescription = QString();
        }
        const QString baseCode = inCan.hasBase() ? inCan.base().code : QString();
        const QString canText = inCan.hasCan() ? inCan.can().description : QString();
        if (!baseCode.isEmpty() && !canText.isEmpty())
            note << baseCode + QStringLiteral(": ") + canText;
        else if (!baseCode.isEmpty() || !canText.isEmpty())
            note << baseCode + canText;
    }
    target.Pails = formula.numberOfCans();
    for (const FormulaDb::ColorantLine &line : inCan.lines())
        target.Add(line.code, line.cc);
    target.UpdateTotal();
    target.Note = DatabaseFormula ? note.join(CrLf) : QString();
}

namespace {

// The dose goes on with a number of the station's own; the operator hears it once per
// absence of the server, the activity log at every dose.
void tellLocalJobNumber(Application &app, const QString &number, const QString &why)
{
    if (app.driver)
        app.driver->AddLog(QStringLiteral("ShopDatabase"), QStringLiteral("LocalJobNumber"),
                           number + QStringLiteral(": ") + why);
    ShopDatabaseUse::tellAwayOnce(
        app, Translate(28900, QStringLiteral("The shop database does not answer:")) + QStringLiteral("\r\n") + why
                 + QStringLiteral("\r\n")
                 + Translate(28901, QStringLiteral("This dispense gets a job number of this station: %1")).arg(number)
                 + QStringLiteral("\r\n")
                 + Translate(28902, QStringLiteral("Dispenses are kept on this station and stored in the shop database "
                                                   "when it answers again.")));
}

} // namespace

bool writeFormulaFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        why = QStringLiteral("Cannot create the folder of %1").arg(path);
    else if (AtomicFile::write(path, bytes, &why))
        return true;
    // The previous dose's formula must not pass for this one's.
    const bool stale = QFileInfo(path).isFile() && !QFile::remove(path);
    if (error)
        *error = path + QStringLiteral(": ") + why
                 + (stale ? QStringLiteral(" (the previous formula could not be removed)") : QString());
    return false;
}

QString NextJobNumber(Application &app)
{
    QString number;
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        JobNumbers &numbers = JobNumbers::instance();
        if (ShopDatabaseUse::enabled(app)) {
            bool local = false;
            QString why;
            number = numbers.nextInShop(ShopDatabaseUse::settings(app), app.paths.StoreIniPath, app.config->StoreNumber,
                                        Clock::instance().today(), &local, &why);
            if (local)
                tellLocalJobNumber(app, number, why);
        } else {
            number = numbers.next(app.paths.StoreIniPath, app.config->StoreNumber, Clock::instance().today());
        }
        if (!numbers.lastError().isEmpty())
            throw Failure(FailureNo::PathFileAccess, numbers.lastError());
    });
    return number;
}

} // namespace DispenseRoad

namespace {

// 1-3: the start-up purge and the rules may refuse the formula; the barcode list of the
// custom report starts anew either way.
bool refusedBeforeDose(Application &app, Formula &formula)
{
    const Class_Config &config = *app.config;
    bool refused = false;
    if (config.AskStartPurge && app.state.PurgePending && !config.AllowIgnoreStartUpPurge) {
        RunMaintenanceCheck(app);
        refused = app.state.PurgePending;
    }
    if (!refused)
        refused = !CheckDispenseRules(app, formula);
    if (ReportAdvExporter(app.paths.reportFolder()).isEnabled())
        QFile::remove(app.paths.SharedDataPath + QStringLiteral("TmpBarcode/BarcodeListForCustomReport.txt"));
    return refused;
}

// 4-5: the formula's note and the customer, when the options ask for them.
bool confirmedByOperator(Application &app, const Formula &formula)
{
    const Class_Config &config = *app.config;
    DispenseDialogs &dialogs = DispenseDialogs::of(app);
    if (config.ShowFormulaNoteMsg && !formula.note().isEmpty()) {
        if (app.switches.verySilent) {
            // Nobody at the station could read it or press OK: the log keeps it for whoever
            // looks into the dose, and the dose goes on.
            if (app.driver)
                app.driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("FormulaNote"),
                                   DispenseRoad::noteTitle(formula), formula.note());
        } else {
            Class_ParForm par;
            par.str_Title = DispenseRoad::noteTitle(formula);
            par.str_Message = formula.note();
            par.cCustomColor = config.NoteCustomColor;
            par.Bool_Undo = true;
            dialogs.showFormulaNote(par);
            if (par.Bool_Undo)
                return false;
        }
    }
    if (config.ManageCustomer && !app.switches.invisibleMain && !app.switches.verySilent
        && config.AlwaysAskCustomerConfirm && !config.KeepCustomerChecked)
        return dialogs.askCustomer(false);
    return true;
}

// 7: the labels printed before dosing, or queued for the driver to print as it doses.
// Answers the layout's print mode (0 without a label).
int labelsBeforeDose(Application &app, Driver *driver, const Formula &formula, std::unique_ptr<Class_Label> &label)
{
    label = std::make_unique<Class_Label>(LabelContext::fromApplication(app));
    if (!label->LoadFormula(formula, false))
        return 0;
    const int labelMode = label->AutoPrintMode;
    if ((labelMode == 1 || labelMode == 2) && driver) {
        DriverPrintLabel &queue = driver->cPrintLabel();
        if (label->UseRTF) {
            queue.UseRTF = true;
            queue.RtfDataFullPath = label->RtfDataFullPath;
            queue.RtfExeFullPath = label->RtfExeFullPath;
            queue.RtfModelFullPath = label->RtfModelFullPath;
            queue.AutoPrintMode = labelMode;
        } else if (label->Count() >= 1) {
            label->SetPrinter();
            queue.AutoPrintMode = labelMode;
            queue.Add(QVariant::fromValue(*label));
        }
    } else if (labelMode == 3) {
        PrintLabelCopies(*label, formula.numberOfCans());
    }
    return labelMode;
}

// 8-9: the formula text file other programs read, and the start in the driver's log.
void announceDose(Application &app, Driver *driver, const Formula &formula, bool DatabaseFormula)
{
    if (formula.inCan().lineCount() > 0) {
        const QString path = app.paths.MainPath + QStringLiteral("/TxtFormula/Formula.zor");
        QString error;
        if (!DispenseRoad::writeFormulaFile(path, DispenseTexts::formulaFile(formula, DatabaseFormula), &error)) {
            // The dose goes on: the file serves another program, not the machine. That program
            // and the operator must know it holds no formula of this dose.
            if (driver)
                driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("FormulaFileFailed"), error);
            if (!app.switches.verySilent)
                ShowMessage(Translate(31501, QStringLiteral("The formula file for other programs could not be written:"))
                                + TextUtil::CrLf + error + TextUtil::CrLf
                                + Translate(31502, QStringLiteral("The dispense goes on.")),
                            MsgStyle::Exclamation, warningTitle());
        }
    }
    if (driver)
        driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("StartFormula"),
                       DispenseTexts::startFormulaText(formula, DatabaseFormula), QString());
}

// 13: one label per can, each with its own dosing report.
void labelsAfterDose(Class_Label &label, DriverFormula &driverFormula)
{
    for (int can = 1; can <= driverFormula.cReport().Count(); ++can) {
        label.LoadReportOnLabel(driverFormula, can);
        PrintLabelCopies(label, 1);
    }
    label.RemoveReportsInformation();
}

} // namespace

bool DispenseFormula(Application &app, Formula &formula, bool DatabaseFormula, int &cansDispensed, bool printLabels)
{
    bool result = false;
    const LabelDispenseNotice labelNotice;
    std::unique_ptr<Class_Label> label;
    Driver *driver = app.driver.get();
    DispenseJournal journal(app.paths.reportFolder());
    bool handedOver = false;
    // The machine's report tells the caller what this road dosed; a road stopped before dosing
    // must not leave the previous dispense's report behind for it.
    if (driver)
        driver->cFormula().report().clear();
    // Each "return" below ends the road early; the clean-up after it always runs.
    const auto road = [&] {
        if (refusedBeforeDose(app, formula))
            return;

        // The machine, the base can and the levels are checked before the dose leaves any
        // trace: a refused dose prints no label, writes no formula file, logs no start. And
        // before the note and the customer: an operator who has named the customer should not
        // learn only then that a colorant is short.
        const bool onMachine = app.state.MachineType != MachineFamily::NoMachine && driver;
        if (onMachine && !DispenseRoad::readyToDose(app, *driver, formula, DatabaseFormula)) {
            cansDispensed = 0;
            return;
        }
        if (!confirmedByOperator(app, formula))
            return;

        // The journal is the last check that can refuse the dose: it comes before the job
        // number and the labels printed before dosing.
        if (onMachine && !DispenseRoad::beginJournal(app, *driver, formula, DatabaseFormula, journal)) {
            cansDispensed = 0;
            return;
        }

        // 6: job number.
        formula.setJobNumber(DispenseRoad::NextJobNumber(app));
        app.config->JobNumber = formula.jobNumber();
        if (onMachine && !DispenseRoad::noteJobNumber(app, *driver, formula, journal)) {
            cansDispensed = 0;
            return;
        }

        if (driver) {
            driver->cPrintLabel().AutoPrintMode = 0;
            driver->cPrintLabel().Remove_All();
        }
        const int labelMode = printLabels ? labelsBeforeDose(app, driver, formula, label) : 0;

        cansDispensed = formula.numberOfCans();
        announceDose(app, driver, formula, DatabaseFormula);

        // 10: no machine.
        if (!onMachine) {
            RecordDispense(app, formula, nullptr, DatabaseFormula, cansDispensed);
            if (labelMode == 4 && label)
                PrintLabelCopies(*label, formula.numberOfCans());
            result = true;
            return;
        }

        // 11-12: the driver's formula, the dose and its record.
        handedOver = true;
        result = DispenseRoad::doseOnMachine(app, *driver, formula, DatabaseFormula, cansDispensed, journal);
        if (labelMode == 4 && label)
            labelsAfterDose(*label, driver->cFormula());
    };
    // An unexpected failure ends the road with the result reached so far; the program's
    // warning output keeps what it was.
    ignoreFailure(road);

    // 14: clean-up, always. A journal of a dose that never reached the machine is dropped.
    if (!handedOver)
        journal.finish();
    label.reset();
    if (driver) {
        ignoreFailure([&] {
            driver->cPrintLabel().UseRTF = false;
            driver->cPrintLabel().AutoPrintMode = 0;
            driver->cPrintLabel().Remove_All();
        });
    }
    return result;
}
