#pragma once

#include "outside/file_watch/ZOR_FileEvent.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class Application;
class Class_Config;
class CommandHost;

// The command-file protocol: another program writes a command file, the station carries
// the command out on the user-interface thread and answers with the reply file. Owns the
// command watcher (FE_ExtCmd) and the abort watcher (FE_Abort); the main window switches
// the command watcher with its external inputs.
class CommandProtocol : public QObject
{
    Q_OBJECT
public:
    // Result codes beyond 0 (success) and 1 (failure).
    enum Result { Ok = 0, Failed = 1, NothingToDose = 8, DoseStopped = 16, DoseIncomplete = 32, NotAvailable = 128 };

    CommandProtocol(Application &app, CommandHost &host, QObject *parent = nullptr);

    ZOR_FileEvent &FE_ExtCmd() { return m_commandWatcher; }
    ZOR_FileEvent &FE_Abort() { return m_abortWatcher; }

    // Points both watchers at the command file with the settings' polling interval.
    void applySettings();
    // Called by SetExternalInputs.
    void setCommandWatcherEnabled(bool on);

    // The silent dispenser exists (very silent mode with the protocol on).
    void setSilentDispenser(bool present) { m_silent = present; }
    bool hasSilentDispenser() const { return m_silent; }

    // 0 = ready; else the sum of 1 (alarm), 2 (no can), 4 (cap closed), or the silent
    // dispenser's own code on Corvel machines. 0 without a silent dispenser.
    int ReadyToDispenseStatus();

    // The command watcher's event: one command from the command file, answered.
    void onCommandFile(int kind);
    // The abort watcher's event during a silent operation.
    void onAbortFile(int kind);

    // Carries out one known command and answers it; false (and no answer) when the
    // command is unknown or empty.
    bool runCommand(const QString &command, const QStringList &parameters);

    static QStringList knownCommands();

private:
    struct Outcome
    {
        int result = Ok;
        QString description;
        bool withCanisters = false;
        QString logText;
    };
    // What the window does once the command is answered.
    enum After { Minimise, ShowMain, Quit };
    // One row a command: its name in the command file and what carries it out.
    struct Command
    {
        const char *name;
        After after;
        Outcome (*run)(CommandProtocol &self, const QStringList &parameters);
    };
    static const std::vector<Command> &commands();

    Outcome purgeAll(bool onlyInAlarm);
    Outcome purge(const QStringList &parameters);
    Outcome fillUp(const QStringList &parameters);
    Outcome modeCommand(bool dispense);
    Outcome purgeAt(const QStringList &parameters);
    Outcome purgeAllAt(const QStringList &parameters);
    Outcome getFormula();
    Outcome maintenance(const QStringList &parameters);
    // Runs a silent operation with the abort watcher on.
    template <typename F> auto silently(F &&operation);

    Application &m_app;
    CommandHost &m_host;
    ZOR_FileEvent m_commandWatcher;
    ZOR_FileEvent m_abortWatcher;
    bool m_silent = false;
    bool m_running = false;
};

// Sends the can-handling manager a command ("MANUALCOMMANDS", "QUIT") through its command
// file, when the manager is installed. Answers whether it was written.
bool SendCanHandlingCommand(const Class_Config &config, const QString &command);
