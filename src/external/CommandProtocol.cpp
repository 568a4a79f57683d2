/*
 * Carries out commands that another program leaves in a file and answers each known one with a
 * reply file. A watcher event enters onCommandFile, which reads the file and hands it to
 * runCommand; that looks the name up in the table from commands(), runs the row's handler and
 * turns the Outcome into reply, window change and log entry. With a silent dispenser present,
 * machine work goes through silently(), which turns on a second watcher on the same file so that
 * "ABORT" can stop it. The handlers use the driver unchecked, because runCommand has already
 * turned away a missing one. applySettings must run before the watchers have a file to look at.
 */
#include "external/CommandProtocol.h"

#include "station/InfoTexts.h"
#include "station/Application.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/RecordDispense.h"
#include "external/CommandFile.h"
#include "external/CommandHost.h"
#include "station/ReplyFile.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Messages.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/KillPoint.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"
#include "settings/MachineFamily.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QString LogSource = QStringLiteral("ExternalCommand");
// How often the command file is looked at when no change notification comes, and how long a
// command file written in place must stay alone after its writer closed it (a file renamed into
// place is taken at once).
constexpr int CommandPollMs = 510;

QString resultText(int code)
{
    return QStringLiteral("Result: ") + QString::number(code);
}

// A whole number written as a number text ("3", "3.0"); anything else is no circuit.
bool wholeNumber(const QString &text, int &value)
{
    // The range check keeps the cast to int from overflowing, and it also turns away infinity,
    // which equals its own floor. Not-a-number fails the floor comparison because it is unequal
    // even to itself. So "3.0" gives 3, while "3.5" and "2e9" are refused and leave value
    // untouched.
    bool ok = false;
    const double number = TextUtil::toDouble(text, &ok);
    if (!ok || number != std::floor(number) || number < -1e9 || number > 1e9)
        return false;
    value = int(number);
    return true;
}

bool number(const QString &text, double &value)
{
    bool ok = false;
    value = TextUtil::toDouble(text, &ok);
    return ok;
}

// A silent dose names circuits, not colorants: each line goes to the first tank that holds
// its colorant and is not empty.
struct SilentLines
{
    // Circuits and quantities run in parallel: entry i of one belongs to entry i of the other, and
    // both go to DoseFormula as they are. Append to both or to neither.
    QList<int> circuits;
    QList<double> quantities;
    QStringList withoutTank;
};

// Circuits count from 1 and the lowest matching one wins. With tank 1 holding "B" and tanks 2 and
// 3 holding "a", a line of 2.5 cc of "A" gives circuit 2 and quantity 2.5, since codes are
// compared without regard to case. A line that finds no tank lands in withoutTank instead of
// failing here; the caller decides what a partial match means.
SilentLines silentLines(const Formula &formula, const DriverTanks &tanks)
{
    SilentLines out;
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines()) {
        bool found = false;
        for (int circuit = 1; circuit <= tanks.Count() && !found; ++circuit) {
            const DriverTank &tank = tanks.Item(circuit);
            const DriverComponent *component = tank.cComponent();
            if (component && !tank.IsEmpty() && component->Code.compare(line.code, Qt::CaseInsensitive) == 0) {
                out.circuits.append(circuit);
                out.quantities.append(line.cc);
                found = true;
            }
        }
        if (!found)
            out.withoutTank << line.code;
    }
    return out;
}

// Folds the driver's outcomes into the protocol's codes, which are what the other program sees. A
// machine that was not ready counts as a plain failure, while an unknown circuit, bad arguments
// and an incomplete dose share one code.
int resultOfDose(int outcome)
{
    switch (outcome) {
    case Driver::DoseDone:
        return CommandProtocol::Ok;
    case Driver::DoseStopped:
        return CommandProtocol::DoseStopped;
    case Driver::DoseNotReady:
        return CommandProtocol::Failed;
    case Driver::DoseUnknownCircuit:
    case Driver::DoseIncomplete:
    case Driver::DoseBadArguments:
        return CommandProtocol::DoseIncomplete;
    default:
        // An outcome this station does not know is no proof that the formula was dosed.
        return CommandProtocol::Failed;
    }
}

} // namespace

