#include "mainwindow/ConfigurationSwitch.h"

#include "station/Application.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

#include <QDir>

namespace {

void useSettingsFile(Application &app, const QString &file)
{
    app.paths.IniPath = file;
    if (app.config) {
        ConfigPaths paths = app.config->paths();
        paths.IniPath = file;
        app.config->setPaths(paths);
    }
}

bool movesCustomFolder(const Application &app, const QString &folder)
{
    return app.dbSettings && app.db && QDir::cleanPath(folder) != QDir::cleanPath(app.dbSettings->customFolder());
}

QString filesNotCreated(const QString &error)
{
    return Translate(26012, QStringLiteral("Unable to create the files of the configuration:")) + QLatin1Char('\n')
           + error;
}

// The selection controls let go of the database while its custom part changes folder.
void moveCustomFolder(Application &app, const QString &folder, ConfigurationSwitchHost &host)
{
    if (!movesCustomFolder(app, folder))
        return;
    host.FreeAndReconnectDB(true, false);
    app.dbSettings->setCustomFolder(folder);
    app.db->refreshCustomDatabase(true);
    host.FreeAndReconnectDB(false, true);
}

} // namespace

bool FollowConfigurationCustomFolder(Application &app, ConfigurationSwitchHost &host, QString *error)
{
    if (!app.configurations || !app.dbSettings || !app.db)
        return true;
    const Class_Configurations &list = *app.configurations;
    const QString folder = list.customFolder(list.active());
    if (!movesCustomFolder(app, folder))
        return true;
    if (host.holdsFormulaForOtherProgram()) {
        if (error)
            *error = Translate(35412, QStringLiteral("A formula sent by another program is waiting to be dispensed: the "
                                                     "custom formulas move to the configuration's own folder when the "
                                                     "program starts again."));
        return false;
    }
    QString fileError;
    if (!list.prepareFiles(list.active(), &fileError)) {
        if (error)
            *error = filesNotCreated(fileError);
        return false;
    }
    moveCustomFolder(app, folder, host);
    return true;
}

bool SwitchConfiguration(Application &app, int position, ConfigurationSwitchHost &host, QString *error)
{
    if (!app.configurations || position < 1 || position > app.configurations->Count())
        return false;
    Class_Configurations &list = *app.configurations;
    // The switch would reconnect the custom database and empty the custom window: the order
    // would exist nowhere while the other program still waits for its answer.
    if (movesCustomFolder(app, list.customFolder(position)) && host.holdsFormulaForOtherProgram()) {
        if (error)
            *error = Translate(35411, QStringLiteral("A formula sent by another program is waiting to be dispensed: "
                                                     "dispense or discard it before switching the configuration."));
        return false;
    }
    list.IndexSelected = position;
    QString fileError;
    if (!list.prepareFiles(position, &fileError)) {
        if (error)
            *error = filesNotCreated(fileError);
        return false;
    }

    // Configurations that share the custom folder keep the database as it is.
    moveCustomFolder(app, list.customFolder(position), host);

    list.setActive(position);
    useSettingsFile(app, list.settingsFile(position));
    if (app.config) {
        app.config->LoadFromINI();
        app.config->UseTouchScreen = app.switches.touchScreen;
        // The machine connected at the start stays for the whole run (the road, the commands
        // and the rights go by it); the configuration keeps its own type for the next start.
        if (app.config->eMachineType != app.state.MachineType)
            ShowMessage(Translate(26013, QStringLiteral("This configuration names another machine type: it takes effect "
                                                        "when the program starts again.")),
                        MsgStyle::Information, warningTitle());
    }
    host.ApplySettings();
    host.CheckIfAdvSearchNeeded();
    // Kept at once, so that a station that remembers its choice and is switched off rather
    // than closed still comes back on this configuration.
    QString saveError;
    if (list.StartOnLastUsed && !list.SaveOnINI(&saveError))
        ShowMessage(saveError, MsgStyle::Exclamation, warningTitle());
    return true;
}

QString StartOnChosenConfiguration(Application &app)
{
    if (!app.configurations)
        return app.paths.customFolder();
    Class_Configurations &list = *app.configurations;
    if (!list.prepareFiles(list.active()))
        list.setActive(1);
    list.IndexSelected = list.active();
    useSettingsFile(app, list.settingsFile(list.active()));
    return list.customFolder(list.active());
}
