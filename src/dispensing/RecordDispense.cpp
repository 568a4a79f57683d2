/*
 * Turns a finished dose into its lasting traces. buildHeader makes one header from the driver's
 * report, or from the formula when no driver was involved, and that header feeds the store, the
 * last-dispense file, the log and the sale document. RecordDispense runs these steps in order and
 * tells the caller's journal after the later ones, so that recovery can resume behind the last
 * finished step. A failure in a step ends the work quietly, and the answer still tells whether the
 * store holds the dose.
 */
#include "dispensing/RecordDispense.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "dispensing/DispenseTexts.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/KillPoint.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <memory>

namespace DispenseRecord {

namespace {

using TextUtil::CrLf;

// Rounds before converting, so the text carries at most three decimals, written with the system's
// own separator.
QString number3(double value)
{
    return DispenseTexts::defaultNumber(NumberUtil::roundTo(value, 3));
}

// Nothing was asked for, so there is no relative difference to report; 0 keeps the field
// a plain number that every reader and index can handle (a division would give inf/NaN).
double percentOf(double difference, double required)
{
    return required != 0.0 ? difference * 100.0 / required : 0.0;
}

// Without a database the map stays empty. Lookups then give an empty code, and the lines are still
// written with their quantities.
QHash<qint32, QString> colorantCodes(const Application &app)
{
    QHash<qint32, QString> codes;
    if (app.db)
        for (const FormulaDb::Colorant &c : app.db->colorants())
            codes.insert(c.id, c.code);
    return codes;
}

struct BarcodeLine
{
    QString barcode;
    double number = 0.0;
};

// A line "ABC|2.5" gives barcode "ABC" and number 2.5; without a bar the whole line is the barcode
// and the number stays 0. A file that cannot be opened gives an empty list, which leaves every can
// without a barcode.
QList<BarcodeLine> readBarcodeList(const QString &path)
{
    QList<BarcodeLine> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // One line per can in can order: a blank line is a can without a barcode, not a gap to close.
    const QStringList lines = TextUtil::readLines(file.readAll());
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const int bar = line.indexOf(QLatin1Char('|'));
        BarcodeLine entry;
        entry.barcode = (bar < 0 ? line : line.left(bar)).trimmed();
        if (bar >= 0)
            entry.number = TextUtil::toDouble(line.mid(bar + 1).trimmed());
        out.append(entry);
    }
    return out;
}

} // namespace