// Keeps references only, so the application and the host must outlive this object. Nothing is
// watched yet: the file and the interval come from applySettings.
CommandProtocol::CommandProtocol(Application &app, CommandHost &host, QObject *parent)
    : QObject(parent), m_app(app), m_host(host)
{
    m_commandWatcher.setObjectName(QStringLiteral("FE_ExtCmd"));
    m_abortWatcher.setObjectName(QStringLiteral("FE_Abort"));
    // The path in the event is dropped because both watchers look at the one command file, whose
    // place is taken from the settings again when it is read.
    connect(&m_commandWatcher, &ZOR_FileEvent::FileEvent, this, [this](int kind, const QString &) { onCommandFile(kind); });
    connect(&m_abortWatcher, &ZOR_FileEvent::FileEvent, this, [this](int kind, const QString &) { onAbortFile(kind); });
}

// The table is built once, on first use. Names must be in capitals, since runCommand converts the
// incoming text to upper case before comparing. The handlers capture nothing, which lets them be
// stored as plain function pointers; whatever they need comes through self and the parameters.
const std::vector<CommandProtocol::Command> &CommandProtocol::commands()
{
    using P = const QStringList &;
    // The window's place after the answer: shown for "MAIN", closed for "QUIT", out of the
    // other program's way for the rest.
    static const std::vector<Command> table{
        {"MAIN", ShowMain, [](CommandProtocol &, P) { return Outcome{}; }},
        {"CANISTERS", Minimise,
         [](CommandProtocol &self, P) {
             // Waiting window events are handled before the tanks are shown. Should a command file
             // event be among them, m_running turns it away while this command came through
             // onCommandFile.
             QCoreApplication::processEvents();
             self.m_app.driver->ShowTanks();
             return Outcome{};
         }},
        {"MANUAL", Minimise,
         [](CommandProtocol &self, P) {
             self.m_app.driver->ShowManualCommands();
             return Outcome{};
         }},
        {"QUIT", Quit, [](CommandProtocol &, P) { return Outcome{}; }},
        {"RESET", Minimise,
         [](CommandProtocol &self, P) {
             self.m_host.forgetExternalFormula();
             return Outcome{};
         }},
        {"SETTINGS", Minimise,
         [](CommandProtocol &, P) {
             Outcome out;
             // The canister data is not gathered here: the flag travels in the Outcome to
             // WriteReplyFile.
             out.withCanisters = true;
             return out;
         }},
        {"VERSION", Minimise,
         [](CommandProtocol &, P) {
             Outcome out;
             out.description = InfoTexts::programVersionForLog();
             return out;
         }},
        {"PURGEALL", Minimise, [](CommandProtocol &self, P) { return self.purgeAll(false); }},
        {"PURGEIFALARM", Minimise, [](CommandProtocol &self, P) { return self.purgeAll(true); }},
        {"PURGE", Minimise, [](CommandProtocol &self, P parameters) { return self.purge(parameters); }},
        {"FILLUP", Minimise, [](CommandProtocol &self, P parameters) { return self.fillUp(parameters); }},
        {"GODISPENSEMODE", Minimise, [](CommandProtocol &self, P) { return self.modeCommand(true); }},
        {"GOSTANDBYMODE", Minimise, [](CommandProtocol &self, P) { return self.modeCommand(false); }},
        {"PURGEAT", Minimise, [](CommandProtocol &self, P parameters) { return self.purgeAt(parameters); }},
        {"PURGEALLAT", Minimise, [](CommandProtocol &self, P parameters) { return self.purgeAllAt(parameters); }},
        {"GETFORMULA", Minimise, [](CommandProtocol &self, P) { return self.getFormula(); }},
        {"READYTODISPENSE", Minimise,
         [](CommandProtocol &self, P) {
             Outcome out;
             // Without a silent dispenser ReadyToDispenseStatus answers 0, which would read as
             // "ready", so that case is answered with NotAvailable before asking.
             out.result = self.m_silent ? self.ReadyToDispenseStatus() : NotAvailable;
             out.logText = resultText(out.result);
             return out;
         }},
        {"MAINTENANCE", Minimise, [](CommandProtocol &self, P parameters) { return self.maintenance(parameters); }},
    };
    return table;
}

