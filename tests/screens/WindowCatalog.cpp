#include "WindowCatalog.h"

#include "ScreenStation.h"

#include "app/dialogs/Class_ParForm.h"
#include "app/dialogs/InfoTexts.h"
#include "editor/Class_CustomerArgs.h"
#include "editor/ui/Frm_Customer.h"
#include "labels/ui/Frm_Labels.h"
#include "mainwindow/ui/Frm_Main.h"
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
#include "widgets/Frm_Info.h"
#include "widgets/Frm_Message.h"
#include "widgets/Frm_Wait.h"

#include <QMessageBox>

namespace {

Formula &formulaFor(ScreenStation &s)
{
    Formula &formula = s.keep<Formula>();
    formula = DemoStation::firstFormula(*s.app.db);
    return formula;
}

// The login organiser works on a store of its own over the station's login database.
std::unique_ptr<QWidget> organiseLogin(ScreenStation &s)
{
    struct Parts
    {
        std::unique_ptr<LoginStore> store;
        std::unique_ptr<LoginOrganiser> organiser;
    };
    Parts &parts = s.keep<Parts>();
    const LoginSetup &setup = s.app.login->setup();
    parts.store = std::make_unique<LoginStore>(&setup);
    parts.store->open(s.app.login->databaseFile());
    qint32 top = 0;
    for (const LoginLevel &level : parts.store->levels())
        top = std::max(top, level.number);
    parts.organiser = std::make_unique<LoginOrganiser>(*parts.store, setup, top, QString());
    return std::make_unique<OrganiseLoginDialog>(*parts.organiser);
}

QList<LevelChoice> levelChoices(const ScreenStation &s)
{
    QList<LevelChoice> choices;
    for (const LoginLevel &level : s.app.login->store().levels())
        choices.append({level.number, level.name, true});
    return choices;
}

} // namespace

const std::vector<WindowEntry> &windowCatalog()
{
    static const std::vector<WindowEntry> catalog = {
        {"Frm_Main", [](ScreenStation &s) { return std::make_unique<Frm_Main>(s.app); }, true},
        {"Frm_Price", [](ScreenStation &s) { return std::make_unique<Frm_Price>(s.app, formulaFor(s)); }},
        {"Frm_Info", [](ScreenStation &s) { return std::make_unique<Frm_Info>(collectInfoWindowData(s.app)); }},
        {"Frm_Message", [](ScreenStation &s) {
             Class_ParForm &par = s.keep<Class_ParForm>();
             par.str_Title = Translate(77, QStringLiteral("Warning"));
             par.str_Message = QStringLiteral("Stir well before use");
             return std::make_unique<Frm_Message>(par);
         }},
        {"Frm_Wait", [](ScreenStation &) { return std::make_unique<Frm_Wait>(); }},
        {"Frm_Customer", [](ScreenStation &s) {
             return std::make_unique<Frm_Customer>(s.keep<Class_CustomerArgs>(), *s.app.config, s.app.paths.DataPath);
         }},
        {"Frm_Labels", [](ScreenStation &s) {
             return std::make_unique<Frm_Labels>(s.keep<Class_ParForm>(), s.app.config->UseTouchScreen);
         }},
        {"Frm_Keypad", [](ScreenStation &) { return std::make_unique<Frm_Keypad>(KeypadEntry(2, 0, 100)); }},
        {"PriceEditor", [](ScreenStation &s) {
             auto editor = std::make_unique<PriceEditor>(*s.app.db);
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
        {"MessageBox", [](ScreenStation &) {
             return QtMessageBox::build(nullptr, Translate(196, QStringLiteral("Exit from application?")),
                                        MsgStyle::YesNo + MsgStyle::Question, Translate(38, QStringLiteral("Confirm")));
         }},
    };
    return catalog;
}