// Fills the header in two parts: first the facts about the dose, then its cans and lines. It
// restarts the count behind cansDispensed at zero, so the caller's earlier value does not matter.
ReportHeader buildHeader(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                         bool DatabaseFormula, int *cansDispensed, const RecordOptions &options)
{
    ReportHeader header;
    header.uid = options.uid;
    header.formula = formula;
    if (app.db && app.db->rulesEnabled())
        header.rulesNumber = app.db->settings().rulesNumber();
    header.jobNumber = formula.jobNumber();
    // A known time counts only when it is above zero; otherwise even a recovered dose takes the
    // time of recording.
    const double when = options.factsKnown && options.whenOle > 0 ? options.whenOle
                                                                  : FormulaDb::toOleDate(Clock::instance().now());
    // An OLE date holds whole days before the point and the part of the day after it: 45000.75
    // splits into day 45000 and 0.75, which is 18:00. Adding the two fields gives the moment back,
    // as the file and the sale document do.
    header.date = qint32(when);
    header.time = when - double(header.date);
    header.manualFormula = !DatabaseFormula;
    header.station = ShopDatabaseUse::stationId(app);
    // The facts are taken as a set: an empty customer or operator given by recovery stays empty
    // and is not filled with whoever is at the station now.
    if (options.factsKnown) {
        header.customer = options.customer;
        header.operatorName = options.operatorName;
        header.levelName = options.levelName;
    } else {
        header.customer = app.config ? app.config->CurrentCustomer : QString();
        if (app.login) {
            header.operatorName = app.login->operatorName();
            header.levelName = app.login->levelName();
        }
    }
    *cansDispensed = 0;

    if (driverFormula) {
        const DriverReport &report = driverFormula->cReport();
        for (int c = 1; c <= report.Count(); ++c) {
            const DriverReportCan &reportCan = report.Item(c);
            ReportCan can;
            can.number = c;
            // The two flags answer different questions: complete decides whether the can is
            // counted, dosed whether it is recorded. A can with one line fully dosed and another
            // only partly is recorded but not counted.
            bool complete = true;
            bool dosed = false;
            for (int j = 1; j <= reportCan.Count(); ++j) {
                const DriverReportLine &r = reportCan.Item(j);
                // Report line and formula item are paired by position alone, both counted from 1.
                // The formula passed in must therefore be the one this report was made from.
                const DriverFormulaItem &item = driverFormula->Item(j);
                ReportLine line;
                line.can = c;
                line.line = j;
                line.colorantId = item.cComponent.ID;
                line.requiredCc = item.QuantityCC;
                line.requiredGrams = item.QuantityCC * item.cComponent.SpecificWeight;
                line.dispensedCc = r.QuantityCC;
                // The dispensed weight uses the specific weight kept in the report line, the
                // required weight the one in the formula item, so the two may differ in grams even
                // when the volumes agree.
                line.dispensedGrams = r.QuantityCC * r.cComponent.SpecificWeight;
                // Negative when too little was dosed: 10 cc required and 9.5 dispensed give -0.5
                // and -5 percent.
                line.difference = line.dispensedCc - line.requiredCc;
                line.differencePercent = percentOf(line.difference, line.requiredCc);
                line.byScale = r.UseScale;
                line.toDose = r.IsToDose;
                line.leftUndosed = r.IsToDose && !r.TotalDosed;
                // Lines that were not to be dosed do not make a can incomplete.
                if (r.IsToDose && !r.TotalDosed)
                    complete = false;
                if (r.IsToDose && (r.TotalDosed || r.PartialDosed))
                    dosed = true;
                can.lines.append(line);
            }
            // A can that received nothing is left out, but the others keep their numbers: with
            // cans 1 and 3 dosed, the list holds two entries numbered 1 and 3. Code that needs the
            // can must use its number, not its place in the list.
            if (dosed)
                header.cans.append(can);
            if (complete)
                ++*cansDispensed;
        }
    } else {
        // No machine measured anything here, so the formula's quantities stand as both required
        // and dispensed, and every can counts as complete.
        const QList<FormulaDb::ColorantLine> &lines = formula.inCan().lines();
        for (int c = 1; c <= formula.numberOfCans(); ++c) {
            ReportCan can;
            can.number = c;
            for (int j = 0; j < lines.size(); ++j) {
                ReportLine line;
                line.can = c;
                // Lines are numbered from 1 here too, as on the driver path.
                line.line = j + 1;
                line.colorantId = lines.at(j).colorantId;
                line.requiredCc = line.dispensedCc = lines.at(j).cc;
                line.requiredGrams = line.dispensedGrams = lines.at(j).grams;
                can.lines.append(line);
            }
            header.cans.append(can);
            ++*cansDispensed;
        }
    }
    return header;
}

// Writes the moment, the names, a fixed column title and then one row per colorant line. Date and
// quantities follow the system's locale, so a reader may meet a decimal comma; the semicolon keeps
// the columns apart even then.
QByteArray lastDispenseText(const ReportHeader &header, const QHash<qint32, QString> &codes)
{
    const QLocale locale;
    const QDateTime when = FormulaDb::fromOleDate(double(header.date) + header.time);
    QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                   + locale.toString(when.time(), QStringLiteral("HH:mm:ss")) + CrLf;
    text += DispenseTexts::joinedNames(header.formula) + CrLf;
    text += QStringLiteral("CAN;CODE;REQUIRED_ML;DISPENSED_ML;REQUIRED_G;DISPENSED_G") + CrLf;
    for (const ReportCan &can : header.cans)
        for (const ReportLine &l : can.lines)
            text += QString::number(can.number) + QLatin1Char(';') + codes.value(l.colorantId) + QLatin1Char(';')
                    + number3(l.requiredCc) + QLatin1Char(';') + number3(l.dispensedCc) + QLatin1Char(';')
                    + number3(l.requiredGrams) + QLatin1Char(';') + number3(l.dispensedGrams) + CrLf;
    return text.toUtf8();
}

// Can 1 of 2 with one line of code "X", 10 cc and 12 g gives "{1;2}{X;10;12;}". Each line ends
// with a semicolon, the last one included. The caller passes the number of recorded cans as
// canCount, not the number ordered.
QString dispensedLogText(const ReportCan &can, int canCount, const QHash<qint32, QString> &codes)
{
    QString p;
    for (const ReportLine &l : can.lines)
        p += codes.value(l.colorantId) + QLatin1Char(';') + number3(l.dispensedCc) + QLatin1Char(';')
             + number3(l.dispensedGrams) + QLatin1Char(';');
    return QLatin1Char('{') + QString::number(can.number) + QLatin1Char(';') + QString::number(canCount)
           + QStringLiteral("}{") + p + QLatin1Char('}');
}