QStringList CommandProtocol::knownCommands()
{
    QStringList names;
    for (const Command &command : commands())
        names << QString::fromLatin1(command.name);
    return names;
}

void CommandProtocol::applySettings()
{
    const Class_Config &config = *m_app.config;
    const QString file = CommandFile::commandPath(config);
    // With the protocol switched off both watchers get interval 0, though they are still pointed
    // at the file.
    const int interval = config.ExtCmdEnable ? CommandPollMs : 0;
    // The station owns its command folder: other programs find it there from the start.
    if (config.ExtCmdEnable)
        QDir().mkpath(NormalizeFolderPath(config.ExtCmdPath));
    // Both watchers share one file; which of them is enabled decides whether a new file is taken
    // as a command or only checked for "ABORT".
    for (ZOR_FileEvent *watcher : {&m_commandWatcher, &m_abortWatcher}) {
        watcher->setFile(file);
        watcher->setInterval(interval);
    }
}

void CommandProtocol::setCommandWatcherEnabled(bool on)
{
    m_commandWatcher.setEnabled(on);
}

int CommandProtocol::ReadyToDispenseStatus()
{
    // This 0 is the same value as "ready". Callers that would move the machine must check m_silent
    // first, as the purge and formula handlers do.
    if (!m_silent || !m_app.driver)
        return 0;
    Driver &driver = *m_app.driver;
    if (m_app.state.MachineType == MachineFamily::Corvel)
        return driver.IsReadyToDispense();
    DriverStatus &status = driver.DrvStatus();
    status.UpdateFromDevice();
    // One attempt is made to clear an alarm, and the status is read again afterwards. Only an
    // alarm that survives the reset counts below; without the second read the old flags would
    // still be reported.
    if (status.Alarm || status.AlarmCupMovement || status.AlarmElevatorMovement) {
        status.ResetAlarm();
        status.UpdateFromDevice();
    }
    // The conditions add up, so one number can carry several. An alarm that stays with no can in
    // place gives 1 + 2 = 3, and all three together give 7, still below NothingToDose at 8, so
    // handlers can pass the sum on as their result.
    int code = ReadyCode::Ready;
    if (status.Alarm || status.AlarmCupMovement || status.AlarmElevatorMovement)
        code += ReadyCode::Alarm;
    if (!status.PailOn)
        code += ReadyCode::NoCan;
    if (!status.CupOff)
        code += ReadyCode::CapClosed;
    return code;
}

// The return type is deduced, so this definition has to stay above its callers in the file. The
// operation must return a value, which is handed back once the abort watcher is off again.
template <typename F> auto CommandProtocol::silently(F &&operation)
{
    // "ABORT" can only reach a silent operation through this watcher: the driver lets
    // window events run while it works.
    m_abortWatcher.setEnabled(true);
    auto result = operation();
    m_abortWatcher.setEnabled(false);
    return result;
}

void CommandProtocol::onCommandFile(int kind)
{
    // Only a new or changed file starts a command; other event kinds, such as those that may
    // follow the file's removal, are passed over.
    if ((kind != ZOR_FileEvent::NewFile && kind != ZOR_FileEvent::ChangedFile) || !m_app.config->ExtCmdEnable)
        return;
    // One command at a time; the watcher is off while one runs, this guards the rest.
    if (m_running)
        return;
    m_running = true;
    // The external inputs go off before the file is read and come back on after the answer is
    // written, so the whole command runs between the two calls. m_running is cleared last, so an
    // event arriving while the inputs are switched back on is still turned away.
    m_host.SetExternalInputs(false, true);
    ignoreFailure([&] {
        QStringList parameters;
        const QString command = ReadCommandFile(*m_app.config, parameters);
        runCommand(command, parameters);
    });
    m_host.SetExternalInputs(true, true);
    m_running = false;
}

