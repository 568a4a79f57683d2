#pragma once

#include <QStringList>

class Formula;

// What the command protocol needs from the main window.
class CommandHost
{
public:
    virtual ~CommandHost() = default;
    // The window's busy/ready switch around every command.
    virtual void SetExternalInputs(bool on, bool touchProcessingMarker) = 0;
    // "MAIN": maximised in the foreground.
    virtual void showMaximised() = 0;
    // After every other command except "QUIT".
    virtual void minimise() = 0;
    // "RESET": forget an external formula held in the custom window.
    virtual void forgetExternalFormula() = 0;
    // "QUIT": close without asking once the command is done.
    virtual void quitAfterCommand() = 0;
    // The current operator may use the manual commands.
    virtual bool manualCommandsAllowed() const = 0;
    // "GETFORMULA": the external formula reader reads its file into formula; false, with the
    // reason in error, when it cannot.
    virtual bool readExternalFormula(Formula &formula, QString *error) = 0;
    // "GETFORMULA": loads the formula into the custom window as an external formula
    // (not interactive); false when it could not be loaded, with unknown naming the colorants
    // the database does not know when they are why.
    virtual bool loadExternalFormula(Formula &formula, QStringList *unknown) = 0;
};
