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

// The selection controls let go of the database while its custom part changes folder.
void moveCustomFolder(Application &app, const QString &folder, ConfigurationSwitchHost &host)
{
    if (!app.dbSettings || !app.db || QDir::cleanPath(folder) == QDir::cleanPath(app.dbSettings->customFolder()))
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
    if (QDir::cleanPath(folder) == QDir::cleanPath(app.dbSettings->customFolder()))
        return true;
    if (!list.prepareFiles(list.active(), error))
        return false;
    moveCustomFolder(app, folder, host);
    return true;
}

bool SwitchConfiguration(Application &app, int position, ConfigurationSwitchHost &host, QString *error)
{
    if (!app.configurations || position < 1 || position > app.configurations->Count())
        return false;
    Class_Configurations &list = *app.configurations;
    list.IndexSelected = position;
    if (!list.prepareFiles(position, error))
        return false;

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