void CommandProtocol::onAbortFile(int kind)
{
    if (kind != ZOR_FileEvent::NewFile && kind != ZOR_FileEvent::ChangedFile)
        return;
    ignoreFailure([&] {
        const Class_Config &config = *m_app.config;
        QFile file(CommandFile::commandPath(config));
        if (!file.open(QIODevice::ReadOnly))
            return;
        // This first look parses the raw bytes, at most MaxBytes of them, and leaves the file
        // alone. ReadCommandFile is called only once the command is known to be "ABORT".
        const CommandFile::Command peeked = CommandFile::parse(file.read(CommandFile::MaxBytes));
        file.close();
        // Any other command stays where it is and is answered once the station is free,
        // instead of being swallowed here.
        if (peeked.command != QLatin1String("ABORT"))
            return;
        QStringList parameters;
        ReadCommandFile(config, parameters);
        // No reply is written for the abort itself. The interrupted operation returns to its
        // handler, and that command's own answer tells the result, for a dose DoseStopped when the
        // driver reports it as stopped.
        if (m_app.driver)
            m_app.driver->StopDosage();
    });
}

bool CommandProtocol::runCommand(const QString &commandText, const QStringList &parameters)
{
    const QString command = commandText.trimmed().toUpper();
    const auto &table = commands();
    const auto known = std::find_if(table.begin(), table.end(),
                                    [&](const Command &row) { return command == QLatin1String(row.name); });
    // An unknown or empty command, or a station without a driver, leaves before the old reply is
    // removed, so nothing on disk changes. "ABORT" is not in the table and ends here too when it
    // arrives with no silent operation running.
    if (command.isEmpty() || known == table.end() || !m_app.driver)
        return false;
    Driver &driver = *m_app.driver;
    // The last answer is obsolete now, and only now: while this command runs the other
    // program must not take it for this one's.
    QFile::remove(CommandFile::replyPath(*m_app.config));
    const Outcome out = known->run(*this, parameters);

    // The answer goes out before the window moves and before the log entry, so the other program
    // does not wait for either. For "QUIT" neither window branch applies, and the close is
    // requested last, after both reply and log entry.
    ignoreFailure([&] { WriteReplyFile(m_app, command, out.result, out.description, 0, out.withCanisters); });
    ignoreFailure([&] {
        if (known->after == ShowMain)
            m_host.showMaximised();
        else if (known->after == Minimise)
            m_host.minimise();
    });
    ignoreFailure([&] { driver.AddLog(LogSource, command, out.logText, QString()); });
    if (known->after == Quit)
        m_host.quitAfterCommand();
    return true;
}

CommandProtocol::Outcome CommandProtocol::purgeAll(bool onlyInAlarm)
{
    Driver &driver = *m_app.driver;
    Outcome out;
    if (m_silent) {
        const int status = ReadyToDispenseStatus();
        // A machine that is not ready answers with its status sum and is not touched; otherwise
        // the purge itself decides between Ok and Failed. The same pattern returns in purge and
        // purgeAt.
        out.result = status != ReadyCode::Ready ? status : silently([&] { return driver.PurgeAll(onlyInAlarm, true, 0); }) ? Ok : Failed;
    } else {
        driver.PurgeAll(onlyInAlarm);
    }
    out.logText = resultText(out.result);
    return out;
}

