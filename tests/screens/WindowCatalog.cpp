/*
 * Turns a running station into any one of the program's windows, first putting in place the data
 * the window shows, such as a chosen formula, an archived dispense or a measurement file. The
 * helpers hold the longer preparations, and the table in windowCatalog() pairs them, or short
 * lambdas, with the names that openWindow() looks up. Objects a window is given by reference are
 * handed to ScreenStation::keep(), so a caller must destroy the window before the station. Makers
 * also change the station's database, folders and settings, and windows opened later on the same
 * station see those changes.
 */
#include "WindowCatalog.h"

#include "ScreenStation.h"

#include "support/TestFiles.h"

#include "station/Class_ParForm.h"
#include "settings/options/OptionsCommand.h"
#include "settings/options/ui/ExtFormatChooser.h"
#include "settings/options/ui/Frm_AutomaticBackupSettings.h"
#include "settings/options/ui/Frm_ConfigurationName.h"
#include "settings/options/ui/Frm_Setting.h"
#include "settings/options/ui/Frm_ShortcutCommands.h"
#include "settings/options/ui/Frm_StoreInformation.h"
#include "settings/options/ui/frmCustomColor.h"
#include "dispensing/ui/Frm_BaseCanBarcode.h"
#include "dispensing/ui/Frm_DispenseProgress.h"
#include "outside/driver/DriverFormula.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/ui/CanEditor.h"
#include "outside/formula_db/ui/ComponentEditor.h"
#include "outside/formula_db/ui/DatabaseManager.h"
#include "outside/formula_db/ui/UnitEditor.h"
#include "outside/formula_db/ui/ZOR_ColourSel.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "reports/Class_ReportArgs.h"
#include "reports/ui/Frm_JobNumber.h"
#include "reports/ui/Frm_RepDetail.h"
#include "reports/ui/Frm_Report.h"
#include "reports/ui/Frm_Statistics.h"
#include "reports/ui/ReportExportRun.h"
#include "station/InfoTexts.h"
#include "editor/Class_CustomerArgs.h"
#include "editor/CustomerList.h"
#include "editor/ui/Frm_Customer.h"
#include "editor/ui/Frm_Modify.h"
#include "matching/ui/Frm_Shade.h"
#include "export/ui/Frm_Inno.h"
#include "labels/LabelLayouts.h"
#include "labels/ui/Frm_BarcodeSettings.h"
#include "labels/ui/Frm_Labels.h"
#include "labels/ui/Frm_Layout.h"
#include "labels/ui/Frm_LogoSettings.h"
#include "labels/ui/Frm_Preview.h"
#include "matching/ui/Frm_Match.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/driver/Driver.h"
#include "outside/driver/ui/CalibrationWindow.h"
#include "outside/driver/ui/CapMaintenanceWindow.h"
#include "outside/driver/ui/DiagnosticWindow.h"
#include "outside/driver/ui/ManualCommandsWindow.h"
#include "outside/driver/ui/ParametersWindow.h"
#include "outside/driver/ui/PipesMaintenanceWindow.h"
#include "outside/driver/ui/TanksWindow.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/PriceEditor.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginOrganiser.h"
#include "outside/login/ui/LevelLoginDialog.h"
#include "outside/login/ui/NewPasswordDialog.h"
#include "outside/login/ui/OperatorLoginDialog.h"
#include "outside/login/ui/OrganiseLoginDialog.h"
#include "outside/message_box/ui/QtMessageBox.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "prices/ui/Frm_Price.h"
#include "settings/Class_Config.h"
#include "support/DemoStation.h"
#include "support/TestFiles.h"
#include "widgets/Frm_Info.h"
#include "widgets/Frm_Message.h"
#include "widgets/Frm_Wait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// Each call puts a fresh copy of the demo formula in the station's keeping, so the reference stays
// valid after the function returns and until the station goes. Two windows never share one copy,
// and a change to one does not reach the other.
Formula &formulaFor(ScreenStation &s)
{
    Formula &formula = s.keep<Formula>();
    formula = DemoStation::firstFormula(*s.app.db);
    return formula;
}

