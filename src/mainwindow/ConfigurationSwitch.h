#pragma once

#include <QString>

class Application;

// What the switch needs from the main window.
class ConfigurationSwitchHost
{
public:
    virtual ~ConfigurationSwitchHost() = default;
    virtual void FreeAndReconnectDB(bool Bool_Free, bool Bool_DBChanged) = 0;
    virtual void ApplySettings() = 0;
    virtual void CheckIfAdvSearchNeeded() = 0;
    // The custom window holds a formula another program sent and waits to be answered for:
    // a reconnect of the custom database would drop it.
    virtual bool holdsFormulaForOtherProgram() const = 0;
};

// Moves the running program onto named configuration `position`: its custom formula folder
// (the selection controls let go of the database while it changes), its settings file
// (reloaded and applied to the window). From then on every settings read and write of the
// run goes to that configuration's file.
//
// False when the configuration's files could not be created, or when its custom folder is
// another and a formula is held for another program: the program then stays on the
// configuration it was on, and error holds the message for the operator.
bool SwitchConfiguration(Application &app, int position, ConfigurationSwitchHost &host, QString *error = nullptr);

// After the options changed whether each configuration has its own custom database: the
// configuration in use moves onto the custom folder that now belongs to it (created as a copy
// of the ordinary one when new). False when that folder could not be made, or while a
// formula is held for another program; the database then stays where it was (the next
// start moves it) and error holds the message for the operator.
bool FollowConfigurationCustomFolder(Application &app, ConfigurationSwitchHost &host, QString *error = nullptr);

// Start-up, before the settings are first read: the configuration chosen last, or
// configuration 1 when that one's files cannot be made. Sets the settings file name of the
// run and answers the custom folder to use.
QString StartOnChosenConfiguration(Application &app);