// Each parameter is one circuit number, and texts that are no whole number or name no existing
// tank are skipped. With "2", "x" and "5", circuit 2 is purged, "x" is passed over and circuit 5
// follows. Readiness is asked again before each silent purge, because the purge before may have
// changed it. The first failure ends the loop, and the log names the last circuit tried.
CommandProtocol::Outcome CommandProtocol::purge(const QStringList &parameters)
{
    Driver &driver = *m_app.driver;
    Outcome out;
    QString circuitText;
    for (const QString &parameter : parameters) {
        int circuit = 0;
        if (parameter.isEmpty() || !wholeNumber(parameter, circuit) || !driver.cTanks().ExistKey(circuit))
            continue;
        circuitText = QString::number(circuit);
        if (m_silent) {
            const int status = ReadyToDispenseStatus();
            out.result = status != ReadyCode::Ready ? status : silently([&] { return driver.PurgeOne(circuit); }) ? Ok : Failed;
        } else {
            out.result = driver.PurgeOne(circuit) ? Ok : Failed;
        }
        if (out.result != Ok)
            break;
    }
    out.logText = QStringLiteral("Circuit: ") + circuitText + QStringLiteral("; ") + resultText(out.result);
    return out;
}

// A parameter reads "circuit;quantity" with optional seconds as a third field. For a tank with a
// capacity of 1000, "3;800;20" sets the level to 800 and asks for 20 seconds, while "3;1200" is
// cut to 1000. Entries with an unknown circuit or a negative quantity are skipped and the rest
// still count; the answer is Failed only when no level was set.
CommandProtocol::Outcome CommandProtocol::fillUp(const QStringList &parameters)
{
    Driver &driver = *m_app.driver;
    DriverTanks &tanks = driver.cTanks();
    bool levelSet = false;
    int longest = 0;
    for (const QString &parameter : parameters) {
        const QStringList fields = parameter.split(QLatin1Char(';'));
        int circuit = 0;
        double quantity = 0.0;
        if (fields.size() < 2 || !wholeNumber(fields.at(0).trimmed(), circuit) || !tanks.ExistKey(circuit)
            || !number(fields.at(1).trimmed(), quantity) || quantity < 0)
            continue;
        DriverTank &tank = tanks.Item(circuit);
        tank.setCurrentLevel(quantity >= tank.Capacity ? tank.Capacity : quantity);
        levelSet = true;
        int seconds = 0;
        if (fields.size() > 2 && wholeNumber(fields.at(2).trimmed(), seconds))
            longest = qMax(longest, seconds);
    }
    // The tanks are agitated in one run for the longest time asked: 20 and 45 seconds give 45, not
    // 65. Other driver families ignore the seconds but still take the levels.
    if (longest > 0 && driver.family() == DriverFamily::Tessaro)
        driver.AgitateForSeconds(longest);
    // Saved once after all parameters, and not at all when no level was set.
    if (levelSet)
        tanks.saveData();
    Outcome out;
    out.result = levelSet ? Ok : Failed;
    return out;
}

CommandProtocol::Outcome CommandProtocol::modeCommand(bool dispense)
{
    Driver &driver = *m_app.driver;
    Outcome out;
    // Without a silent dispenser the mode is not changed and the answer stays Failed.
    out.result = Failed;
    // A mode change moves the machine: "ABORT" must reach it as it reaches a dose.
    if (m_silent)
        out.result = silently([&] { return dispense ? driver.GoDispense(false) : driver.GoStandBy(); }) ? Ok : Failed;
    out.logText = resultText(out.result);
    return out;
}

