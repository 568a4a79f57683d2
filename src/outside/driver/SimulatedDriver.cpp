/*
 * Opens and closes the connection to a dispenser that exists only in software, and guards access
 * to it. StartConnection() prepares the data folder, builds or loads the components, tanks and
 * parameters, restores the dose state and only then marks the driver connected. An operation
 * belongs between startOperation() and endOperation() and spends its time in runFor(), which
 * processes window events, so a button can call back into this object meanwhile. For that reason
 * m_busy refuses a second operation, and m_stopRequested carries a stop to the running one.
 */
#include "outside/driver/SimulatedDriver.h"

#include "outside/dictionary/Dictionary.h"
#include "outside/driver/SimulatedDriverParts.h"
#include "outside/utilities/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The connection to the simulated machine: its data folder, its default set-up, its log and
// its dictionary, its modes, and the one-operation-at-a-time rule the others go through.

using namespace SimulatedDriverParts;

namespace {

struct DefaultColorant
{
    const char *code;
    const char *description;
    qint32 color; // 0xBBGGRR
    double specificWeight;
};

// The colorant set of a fresh machine: the usual universal set, so that a new station
// dispenses at once; the station's synchronisation replaces it with its database's list.
constexpr DefaultColorant kDefaultColorants[] = {
    {"WT", "Titanium White", 0xF2F6F6, 1.95},
    {"KX", "Carbon Black", 0x1A1A1A, 1.20},
    {"YE", "Yellow Oxide", 0x2E96C8, 1.75},
    {"RE", "Red Oxide", 0x24348E, 1.80},
    {"BY", "Bright Yellow", 0x00C4F2, 1.30},
    {"OY", "Organic Orange", 0x1E64E8, 1.25},
    {"RR", "Fast Red", 0x2A1EC2, 1.20},
    {"MG", "Magenta", 0x5B19A3, 1.15},
    {"VT", "Violet", 0x7A2A4A, 1.10},
    {"PB", "Phthalo Blue", 0x8C3C0F, 1.15},
    {"PG", "Phthalo Green", 0x4A6B0E, 1.20},
    {"UB", "Ultramarine Blue", 0x9A3A2A, 1.40},
    {"BU", "Burnt Umber", 0x20304A, 1.70},
    {"LY", "Lemon Yellow", 0x3AE2F4, 1.35},
};
// Two more than the table has colorants, so circuits 15 and 16 start without one.
constexpr int kDefaultCircuits = 16;

} // namespace

// Ties the parts together before any connection exists: tanks follow a changed component code,
// doses asked of m_formula run in doseFormula(), and each tank save carries the dose state too.
// The callbacks hold a bare this, which works because the objects keeping them are members of the
// driver.
SimulatedDriver::SimulatedDriver(DriverFamily family) : m_family(family)
{
    m_components.setCodeChangedHandler([this](const QString &oldCode, const QString &newCode) {
        m_tanks.followCodeChange(oldCode, newCode);
    });
    m_formula.setDoser([this](DriverFormula &formula) { return doseFormula(formula); });
    m_tanks.setExtraState([this](IniDocument &doc) { writeDoseState(doc); });
    m_formula.setComponentLookup([this](const QString &code) {
        const DriverComponent *component = m_components.find(code);
        // An unknown code gives a default component, so the formula is not handed a null pointer.
        return component ? *component : DriverComponent();
    });
}

// Within a destructor the virtual call reaches this class's own CloseConnection(), not an override
// further down. The members it saves and logs through are still alive at this point.
SimulatedDriver::~SimulatedDriver()
{
    if (m_connected)
        CloseConnection();
}

QString SimulatedDriver::typeName() const
{
    return m_family == DriverFamily::Tessaro ? QStringLiteral("ZOR_MLTessaro") : QStringLiteral("ZOR_MLCorvel");
}

QString SimulatedDriver::folderNameFor(DriverFamily family)
{
    return family == DriverFamily::Tessaro ? QStringLiteral("TESSA") : QStringLiteral("Corvel_Uxa");
}

// Leaves the message for lastError() and answers false, so that a caller can refuse in a single
// return statement.
bool SimulatedDriver::fail(const QString &message)
{
    m_error = message;
    return false;
}