// The log entries come before the file, so they are made even when the file cannot be written. The
// answer speaks only for the file.
bool WriteLastDispenseFile(Application &app, const ReportHeader &header, const QHash<qint32, QString> &codes)
{
    for (const ReportCan &can : header.cans)
        if (app.driver)
            app.driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("Dispensed"),
                               dispensedLogText(can, int(header.cans.size()), codes), QString());
    if (app.driver)
        app.driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("EndFormula"), QString());

    const QString folder = app.paths.reportFolder();
    // On a new station the folder may not exist yet, and the write needs it.
    QDir().mkpath(folder);
    // Replaced in one step: a program that reads the file finds the previous dispense or this
    // one, never a gap between a delete and a rename nor half a file. A failed write leaves the
    // previous file as it was.
    return AtomicFile::write(folder + QStringLiteral("LastDispense.txt"), lastDispenseText(header, codes));
}

void SendSaleDocument(Application &app, const ReportStore &store, const ReportHeader &header,
                      const QHash<qint32, QString> &codes)
{
    // The main window holds one exporter for the run; a road without a window makes its own.
    std::unique_ptr<ReportAdvExporter> own;
    // The pointer borrows either the shared exporter or the local one. The local one is declared
    // outside the block so that it lives until send() at the end.
    ReportAdvExporter *exporter = app.reportExporter.get();
    if (!exporter) {
        own = std::make_unique<ReportAdvExporter>(store.folder());
        exporter = own.get();
    }
    if (!exporter->isEnabled())
        return;
    const Formula &formula = header.formula;
    const FormulaInCan &inCan = formula.inCan();
    SaleDocument doc(QStringLiteral("Mixora_POS"));
    doc.setField(QStringLiteral("documentBarcode"), formula.barcode());
    doc.setField(QStringLiteral("formulaBarcode"), formula.barcode());
    doc.setField(QStringLiteral("jobNumber"), header.jobNumber);
    doc.setField(QStringLiteral("customer"), header.customer);
    doc.setField(QStringLiteral("numberOfCans"), formula.numberOfCans());
    // Ordered and recorded cans can differ: three ordered with two dosed give numberOfCans 3 and
    // canRecords 2.
    doc.setField(QStringLiteral("canRecords"), int(header.cans.size()));
    doc.setField(QStringLiteral("dateTime"), double(header.date) + header.time);
    doc.setField(QStringLiteral("flag"), 0);
    // The can fields, and further down the base code, are set only when the formula has them;
    // otherwise the document goes out without these fields.
    if (inCan.hasCan()) {
        doc.setField(QStringLiteral("canCapacity"), inCan.can().capacityCc);
        // The capacity is held in cc; the unit is the one the can is sold in (cc for a can
        // without a unit of its own), not the unit the panels show bases in.
        const FormulaDb::Unit unit = app.db ? app.db->settings().unit(inCan.can().unitId) : FormulaDb::Unit();
        doc.setField(QStringLiteral("unitFactor"), unit.factor);
        doc.setField(QStringLiteral("unitName"), unit.symbol.isEmpty() ? unit.description : unit.symbol);
        doc.setField(QStringLiteral("baseQuantity"), inCan.baseQuantityCc());
    }
    if (inCan.hasBase())
        doc.setField(QStringLiteral("baseCode"), inCan.base().code);
    for (const FormulaDb::SelectionEntry &entry : formula.selections())
        doc.addSelection(entry.text());
    const QList<BarcodeLine> barcodes =
        readBarcodeList(app.paths.SharedDataPath + QStringLiteral("TmpBarcode/BarcodeListForCustomReport.txt"));
    for (const ReportCan &can : header.cans) {
        // The barcode is looked up by can number, not by place in the list: when can 2 was not
        // dosed, can 3 still takes the third line. A can beyond the end of the list gets an empty
        // barcode and number 0.
        const BarcodeLine entry = can.number >= 1 && can.number <= barcodes.size() ? barcodes.at(can.number - 1)
                                                                                   : BarcodeLine();
        // addLine is given no can number, so each can must be added directly before its own lines.
        doc.addCan(entry.barcode, entry.number);
        for (const ReportLine &l : can.lines)
            doc.addLine(codes.value(l.colorantId), l.requiredCc, l.dispensedCc, l.requiredGrams, l.dispensedGrams);
    }
    for (const QString &name : formula.names())
        if (!name.isEmpty())
            doc.addName(name);
    exporter->send(doc);
}

} // namespace DispenseRecord