// Parameters are circuit, quantity and number of pre-times, in that order: "2", "5", "3" purges
// circuit 2 with Ml 5 and PreTimes 3. Anything missing, unreadable or out of range leaves
// NotAvailable standing and the machine untouched.
CommandProtocol::Outcome CommandProtocol::purgeAt(const QStringList &parameters)
{
    Driver &driver = *m_app.driver;
    DriverTanks &tanks = driver.cTanks();
    Outcome out;
    out.result = NotAvailable;
    int circuit = 0;
    double quantity = 0.0;
    int preTimes = 0;
    // A purge of nothing would report the circuit as purged without pouring a drop.
    if (m_silent && parameters.size() >= 3 && wholeNumber(parameters.at(0), circuit)
        && number(parameters.at(1), quantity) && wholeNumber(parameters.at(2), preTimes) && circuit >= 1
        && circuit <= tanks.Count() && quantity > 0 && preTimes >= 1 && tanks.ExistKey(circuit)) {
        // The values are written into the tank's purge entry 1, and PurgeOne is told to use that
        // same entry; the two numbers must stay equal. LoadData follows on both ways out, whether
        // the purge ran or the machine was not ready, so the values of this one command do not
        // linger in the entry.
        DriverPurge &purge = tanks.Item(circuit).cPurge(1);
        if (m_app.state.MachineType != MachineFamily::Corvel)
            purge.isAdvSettings = false;
        purge.Ml = quantity;
        purge.PreTimes = preTimes;
        purge.IsRefreshed = false;
        const int status = ReadyToDispenseStatus();
        out.result = status != ReadyCode::Ready ? status : silently([&] { return driver.PurgeOne(circuit, 1); }) ? Ok : Failed;
        purge.LoadData();
    }
    out.logText = resultText(out.result);
    return out;
}

CommandProtocol::Outcome CommandProtocol::purgeAllAt(const QStringList &parameters)
{
    Driver &driver = *m_app.driver;
    DriverTanks &tanks = driver.cTanks();
    Outcome out;
    out.result = NotAvailable;
    double quantity = 0.0;
    int preTimes = 0;
    // Readiness is the last condition, so the device is asked only when the parameters are good. A
    // machine that is not ready is answered with NotAvailable here, not with its status sum as in
    // purgeAt.
    if (m_silent && parameters.size() >= 2 && number(parameters.at(0), quantity)
        && wholeNumber(parameters.at(1), preTimes) && quantity > 0 && preTimes >= 1
        && ReadyToDispenseStatus() == ReadyCode::Ready) {
        // All entries are filled before the single PurgeAll call, which works on entry 1 of the
        // tanks, and they are reloaded only after it has returned, whatever its result.
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
            DriverPurge &purge = tanks.Item(circuit).cPurge(1);
            if (m_app.state.MachineType != MachineFamily::Corvel)
                purge.isAdvSettings = false;
            purge.Ml = quantity;
            purge.PreTimes = preTimes;
            purge.IsRefreshed = false;
        }
        out.result = silently([&] { return driver.PurgeAll(false, true, 1); }) ? Ok : Failed;
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
            tanks.Item(circuit).cPurge(1).LoadData();
    }
    out.logText = resultText(out.result);
    return out;
}