// The login organiser works on a store of its own over the station's login database.
std::unique_ptr<QWidget> organiseLogin(ScreenStation &s)
{
    // Members are destroyed in reverse order, so the organiser goes before the store it was built
    // on. Swapping the two lines would leave the organiser referring to a store already destroyed.
    struct Parts
    {
        std::unique_ptr<LoginStore> store;
        std::unique_ptr<LoginOrganiser> organiser;
    };
    // The dialog is built on a reference to the organiser, so both parts belong to the station; as
    // locals they would be gone as soon as this function returned.
    Parts &parts = s.keep<Parts>();
    const LoginSetup &setup = s.app.login->setup();
    parts.store = std::make_unique<LoginStore>(&setup);
    parts.store->open(s.app.login->databaseFile());
    // Finds the highest level number in the store, which must be open by now: levels 1, 3 and 2
    // give 3. With no levels the value stays 0.
    qint32 top = 0;
    for (const LoginLevel &level : parts.store->levels())
        top = std::max(top, level.number);
    parts.organiser = std::make_unique<LoginOrganiser>(*parts.store, setup, top, QString());
    return std::make_unique<OrganiseLoginDialog>(*parts.organiser);
}

// Builds one choice per level, in the order the station's own login store lists them. The list is
// returned by value, so it does not depend on the store afterwards.
QList<LevelChoice> levelChoices(const ScreenStation &s)
{
    QList<LevelChoice> choices;
    for (const LoginLevel &level : s.app.login->store().levels())
        choices.append({level.number, level.name, true});
    return choices;
}

QString reportFolder(const ScreenStation &s)
{
    // Nothing is put between the two parts, so DataPath has to end with a separator: "/tmp/a/"
    // gives "/tmp/a/Report/". dispensedRecord() writes to this path, and the detail window, the
    // statistics window and the report exporter are given the same one.
    return s.app.paths.DataPath + QStringLiteral("Report/");
}

// One dispense of the demo formula in the station's report archive, so the report windows
// show a row, a detail and a statistic.
ReportRecord dispensedRecord(ScreenStation &s)
{
    ReportStore store;
    store.open(reportFolder(s));
    // The archive is asked first and written only when the job is not there. Frm_Report,
    // Frm_RepDetail and Frm_Statistics all come through here, so on one station they share a
    // single J-100 record instead of adding one each.
    QList<ReportRecord> found = store.queryByJobNumber(QStringLiteral("J-100"));
    if (found.isEmpty()) {
        ReportHeader header;
        header.formula = formulaFor(s);
        header.jobNumber = QStringLiteral("J-100");
        header.customer = QStringLiteral("Rossi");
        // An OLE date counts days and carries the time of day as a fraction. The cast cuts that
        // fraction off, so 45000.75 becomes 45000.
        header.date = qint32(FormulaDb::toOleDate(QDateTime::currentDateTime()));
        header.time = 0.5;
        ReportLine line;
        // The can number on the line has to agree with the ReportCan below that holds it; both are
        // 1.
        line.can = line.line = 1;
        line.dispensedCc = 12.5;
        header.cans << ReportCan{1, {line}};
        store.save(header);
        // Reads the record back instead of assembling one from the header, so callers get it in
        // the form the archive returns it, whether it was just saved or already there.
        found = store.queryByJobNumber(QStringLiteral("J-100"));
    }
    // value(0) gives a default-constructed record when the list is empty, where indexing an empty
    // list would be out of bounds.
    return found.value(0);
}

// The dose window over the demo formula's colorant lines as the machine received them.
std::unique_ptr<QWidget> dispenseProgress(ScreenStation &s)
{
    const Formula &formula = formulaFor(s);
    // This is the driver's own formula object, not a copy. It is cleared first so that lines left
    // by an earlier opening or another use do not mix with the demo formula's lines.
    DriverFormula &driverFormula = s.app.driver->cFormula();
    driverFormula.Clear();
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines())
        driverFormula.Add(line.code, line.cc);
    // Comes after the last Add and before the window is built, so the total takes in all the lines
    // the window is given.
    driverFormula.UpdateTotal();
    return std::make_unique<Frm_DispenseProgress>(*s.app.driver, formula, driverFormula);
}

// The options dialog with every page offered, showing the page asked for.
std::unique_ptr<QWidget> optionsPage(ScreenStation &s, int page)
{
    // Both switches must be on before the dialog is built, because it takes its sources from the
    // station at construction. They are not put back, so windows opened later on this station also
    // find them on.
    s.app.config->AllowCustomizeLogo = true;
    s.app.config->AllowAdvancedOptions = true;
    auto dialog = std::make_unique<Frm_Setting>(OptionsCommand::sourcesOf(s.app), s.touchScreen(), true);
    // The catalog passes 0 to 7, one number per Frm_Setting entry. The numbers are tab positions,
    // so moving or inserting a page means renumbering those entries, or screenshots end up under
    // the wrong names.
    dialog->Tab_Setting->setCurrentIndex(page);
    return dialog;
}