// The caller's cansDispensed is set while the header is built, before the store is tried, so it
// holds the complete cans even when the answer is false.
bool RecordDispense(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                    bool DatabaseFormula, int &cansDispensed, const RecordOptions &options)
{
    using Stage = DispenseJournal::Stage;
    bool saved = false;
    cansDispensed = 0;
    // Cleared first, so a failure before the save cannot leave an old "kept" answer with the
    // caller.
    if (options.keptPending)
        *options.keptPending = false;
    // The journal hears of a stage before the kill point is reached, so a run stopped there has
    // already noted the step. Dosing is held back because it is the stage a dose starts in and
    // would tell the journal nothing new.
    const auto reached = [&](Stage stage, const char *point) {
        if (options.stageDone && stage != Stage::Dosing)
            options.stageDone(stage);
        KillPoint::reach(qPrintable(options.killPrefix + QLatin1Char('-') + QLatin1String(point)));
    };
    // Ends quietly with the result reached so far; the failure goes to the warning output.
    ignoreFailure([&] {
        ReportStore store;
        ShopDatabaseUse::openReportStore(store, app);
        // The header is built even for a dose already stored, as the file, the log and the sale
        // document are all made from it.
        ReportHeader header =
            DispenseRecord::buildHeader(app, formula, driverFormula, DatabaseFormula, &cansDispensed, options);
        if (options.alreadyStored) {
            saved = true;
        } else if (!header.cans.isEmpty()) {
            // Skipped when no can received anything: the answer is then false without any message,
            // and the later steps still run.
            saved = store.save(header);
            if (!saved) {
                // A dose that reached the machine must not vanish from the history without
                // the operator knowing: the store keeps it aside and retries on its next open,
                // and when even that copy could not be written the operator hears it plainly.
                const bool kept = store.keptPending();
                // The caller must know this apart from the return value, which is false for a kept
                // dose and a lost one alike.
                if (options.keptPending)
                    *options.keptPending = kept;
                if (app.driver)
                    app.driver->AddLog(QStringLiteral("Report"), kept ? QStringLiteral("Pending") : QStringLiteral("NotRecorded"),
                                       (kept ? QStringLiteral("Dispense kept aside: ") : QStringLiteral("Dispense NOT recorded: "))
                                           + store.lastError());
                // Three cases follow: a kept dose in a shop, a kept dose on a station of its own,
                // and a dose that is not kept at all. Only the last is shown as critical.
                if (kept && ShopDatabaseUse::enabled(app))
                    ShopDatabaseUse::tellAwayOnce(
                        app, Translate(28900, QStringLiteral("The shop database does not answer:")) + QStringLiteral("\r\n")
                                 + store.lastError() + QStringLiteral("\r\n")
                                 + Translate(28902, QStringLiteral("Dispenses are kept on this station and stored in the "
                                                                   "shop database when it answers again.")));
                else if (kept)
                    ShowMessage(Translate(9610, QStringLiteral("The dispense could not be stored in the report"))
                                    + QStringLiteral(":\r\n") + store.lastError() + QStringLiteral("\r\n")
                                    + Translate(9611, QStringLiteral("It is kept and stored with the next dispense.")),
                                MsgStyle::Exclamation, warningTitle());
                else
                    ShowMessage(Translate(22010, QStringLiteral("This dispense was NOT recorded in the report"))
                                    + QStringLiteral(":\r\n") + store.lastError(),
                                MsgStyle::Critical, warningTitle());
            } else if (!store.statusText().isEmpty() && app.db) {
                store.storeReferenceLists(app.db->databaseName(), app.db->colorants(), app.db->bases());
            }
        }
        // Storing has no stage of its own, so this passes Dosing and only the kill point is
        // reached.
        reached(Stage::Dosing, "stored");
        const QHash<qint32, QString> codes = DispenseRecord::colorantCodes(app);
        // The comparison relies on the order of the stages, Dosing before FilesWritten before
        // SaleSent. A first attempt that got as far as FilesWritten skips the file and its log
        // entries here but still sends the sale document.
        if (options.alreadyDone < Stage::FilesWritten) {
            DispenseRecord::WriteLastDispenseFile(app, header, codes);
            reached(Stage::FilesWritten, "files");
        }
        if (options.alreadyDone < Stage::SaleSent) {
            // Has its own guard, so that a failing exporter neither keeps the stage from being
            // noted nor stops the step below.
            ignoreFailure([&] { DispenseRecord::SendSaleDocument(app, store, header, codes); });
            reached(Stage::SaleSent, "sale");
        }
        // Not tied to a stage, so it runs again when a recovery repeats the recording.
        if (app.driver && app.driver->family() == DriverFamily::Tessaro)
            app.driver->cTanks().ResetAllPurgeAlertBecauseSmallDispensing();
    });
    // Set inside the guarded block through a reference, so a failure after a successful save still
    // answers true.
    return saved;
}
