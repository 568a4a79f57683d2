/*
 * Connects the options dialog to the running program at both ends. sourcesOf() gathers the
 * objects, folders and callbacks a SettingsForm works on before the dialog opens;
 * storeSavedOptions() makes the saved options last once it has closed. The sources hold plain
 * pointers into the Application, so it must outlive each form built from them.
 */
#include "settings/options/OptionsCommand.h"

#include "settings/options/SettingsForm.h"
#include "station/Application.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/messages/Messages.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "settings/MachineFamily.h"

namespace OptionsCommand {

SettingsFormSources sourcesOf(Application &app)
{
    SettingsFormSources s;
    s.config = app.config.get();
    // An open database lends its own settings object; otherwise the separately kept one is used,
    // which may be null, and the form then leaves the database values alone.
    s.database = app.db ? &app.db->settings() : app.dbSettings.get();
    if (app.dictionary)
        s.languages = app.dictionary->languages();
    // Without named configurations both callbacks stay empty, which makes
    // configurationsAvailable() answer false.
    if (Class_Configurations *configurations = app.configurations.get()) {
        s.customPerConfiguration = [configurations] { return configurations->bCustom; };
        // The list keeps the option; applying the options moves the database to the folder it names.
        s.setCustomPerConfiguration = [configurations](bool on) {
            // An unchanged option returns early and causes no file write.
            if (configurations->bCustom == on)
                return;
            configurations->bCustom = on;
            QString error;
            if (!configurations->SaveOnINI(&error))
                ShowMessage(error, MsgStyle::Exclamation, warningTitle());
        };
    }
    s.mainPath = app.paths.MainPath;
    s.programPath = app.paths.ProgramPath;
    s.sharedDataPath = app.paths.SharedDataPath;
    s.defaultStation = ShopDbSettings::defaultStation(app.switches.InstanceNumber);
    return s;
}

void storeSavedOptions(Class_Config &config, Driver *driver)
{
    QString error;
    if (!config.SaveOnINI(&error))
        ShowMessage(error, MsgStyle::Exclamation, warningTitle());
    // Runs even when the settings file could not be written, and only ever switches the mode on:
    // other machine types leave the driver's parameters as they are.
    if (config.eMachineType == MachineFamily::NoMachine && driver) {
        driver->cParameters().DemoMode = true;
        if (!driver->cParameters().SaveMode(&error))
            ShowMessage(error, MsgStyle::Exclamation, warningTitle());
    }
}

} // namespace OptionsCommand