// The main window as the operator sees it with a formula chosen: the can panel with its
// cans and number of cans, and the path back to the upper levels.
std::unique_ptr<QWidget> mainWithFormula(ScreenStation &s)
{
    auto window = std::make_unique<Frm_Main>(s.app);
    ZOR_FormulaSel *grid = window->standardSelection();
    // Walks down the selection by taking the first row at each level until a formula is current.
    // If the third choice reaches one, the loop ends with guard at 3. It also stops when a row
    // cannot be chosen, for example in an empty list, and after ten steps at the latest, so odd
    // data cannot hang the walk.
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        if (!grid->chooseRow(0))
            break;
    window->selectTab(1);
    return window;
}

// The custom tab over two of the shop's own formulas, one of them chosen.
std::unique_ptr<QWidget> mainWithCustomFormula(ScreenStation &s)
{
    auto window = std::make_unique<Frm_Main>(s.app);
    // The window takes its last selection when it first shows; the choice comes after that.
    window->show();
    // Handles the events that show() has queued, so the window's restored selection is already in
    // place before a row is chosen below.
    QApplication::processEvents();
    // The main window is built once for each screen size on the same station. The first opening
    // saves the two formulas; the second finds them and adds nothing, so the list does not grow
    // from two to four.
    if (s.app.db->customRowCount({}) == 0) {
        for (const char *customer : {"Bianchi Srl", "Rossi"}) {
            // Taken by value, so the keys added here go to a separate formula for each customer
            // and do not pile up from one round to the next.
            Formula custom = formulaFor(s);
            custom.addKey(QString::fromLatin1(customer));
            custom.addKey(QStringLiteral("Ref 77"));
            custom.saveAsCustom(*s.app.db, false);
        }
    }
    // The window was built before the formulas were saved, so its list has to be read again before
    // row 0 can be chosen.
    window->customSelection()->refreshList();
    window->customSelection()->chooseRow(0);
    window->selectTab(2);
    return window;
}

// The customer window over a few recent customers, as a shop has after a week of work.
std::unique_ptr<QWidget> customerWithRecent(ScreenStation &s)
{
    const QString file = CustomerList::filePath(s.app.paths.reportFolder());
    // Creates the folder with any missing parents, and succeeds quietly if it already exists. The
    // file must be in place before the window is built below.
    QDir().mkpath(QFileInfo(file).absolutePath());
    TestFiles::write(file, "[LastCustomers]\r\n1=Bianchi Srl\r\n2=Rossi Mario\r\n3=Impresa Edile Verdi\r\n");
    return std::make_unique<Frm_Customer>(s.keep<Class_CustomerArgs>(), *s.app.config, s.app.paths.reportFolder());
}

} // namespace