// Reads, checks and doses one can of the external formula. The checks run from cheap to final:
// file readable, machine ready, colorants known, a tank for every line. Each has its own answer,
// and none of them pours anything. Only then is the journal opened and the machine started.
CommandProtocol::Outcome CommandProtocol::getFormula()
{
    Outcome out;
    if (!m_silent) {
        out.result = NotAvailable;
        return out;
    }
    Driver &driver = *m_app.driver;
    Formula formula;
    QString readError;
    if (!m_host.readExternalFormula(formula, &readError)) {
        out.result = NothingToDose;
        out.logText = QStringLiteral("The formula file cannot be read: ") + readError;
        return out;
    }
    const int status = ReadyToDispenseStatus();
    if (status != ReadyCode::Ready) {
        out.result = status;
        return out;
    }
    formula.setNumberOfCans(1);
    QStringList unknown;
    if (!m_host.loadExternalFormula(formula, &unknown)) {
        // A colorant the database does not know: dosing the rest would pour another colour
        // than the one asked for.
        if (!unknown.isEmpty()) {
            out.result = DoseIncomplete;
            out.logText = QStringLiteral("Colorants not recognized: ") + unknown.join(QStringLiteral(", "));
            return out;
        }
        // Nothing was dosed: the other program must not read this as a success.
        out.result = NothingToDose;
        out.logText = QStringLiteral("The formula could not be loaded");
        return out;
    }
    // Tanks are looked up after loading, because loading works on the same formula object and the
    // dose must follow its final lines.
    const SilentLines lines = silentLines(formula, driver.cTanks());
    const QStringList &withoutTank = lines.withoutTank;
    if (lines.circuits.isEmpty()) {
        out.result = NothingToDose;
        out.logText = QStringLiteral("No tank holds: ") + withoutTank.join(QStringLiteral(", "));
        return out;
    }
    // Part of a formula is another colour: refused before a drop is poured.
    if (!withoutTank.isEmpty()) {
        out.result = DoseIncomplete;
        out.logText = QStringLiteral("No tank holds: ") + withoutTank.join(QStringLiteral(", "));
        return out;
    }
    // The dose is journalled before the machine starts, as on the operator's road, so that a
    // station killed before its record is made records it at the next start, once.
    formula.setNumberOfCans(1);
    DispenseJournal journal(m_app.paths.reportFolder());
    DispenseJournal::Entry entry;
    // This id ties the journal entry to the dispense record, which gets it as its uid below; a
    // record made later from the journal can thus be recognised as the same dose.
    entry.doseId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.jobNumber = formula.jobNumber();
    entry.formulaBytes = formula.toBytes();
    entry.startedOle = FormulaDb::toOleDate(Clock::instance().now());
    entry.cans = 1;
    entry.customer = m_app.config->CurrentCustomer;
    entry.silent = true;
    QString journalError;
    // No journal, no dose: if the entry cannot be written, the command ends here with the machine
    // still at rest.
    if (!journal.begin(entry, &journalError)) {
        out.result = NotAvailable;
        out.logText = QStringLiteral("The dispense journal cannot be written: ") + journalError;
        return out;
    }
    // The demo pause lies inside the silent operation, so the abort watcher stays on during it as
    // it would during a real dose.
    const int outcome = silently([&] {
        const int result = driver.DoseFormula(lines.circuits, lines.quantities);
        if (driver.cParameters().DemoMode)
            Clock::instance().pause(10000);
        return result;
    });
    if (outcome == Driver::DoseDone) {
        // The journal learns that the can was poured before recording begins. If the station stops
        // between the two, the entry already says that the dose was whole.
        journal.notePouredWhole();
        KillPoint::reach("dose-poured");
        RecordOptions record;
        record.uid = entry.doseId;
        record.stageDone = [&journal](DispenseJournal::Stage stage) { journal.noteStage(stage); };
        bool kept = false;
        // RecordDispense reports through this pointer, so kept is read only after the call has
        // returned. The entry is finished when the record was made or kept pending; if neither
        // happened it stays open, so that the dose is not lost.
        record.keptPending = &kept;
        int cans = 0;
        if (RecordDispense(m_app, formula, nullptr, true, cans, record) || kept)
            journal.finish();
    } else {
        // Not recorded, as before: the answer tells the other program what happened.
        journal.finish();
    }
    // The answer follows the dose alone. Trouble while recording does not change it, since the
    // paint is already in the can and a failure code could invite a second dose.
    out.result = resultOfDose(outcome);
    return out;
}

CommandProtocol::Outcome CommandProtocol::maintenance(const QStringList &parameters)
{
    bool allowed = m_host.manualCommandsAllowed();
    // value(0) gives an empty text when there is no parameter, and then the operator's own
    // permission stands. "1" and "0" replace it for this call; any other text leaves it as it was.
    const QString choice = parameters.value(0);
    if (choice == QLatin1String("1"))
        allowed = true;
    else if (choice == QLatin1String("0"))
        allowed = false;
    m_app.driver->CheckMaintenance(true, allowed);
    return {};
}

bool SendCanHandlingCommand(const Class_Config &config, const QString &command)
{
    // False covers three cases alike: the management is switched off, no file is configured, or
    // the write failed. Callers cannot tell them apart from the answer.
    if (!config.QBXManagementEnabled || config.QBXCommandsINIFile.isEmpty())
        return false;
    return IniFile::write(config.QBXCommandsINIFile, QStringLiteral("QBX"), QStringLiteral("Command"), command);
}