// m_connected is set at the very end, so an early return leaves the driver unconnected. An open
// connection is closed first, which saves its levels while the tanks still have their old file
// name.
bool SimulatedDriver::StartConnection(const QString &dataFolder)
{
    m_error.clear();
    if (m_connected)
        CloseConnection();
    const QString folder = dataFolder.trimmed();
    if (folder.isEmpty())
        return fail(QStringLiteral("No driver data folder was given"));
    QDir dir(folder);
    // The log first: a connection that fails further on can still be told there.
    for (const QString &sub : {QStringLiteral("Log"), QStringLiteral("Settings"), QStringLiteral("CAL"), QStringLiteral("Local")}) {
        if (!dir.mkpath(sub))
            return fail(QStringLiteral("Cannot create the folder %1").arg(dir.filePath(sub)));
        if (sub == QLatin1String("Log"))
            m_log.setFolder(dir.filePath(sub));
    }
    m_folder = dir.absolutePath();
    m_components.setFileName(dir.filePath(QStringLiteral("Settings/Components.ini")));
    m_tanks.setFileName(dir.filePath(QStringLiteral("Settings/Tanks.ini")));
    m_parameters.setFileName(dir.filePath(QStringLiteral("Settings/Parameters.ini")));

    // The station switches to demonstration mode before connecting; keep that wish.
    const bool demoRequested = m_parameters.DemoMode;
    // Both files must be absent for a folder to count as new; if either exists, the settings are
    // loaded and the defaults do not overwrite them.
    const bool fresh = !QFileInfo::exists(m_tanks.fileName()) && !QFileInfo::exists(m_components.fileName());
    if (fresh) {
        buildDefaultMachine();
        QString error;
        if (!m_components.saveData(&error) || !m_tanks.saveData(&error) || !m_parameters.saveData(&error))
            return fail(QStringLiteral("Cannot write the machine settings: %1").arg(error));
    } else {
        m_components.LoadData();
        m_tanks.LoadData();
        m_parameters.LoadData();
    }
    readDoseState();
    // Loading may have replaced the flag with the stored one. Either side is enough: stored false
    // and requested true gives demo mode.
    m_parameters.DemoMode = m_parameters.DemoMode || demoRequested;
    if (m_parameters.EBoardVersion.isEmpty())
        m_parameters.EBoardVersion = m_family == DriverFamily::Tessaro ? QStringLiteral("2,15") : QStringLiteral("3,04");

    // The dictionary is optional. If its file is missing or does not open, m_dictionary stays
    // null, text() answers with the default texts, and the connection still succeeds.
    m_dictionary.reset();
    const QString dictionaryPath = cDrvLanguage().DbLanguagePath;
    if (!dictionaryPath.isEmpty() && QFileInfo::exists(dictionaryPath)) {
        m_dictionary = std::make_unique<Dictionary>();
        if (m_dictionary->open(dictionaryPath))
            m_dictionary->setLanguage(cDrvLanguage().CurrentLanguage);
        else
            m_dictionary.reset();
    }

    m_status.UpdateFromDevice();
    m_standBy = false;
    m_connected = true;
    AddLog(logSource(), QStringLiteral("Connected"),
           typeName() + (m_parameters.DemoMode ? QStringLiteral(" (demo)") : QString()));
    return true;
}

void SimulatedDriver::CloseConnection()
{
    if (!m_connected)
        return;
    // The close may come from a window event while runFor() is still on the call stack; the
    // request makes that runFor() answer false once control returns to it.
    m_stopRequested = true;
    m_tanks.saveState();
    AddLog(logSource(), QStringLiteral("Disconnected"), typeName());
    m_connected = false;
    m_dictionary.reset();
}

// Fills memory only; StartConnection() stores the result afterwards.
void SimulatedDriver::buildDefaultMachine()
{
    m_components.clear();
    qint32 id = 1;
    for (const DefaultColorant &c : kDefaultColorants) {
        const QString code = QString::fromLatin1(c.code);
        m_components.Add(code, c.specificWeight);
        DriverComponent &component = m_components.Item(code);
        component.ID = id++;
        component.Description = QString::fromLatin1(c.description);
        component.Color = c.color;
    }
    // Has to come before the loop: without these circuits Item() would hand out the blank tank and
    // the settings would be lost.
    m_tanks.reset(kDefaultCircuits);
    const QDateTime now = Clock::instance().now();
    for (int circuit = 1; circuit <= kDefaultCircuits; ++circuit) {
        DriverTank &tank = m_tanks.Item(circuit);
        if (circuit <= m_components.Count()) {
            const DriverComponent &component = m_components.Item(circuit);
            tank.setComponentCode(component.Code);
            // White goes fastest, so it gets the big canister.
            tank.Capacity = component.Code == QLatin1String("WT") ? 3000.0 : 2500.0;
        }
        // One fifth of the capacity: 600 for the 3000 canister, 500 for a 2500 one. Circuits
        // without a colorant use the capacity DriverTank starts with.
        tank.AdviseLevel = tank.Capacity / 5.0;
        tank.MinimumLevel = 200.0;
        tank.setCurrentLevel(tank.Capacity);
        tank.setLastRefresh(now);
    }
    m_parameters.LastCapCleaning = Clock::instance().today();
    m_parameters.LastCapWetting = Clock::instance().today();
}

