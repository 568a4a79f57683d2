#include "app/ui/ProgramWiring.h"

#include "settings/options/OptionsCommand.h"
#include "settings/options/ui/Frm_AutomaticBackupSettings.h"
#include "settings/options/ui/Frm_Setting.h"
#include "settings/options/ui/Frm_ShortcutCommands.h"
#include "settings/options/ui/Frm_StoreInformation.h"
#include "settings/options/ui/frmCustomColor.h"
#include "station/Application.h"
#include "dispensing/ui/DispenseDialogsUi.h"
#include "editor/ui/Frm_Customer.h"
#include "editor/ui/Frm_Modify.h"
#include "export/ui/Frm_Inno.h"
#include "labels/ui/Frm_Layout.h"
#include "matching/MatchTarget.h"
#include "matching/ui/Frm_Shade.h"
#include "labels/ui/LabelPrinter.h"
#include "labels/ui/PrintLabelCommand.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/ui/WidgetDriverWindows.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/CanEditor.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ComponentEditor.h"
#include "outside/formula_db/ui/DatabaseManager.h"
#include "outside/formula_db/ui/PriceEditor.h"
#include "outside/formula_db/ui/UnitEditor.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/ui/QtLoginDialogs.h"
#include "prices/ui/Frm_Price.h"
#include "reports/ui/Frm_JobNumber.h"
#include "settings/Class_Config.h"

#include <QTimer>

namespace ProgramWiring {

void installWindows(Application &app)
{
    installDriverWindows();
    installLoginDialogs();
    installLabelPrinter();
    installDispenseDialogs(app);
}

Frm_Setting::SubDialogs settingsDialogs(Application &app)
{
    Frm_Setting::SubDialogs dialogs;
    // The settings are dereferenced when the dialog opens, so app.config must exist by then,
    // though not yet when this table is built.
    dialogs.shortcuts = [&app](QWidget *owner) { Frm_ShortcutCommands::edit(owner, *app.config->Shortcut); };
    dialogs.storeInformation = [&app](QWidget *owner) { Frm_StoreInformation::edit(owner, *app.config); };
    dialogs.automaticBackup = [&app](QWidget *owner) { Frm_AutomaticBackupSettings::edit(owner, *app.config); };
    dialogs.customColor = [](QWidget *owner, ColourPair &pair) { return frmCustomColor::edit(owner, pair); };
    return dialogs;
}

void connectMainWindow(Frm_Main &window, Application &app)
{
    MainWindowHooks &hooks = window.hooks();
    hooks.printLabels = [&app](QWidget *owner, Formula &formula) { RunPrintLabelCommand(app, formula, owner); };
    // The layout editor previews the label of the formula the panel of its kind shows.
    hooks.labelLayout = [&app, &window](QWidget *owner, int kind) {
        const ZOR_CanFormula *panel = kind == 0 ? window.standardPanel() : window.customPanel();
        RunLayoutEditor(app, kind, owner,
                        panel && panel->hasFormula() ? std::optional<Formula>(panel->currentFormula()) : std::nullopt);
    };
    hooks.priceSheet = [&app](QWidget *owner, Formula &formula) { RunPriceCommand(app, formula, owner); };
    hooks.askCustomer = [](QWidget *) { AskCustomer(true); };
    hooks.formulaEditor = [&app, &window](QWidget *owner, Formula *formula) {
        bool forwardF3 = false;
        const bool saved = RunFormulaEditor(app, formula, owner, &forwardF3);
        // F3 left the editor: the main window answers it once the editor is gone.
        if (forwardF3)
            QTimer::singleShot(0, &window, [&window] { window.functionKey(Qt::Key_F3); });
        return saved;
    };
    // "Tools" > "Shade a trial...": the additions go to the editor's "Fix the formula" and are
    // dosed there; what was dosed joins the trial.
    hooks.shadeTrial = [&app](QWidget *owner, const Formula &trial) {
        // A matched formula carries its customer's sample: the trial is shaded onto that.
        std::optional<Colour::FormulationTarget> target;
        if (const std::optional<MatchTarget> kept = trial.matchTarget())
            target = MatchInput::formulationTarget(*kept);
        Frm_Shade::run(app, trial, target,
            [&app, owner](const Formula &formula, const QList<ColourMatch::Line> &additions) {
                QList<FormulaDb::ColorantLine> lines;
                for (const ColourMatch::Line &a : additions)
                    lines.append({ 0, a.code, a.cc, 0.0 });
                QList<ColourMatch::Line> dosed;
                for (const FormulaDb::ColorantLine &l : RunFormulaEditorFixing(app, formula, lines, owner))
                    dosed.append({ l.code, l.cc });
                return dosed;
            },
            owner);
    };
    // "Change" on the price sheet corrects the prices of what the formula is made of.
    Frm_Price::setPriceEditor([&app](Formula &formula, QWidget *owner) {
        if (app.db)
            PriceEditor::editForFormula(owner, *app.db, formula);
    });
    // "Data" > "Prices": colorants (0), bases (1) and cans (2).
    hooks.priceEditor = [&app](QWidget *owner, int kind) { return app.db && PriceEditor::edit(owner, *app.db, kind); };
    // "Data" > "Customize" and "Unit of measurement": the database's own reference data.
    hooks.componentEditor = [&app](QWidget *owner) { return app.db && ComponentEditor::edit(owner, *app.db); };
    hooks.canEditor = [&app](QWidget *owner) { return app.db && CanEditor::edit(owner, *app.db); };
    hooks.unitEditor = [&app](QWidget *owner) { return app.db && UnitEditor::edit(owner, *app.db); };
    hooks.databaseManagement = [&app](QWidget *owner) { return app.db && DatabaseManager::manage(owner, *app.db); };
    // "Tools" > "Report", and the function keys "Manage report" and "Manage log".
    hooks.report = [&window](QWidget *, const QString &jobNumber) { window.ShowReport(jobNumber); };
    // "Options": the window switches its inputs off around this and applies the options after.
    hooks.options = [&app, &window](QWidget *owner) {
        const bool touch = app.config && app.config->UseTouchScreen;
        const bool operators = app.login && app.login->operatorsInUse();
        if (!Frm_Setting::run(owner, OptionsCommand::sourcesOf(app), touch, operators, window.externalReader(),
                              settingsDialogs(app)))
            return false;
        OptionsCommand::storeSavedOptions(*app.config, app.driver.get());
        return true;
    };
    hooks.askJobNumber = [&app](QWidget *owner) {
        return Frm_JobNumber::ask(owner, app.config && app.config->UseTouchScreen);
    };
    // "Data" > "Export": the export package (shown only with the right to export data).
    hooks.exportData = [&app](QWidget *owner) { Frm_Inno::run(app, owner, false); };
    window.refreshCommands();
}

} // namespace ProgramWiring