// The table is built on the first call and then lives until the program ends, so the returned
// reference and the entries in it stay valid. Each call of an entry's maker builds a new window
// that belongs to the caller. The walk uses one station for the whole table, so the order of the
// entries decides which leftovers of earlier makers a window meets.
const std::vector<WindowEntry> &windowCatalog()
{
    static const std::vector<WindowEntry> catalog = {
        {"Frm_Main", [](ScreenStation &s) { return std::make_unique<Frm_Main>(s.app); }, true},
        {"Frm_Main-Formula", mainWithFormula, true},
        {"Frm_Main-Custom", mainWithCustomFormula, true},
        {"Frm_Price", [](ScreenStation &s) { return std::make_unique<Frm_Price>(s.app, formulaFor(s)); }},
        {"Frm_Info", [](ScreenStation &s) { return std::make_unique<Frm_Info>(collectInfoWindowData(s.app)); }},
        {"Frm_Message", [](ScreenStation &s) {
             // Filled in before the window is built, and kept by the station because the window is
             // handed the object itself, not a temporary.
             Class_ParForm &par = s.keep<Class_ParForm>();
             par.str_Title = Translate(77, QStringLiteral("Warning"));
             par.str_Message = QStringLiteral("Stir well before use");
             return std::make_unique<Frm_Message>(par);
         }},
        {"Frm_Wait", [](ScreenStation &) { return std::make_unique<Frm_Wait>(); }},
        {"Frm_Setting", [](ScreenStation &s) { return optionsPage(s, 0); }},
        {"Frm_Setting-Units", [](ScreenStation &s) { return optionsPage(s, 1); }},
        {"Frm_Setting-Price", [](ScreenStation &s) { return optionsPage(s, 2); }},
        {"Frm_Setting-ExtFormula", [](ScreenStation &s) { return optionsPage(s, 3); }},
        {"Frm_Setting-ExtCommands", [](ScreenStation &s) { return optionsPage(s, 4); }},
        {"Frm_Setting-Logo", [](ScreenStation &s) { return optionsPage(s, 5); }},
        {"Frm_Setting-Advanced", [](ScreenStation &s) { return optionsPage(s, 6); }},
        {"Frm_Setting-ShopDatabase", [](ScreenStation &s) { return optionsPage(s, 7); }},
        {"ExtFormatChooser", [](ScreenStation &s) {
             ZOR_ExtFormula &reader = s.keep<ZOR_ExtFormula>();
             // The folder is set before the chooser is built over the reader, so the formats can
             // already be found when the window needs them.
             reader.setFormatsFolder(TestFiles::binDir() + QStringLiteral("/ExtFormats"));
             return std::make_unique<ExtFormatChooser>(reader, TestFiles::binDir() + QStringLiteral("/Translation/Diz_Format.db"),
                                                       s.app.config->Language, QStringLiteral("Standard.fmt"));
         }},
        {"Frm_Customer", customerWithRecent},
        {"Frm_Modify", [](ScreenStation &s) {
             return std::make_unique<Frm_Modify>(s.app, s.keep<Class_ParForm>(), formulaFor(s));
         }},
        {"Frm_Labels", [](ScreenStation &s) {
             return std::make_unique<Frm_Labels>(s.keep<Class_ParForm>(), s.app.config->UseTouchScreen);
         }},
        {"Frm_Layout", [](ScreenStation &s) {
             // Puts the default layouts from the source tree's data folder under the station's
             // main path first, so the editor opens with layouts to show.
             seedDefaultLayouts(QStringLiteral(MIXORA_SOURCE_DIR "/data"), s.app.paths.MainPath);
             return std::make_unique<Frm_Layout>(s.app, s.keep<Class_ParForm>());
         }},
        {"Frm_LogoSettings", [](ScreenStation &s) {
             return std::make_unique<Frm_LogoSettings>(s.app.paths.MainPath, LogoSettings{});
         }},
        {"Frm_BarcodeSettings", [](ScreenStation &s) {
             return std::make_unique<Frm_BarcodeSettings>(s.keep<BarcodeSettings>());
         }},
        {"Frm_Preview", [](ScreenStation &) {
             // The page painter draws nothing and reports success, so the preview shows its own
             // controls around a blank page and needs no label data.
             return std::make_unique<Frm_Preview>(QStringLiteral("Mixora"), [](QPainter &, double, double, double) {
                 return true;
             });
         }},
        {"Frm_Keypad", [](ScreenStation &) { return std::make_unique<Frm_Keypad>(KeypadEntry(2, 0, 100)); }},
        {"PriceEditor", [](ScreenStation &s) {
             auto editor = std::make_unique<PriceEditor>(*s.app.db);
             // Loads one kind of entry up front so that the editor is looked at with its contents
             // and not as an empty frame.
             editor->loadKind(0);
             return editor;
         }},
        {"TanksWindow", [](ScreenStation &s) { return std::make_unique<TanksWindow>(*s.app.driver); }},
        {"ManualCommandsWindow", [](ScreenStation &s) { return std::make_unique<ManualCommandsWindow>(*s.app.driver); }},
        {"ParametersWindow", [](ScreenStation &s) { return std::make_unique<ParametersWindow>(*s.app.driver); }},
        {"CalibrationWindow", [](ScreenStation &s) { return std::make_unique<CalibrationWindow>(*s.app.driver); }},
        {"CapCleaningWindow", [](ScreenStation &s) { return std::make_unique<CapMaintenanceWindow>(*s.app.driver, true); }},
        {"CapWettingWindow", [](ScreenStation &s) { return std::make_unique<CapMaintenanceWindow>(*s.app.driver, false); }},
        {"PipesMaintenanceWindow", [](ScreenStation &s) { return std::make_unique<PipesMaintenanceWindow>(*s.app.driver); }},
        {"DiagnosticWindow", [](ScreenStation &s) { return std::make_unique<DiagnosticWindow>(*s.app.driver); }},
        {"LevelLoginDialog", [](ScreenStation &s) {
             return std::make_unique<LevelLoginDialog>(s.app.login->setup(), levelChoices(s), s.app.login->levelNumber());
         }},
        {"OperatorLoginDialog", [](ScreenStation &s) {
             return std::make_unique<OperatorLoginDialog>(s.app.login->setup(), QStringList{QStringLiteral("Anna")});
         }},
        {"NewPasswordDialog", [](ScreenStation &s) {
             const LoginSetup &setup = s.app.login->setup();
             return std::make_unique<NewPasswordDialog>(setup, NewPasswordRequest{setup.text(LoginText::ChangePasswordTitle), {}, true});
         }},
        {"OrganiseLoginDialog", organiseLogin},
        {"Frm_Report", [](ScreenStation &s) {
             // Only the side effect matters here: the archive holds a dispense before the window
             // is built, so the list has a row. The returned record is dropped.
             dispensedRecord(s);
             // The exporter is created once and belongs to the application from then on. A later
             // opening on the same station reuses it, and one that is already set is left alone.
             if (!s.app.reportExporter)
                 s.app.reportExporter = std::make_unique<ReportAdvExporter>(reportFolder(s));
             return std::make_unique<Frm_Report>(s.app, s.keep<Class_ReportArgs>());
         }},
        {"Frm_RepDetail", [](ScreenStation &s) {
             auto detail = std::make_unique<Frm_RepDetail>(s.app);
             detail->setRepFormula(dispensedRecord(s), reportFolder(s));
             return detail;
         }},
        {"Frm_JobNumber", [](ScreenStation &s) { return std::make_unique<Frm_JobNumber>(s.touchScreen()); }},
        {"Frm_Inno", [](ScreenStation &s) { return std::make_unique<Frm_Inno>(s.app, false); }},
        {"Frm_Statistics", [](ScreenStation &s) {
             dispensedRecord(s);
             return std::make_unique<Frm_Statistics>(reportFolder(s), s.touchScreen());
         }},
        {"ExportProgress", [](ScreenStation &) {
             std::unique_ptr<QWidget> progress = ReportExportRun::makeProgress(nullptr);
             return progress;
         }},
        {"Frm_TextKeypad", [](ScreenStation &) { return std::make_unique<Frm_TextKeypad>(QStringLiteral("Rossi")); }},
        {"ComponentEditor", [](ScreenStation &s) { return std::make_unique<ComponentEditor>(*s.app.db); }},
        // A trial measured a little off its target, with the additions proposed.
        {"Frm_Shade", [](ScreenStation &s) {
             const Formula &trial = formulaFor(s);
             // A throwaway window without a target, built only to ask what colour the program
             // predicts for this trial. It is destroyed when the lambda returns; the window that
             // is shown is the second one.
             auto probe = std::make_unique<Frm_Shade>(s.app, trial, std::nullopt, Frm_Shade::AddToCan {});
             const Colour::Lab predicted = probe->session().predictedTrial().lab;
             // The target is placed at a known distance from the prediction. A predicted colour of
             // 50, 2, 10 gives a target of 51, 0.5, 12, which is a plain Lab distance of about
             // 2.7. Deriving it from the prediction keeps that gap the same whatever the demo
             // formula is.
             const Colour::Lab target { predicted.L + 1.0, predicted.a - 1.5, predicted.b + 2.0 };
             auto window = std::make_unique<Frm_Shade>(
                 s.app, trial, Colour::FormulationTarget::fromLab(target), Frm_Shade::AddToCan {});
             // The trial is reported as measuring exactly what was predicted, so the whole
             // remaining difference is the offset above and there is something for additions to
             // correct.
             window->useMeasurement(Frm_Shade::Trial, Shading::Measurement::fromLab(predicted));
             return window;
         }},
        {"CanEditor", [](ScreenStation &s) { return std::make_unique<CanEditor>(*s.app.db); }},
        {"UnitEditor", [](ScreenStation &s) { return std::make_unique<UnitEditor>(*s.app.db); }},
        {"DatabaseManager", [](ScreenStation &s) { return std::make_unique<DatabaseManager>(*s.app.db); }},
        {"ZOR_ColourSel", [](ScreenStation &s) {
             auto window = std::make_unique<ZOR_ColourSel>(*s.app.db, s.touchScreen());
             window->offerMatch(true);
             // The search has to be set before runSearch(), so that the window is looked at with
             // its results and not just its empty fields.
             window->setSearch({ZOR_ColourSel::KindLabD50, QStringLiteral("L*=52.31 a*=-3.10 b*=18.45"), 0});
             window->runSearch();
             return window;
         }},
        {"Frm_Match", [](ScreenStation &s) {
             auto window = std::make_unique<Frm_Match>(*s.app.db, s.touchScreen());
             window->startFrom(nullptr);
             // Two measured samples, the second a dusty blue, so that the list of samples and
             // the differences under every light show.
             QByteArray fields = "SAMPLE_NAME";
             // Each data row starts with the sample's name. The quotes keep "Wall chip" together
             // as one field; without them the space would split it and shift all the values after
             // it.
             QByteArray door = "\"Door\"", wall = "\"Wall chip\"";
             // Steps from 400 to 700 by 10, which makes 31 bands; with SAMPLE_NAME that is the 32
             // written as NUMBER_OF_FIELDS below. Changing the range or the step means changing
             // that number too. All three strings grow in the same pass, so names and values stay
             // in the same order.
             for (int nm = 400; nm <= 700; nm += 10) {
                 fields += " SPEC_" + QByteArray::number(nm);
                 // A straight rise from 0.30 at 400 to 0.80 at 700, with 0.55 halfway at 550.
                 // QByteArray::number writes a decimal point in every language, so the file does
                 // not depend on the station's locale.
                 door += ' ' + QByteArray::number(0.30 + 0.5 * (nm - 400) / 300.0, 'f', 4);
                 // Flat at 0.45 up to 510, then a straight fall from 0.45 at 520 to 0.15 at 700,
                 // passing 0.30 at 610. The excess at short wavelengths is what makes the sample
                 // blue.
                 wall += ' ' + QByteArray::number(nm < 520 ? 0.45 : 0.45 - 0.3 * (nm - 520) / 180.0, 'f', 4);
             }
             // The station keeps the temporary folder, so the file is still there while the window
             // is open; a local folder would be deleted with its contents when the lambda returns.
             const QString path = s.keep<QTemporaryDir>().filePath(QStringLiteral("samples.cgats"));
             TestFiles::write(path, "CGATS.17\nNUMBER_OF_FIELDS 32\nBEGIN_DATA_FORMAT\n" + fields
                                 + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n" + door + '\n' + wall
                                 + "\nEND_DATA\n");
             // The order counts: the file supplies the samples, a sample is picked before
             // matching, and the formulated grid is asked for its first row only once the match
             // has run.
             window->openMeasurement(path);
             window->pickSample(1);
             window->matchNow();
             window->grid(MatchSession::Kind::Formulated)->selectRow(0);
             return window;
         }},
        {"Frm_DispenseProgress", dispenseProgress},
        {"Frm_BaseCanBarcode", [](ScreenStation &s) { return std::make_unique<Frm_BaseCanBarcode>(formulaFor(s)); }},
        {"Frm_ShortcutCommands", [](ScreenStation &s) { return std::make_unique<Frm_ShortcutCommands>(*s.app.config->Shortcut); }},
        {"Frm_StoreInformation", [](ScreenStation &s) { return std::make_unique<Frm_StoreInformation>(*s.app.config); }},
        {"frmCustomColor", [](ScreenStation &s) { return std::make_unique<frmCustomColor>(s.app.config->NoteCustomColor); }},
        {"Frm_ConfigurationName", [](ScreenStation &) { return std::make_unique<Frm_ConfigurationName>(QStringLiteral("Banco")); }},
        {"Frm_AutomaticBackupSettings", [](ScreenStation &s) { return std::make_unique<Frm_AutomaticBackupSettings>(*s.app.config); }},
        {"MessageBox", [](ScreenStation &) {
             // Built without a parent, so the returned pointer is the only owner. The box is only
             // constructed here, and the caller shows it like any other window.
             return QtMessageBox::build(nullptr, Translate(196, QStringLiteral("Exit from application?")),
                                        MsgStyle::YesNo + MsgStyle::Question, Translate(38, QStringLiteral("Confirm")));
         }},
    };
    return catalog;
}

// Goes through the table from the top and compares the text of the names, not the pointers, with
// upper and lower case distinct. The first match wins, so a repeated name would hide the later
// entry. Every call builds a new window.
std::unique_ptr<QWidget> openWindow(ScreenStation &station, const char *name)
{
    for (const WindowEntry &entry : windowCatalog())
        if (QLatin1String(entry.name) == QLatin1String(name))
            return entry.make(station);
    return nullptr;
}