// A failure replaces m_error, but a successful entry does not clear it, so an earlier message
// stays readable through lastError().
bool SimulatedDriver::AddLog(const QString &source, const QString &event, const QString &text, const QString &detail)
{
    QString error;
    if (!m_log.append(source, event, text, detail, &error)) {
        m_error = error;
        return false;
    }
    return true;
}

QString SimulatedDriver::text(qint32 id, const QString &defaultText) const
{
    if (!m_dictionary)
        return defaultText;
    // Compared on each call, so a language changed during a connection shows from the next text
    // on.
    if (m_dictionary->language() != cDrvLanguage().CurrentLanguage)
        m_dictionary->setLanguage(cDrvLanguage().CurrentLanguage);
    return m_dictionary->translate(id, defaultText);
}

QString SimulatedDriver::EBoardVersion() const
{
    return m_parameters.EBoardVersion;
}

// Each true answer needs one endOperation(). After false it must not be called, as it would
// release the machine under the operation still running.
bool SimulatedDriver::startOperation()
{
    if (!m_connected || m_busy)
        return false;
    m_busy = true;
    // CloseConnection() leaves this flag set; without the reset, the first operation after a
    // reconnection would stop at once.
    m_stopRequested = false;
    // A calibration stored since the last operation counts from this one on.
    m_factors.clear();
    return true;
}

void SimulatedDriver::endOperation()
{
    // Cleared before the signal, so that a directly connected slot already finds the machine free.
    m_busy = false;
    m_stopRequested = false;
    m_tanks.saveState();
    Q_EMIT tanksChanged();
}

bool SimulatedDriver::runFor(double milliseconds)
{
    // At least once per step, so that an abort waiting in the event queue is seen even
    // when the simulation takes no time at all.
    QCoreApplication::processEvents();
    if (m_stopRequested)
        return false;
    // Rounded to whole milliseconds: 0.4 becomes 0, which leaves just the event pass and the stop
    // check above. The last slice is the remainder, so 250 ms with a SliceMs of 100 would run as
    // 100, 100 and 50.
    qint64 remaining = qRound64(milliseconds);
    while (remaining > 0) {
        const int slice = int(qMin<qint64>(remaining, SliceMs));
        Clock::instance().pause(slice);
        remaining -= slice;
        if (m_stopRequested)
            return false;
    }
    return true;
}

bool SimulatedDriver::GoDispense(bool agitate)
{
    if (!m_connected)
        return false;
    // Lifted before agitating, and it stays lifted even if the agitation fails.
    m_standBy = false;
    AddLog(logSource(), QStringLiteral("Mode"), QStringLiteral("Dispense"));
    return agitate ? AgitateForSeconds(5) : true;
}

bool SimulatedDriver::GoStandBy()
{
    // Refused during an operation, because stand-by makes IsReadyToDispense() answer as if there
    // were no connection.
    if (!m_connected || m_busy)
        return false;
    m_standBy = true;
    AddLog(logSource(), QStringLiteral("Mode"), QStringLiteral("StandBy"));
    return true;
}

// Only leaves a request; the running operation learns of it when runFor() next checks. When idle
// nothing is recorded and the answer is still true.
bool SimulatedDriver::StopDosage()
{
    if (m_busy)
        m_stopRequested = true;
    return true;
}

int SimulatedDriver::IsReadyToDispense()
{
    if (!m_connected || m_standBy)
        return ReadyCode::NotConnected;
    // Refreshed first, so that the code describes the machine now and not at the last reading.
    m_status.UpdateFromDevice();
    return m_status.readyCode();
}

// An empty answer can mean no connection, bar codes switched off, or nothing but blanks read.
QString SimulatedDriver::ReadBarCode()
{
    if (!m_connected || !m_parameters.BarCodeEnabled)
        return QString();
    return m_status.simulatedBarcode().trimmed();
}
