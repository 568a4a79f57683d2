#include "outside/driver/SimulatedDriver.h"

#include "outside/dictionary/Dictionary.h"
#include "outside/driver/DriverCalibration.h"
#include "outside/driver/DriverWindows.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Longest stretch of simulated time between two looks at the stop request.
constexpr int kSliceMs = 50;
// Without simulated time the pump still moves in strokes: the stop request, the sensors
// and the progress signal are looked at between two of them, as on a machine.
constexpr double kStrokeCC = 2.5;
// Below this the scale cannot tell two weights apart: a line is never refused for less.
constexpr double kScaleResolutionGrams = 0.05;

double gramsPerCC(const DriverComponent *component)
{
    return component && component->SpecificWeight > 0 ? component->SpecificWeight : 1.0;
}

const QString kSource = QStringLiteral("Driver");
const QString kStopRequested = QStringLiteral("Stop requested");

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
constexpr int kDefaultCircuits = 16;

QString circuitText(int circuit)
{
    return QStringLiteral("Circuit: %1").arg(circuit);
}

} // namespace

SimulatedDriver::SimulatedDriver(DriverFamily family) : m_family(family)
{
    m_components.setCodeChangedHandler([this](const QString &oldCode, const QString &newCode) {
        m_tanks.followCodeChange(oldCode, newCode);
    });
    m_formula.setDoser([this](DriverFormula &formula) { return doseFormula(formula); });
    m_tanks.setExtraState([this](IniDocument &doc) { writeDoseState(doc); });
    m_formula.setComponentLookup([this](const QString &code) {
        const DriverComponent *component = m_components.find(code);
        return component ? *component : DriverComponent();
    });
}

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

bool SimulatedDriver::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool SimulatedDriver::StartConnection(const QString &dataFolder)
{
    m_error.clear();
    if (m_connected)
        CloseConnection();
    const QString folder = dataFolder.trimmed();
    if (folder.isEmpty())
        return fail(QStringLiteral("No driver data folder was given"));
    QDir dir(folder);
    for (const QString &sub : {QStringLiteral("Settings"), QStringLiteral("CAL"), QStringLiteral("Local"), QStringLiteral("Log")}) {
        if (!dir.mkpath(sub))
            return fail(QStringLiteral("Cannot create the folder %1").arg(dir.filePath(sub)));
    }
    m_folder = dir.absolutePath();
    m_log.setFolder(dir.filePath(QStringLiteral("Log")));
    m_components.setFileName(dir.filePath(QStringLiteral("Settings/Components.ini")));
    m_tanks.setFileName(dir.filePath(QStringLiteral("Settings/Tanks.ini")));
    m_parameters.setFileName(dir.filePath(QStringLiteral("Settings/Parameters.ini")));

    // The station switches to demonstration mode before connecting; keep that wish.
    const bool demoRequested = m_parameters.DemoMode;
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
    m_parameters.DemoMode = m_parameters.DemoMode || demoRequested;
    if (m_parameters.EBoardVersion.isEmpty())
        m_parameters.EBoardVersion = m_family == DriverFamily::Tessaro ? QStringLiteral("2,15") : QStringLiteral("3,04");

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
    AddLog(kSource, QStringLiteral("Connected"),
           typeName() + (m_parameters.DemoMode ? QStringLiteral(" (demo)") : QString()));
    return true;
}

void SimulatedDriver::CloseConnection()
{
    if (!m_connected)
        return;
    m_stopRequested = true;
    m_tanks.saveState();
    AddLog(kSource, QStringLiteral("Disconnected"), typeName());
    m_connected = false;
    m_dictionary.reset();
}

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
        tank.AdviseLevel = tank.Capacity / 5.0;
        tank.MinimumLevel = 200.0;
        tank.setCurrentLevel(tank.Capacity);
        tank.setLastRefresh(now);
    }
    m_parameters.LastCapCleaning = Clock::instance().today();
    m_parameters.LastCapWetting = Clock::instance().today();
}

bool SimulatedDriver::AddLog(const QString &source, const QString &event, const QString &text, const QString &detail)
{
    QString error;
    if (!m_log.append(source, event, text, detail, &error)) {
        m_error = error;
        return false;
    }
    return true;
}

bool SimulatedDriver::startOperation()
{
    if (!m_connected || m_busy)
        return false;
    m_busy = true;
    m_stopRequested = false;
    // A calibration stored since the last operation counts from this one on.
    m_factors.clear();
    return true;
}

void SimulatedDriver::endOperation()
{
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
    qint64 remaining = qRound64(milliseconds);
    while (remaining > 0) {
        const int slice = int(qMin<qint64>(remaining, kSliceMs));
        Clock::instance().pause(slice);
        remaining -= slice;
        if (m_stopRequested)
            return false;
    }
    return true;
}

double SimulatedDriver::calibrationFactor(int circuit)
{
    auto it = m_factors.constFind(circuit);
    if (it == m_factors.cend())
        it = m_factors.insert(circuit, DriverCalibration(QDir(m_folder).filePath(QStringLiteral("CAL"))).factor(circuit));
    return it.value();
}

SimulatedDriver::Pour SimulatedDriver::pourFromTank(int circuit, double cc, bool watchSensors)
{
    Pour result;
    DriverTank &tank = m_tanks.Item(circuit);
    // Calibration measured what the pump really pours per cc it is driven for; the machine
    // drives it for the quantity over that factor, so a calibrated circuit pours what was asked
    // (and a circuit calibrated wrongly pours wrongly, as a real one would).
    const double factor = calibrationFactor(circuit);
    const double ratio = tank.SimulatedPumpRatio > 0 ? tank.SimulatedPumpRatio : 1.0;
    const double msPerCC = m_parameters.MsPerCC;
    const double sliceCC = msPerCC > 0 ? kSliceMs / msPerCC : kStrokeCC;
    while (cc - result.commanded > kLevelEpsilon && tank.AvailableLevel() > 0) {
        const double step = qMin(sliceCC, cc - result.commanded);
        if (!runFor(step / factor * msPerCC)) {
            result.stopped = true;
            result.reason = kStopRequested;
            break;
        }
        // Read just before the pump moves: a change made while events ran counts at once.
        if (watchSensors) {
            result.reason = sensorFault();
            if (!result.reason.isEmpty()) {
                result.stopped = true;
                break;
            }
        }
        const double wanted = step / factor * ratio;
        const double drawn = tank.draw(wanted);
        m_status.addToScale(drawn * gramsPerCC(tank.cComponent()));
        result.poured += drawn;
        result.commanded += wanted > 0 ? step * drawn / wanted : step;
        if (m_pouringCan > 0)
            Q_EMIT lineDosed(m_pouringCan, m_pouringLine, m_pouringBase + result.poured);
    }
    return result;
}

QString SimulatedDriver::sensorFault()
{
    m_status.UpdateFromDevice();
    if (m_status.Alarm || m_status.AlarmCupMovement || m_status.AlarmElevatorMovement)
        return QStringLiteral("Machine alarm");
    if (!m_status.PailOn)
        return QStringLiteral("No can in place");
    if (!m_status.CupOff)
        return QStringLiteral("Cap closed");
    return QString();
}

QString SimulatedDriver::notReadyReason()
{
    if (m_standBy)
        return QStringLiteral("The machine is in stand-by");
    // Before a dose the board gets one reset; once pouring, an alarm stops the machine.
    m_status.UpdateFromDevice();
    if (m_status.Alarm || m_status.AlarmCupMovement || m_status.AlarmElevatorMovement)
        m_status.ResetAlarm();
    return sensorFault();
}

bool SimulatedDriver::doseFormula(DriverFormula &formula)
{
    DriverReport &report = formula.report();
    report.clear();
    if (!startOperation()) {
        m_error = m_connected ? QStringLiteral("The machine is busy") : QStringLiteral("The machine is not connected");
        return false;
    }
    // The same sensors that stop a silent dose stop this one, before anything is poured.
    const QString refusal = notReadyReason();
    if (!refusal.isEmpty()) {
        m_error = refusal;
        AddLog(kSource, QStringLiteral("DoseRefused"), refusal);
        endOperation();
        return false;
    }
    m_factors.clear();
    m_lastDoseId = formula.DoseId;
    m_lastDose.clear();
    // The machine has taken the dose: from here on it answers for it after any stop.
    m_tanks.saveState();

    QHash<int, double> pouredByCircuit;
    bool stopped = false;
    QString stopReason;
    const auto stop = [&](const QString &reason) {
        stopped = true;
        stopReason = reason;
    };
    const int cans = qMax(1, formula.Pails);
    for (int can = 1; can <= cans; ++can) {
        DriverReportCan canReport;
        if (!stopped) {
            if (!m_printLabel.printFor(DriverPrintLabel::BeforeEachCan, can, report))
                AddLog(kSource, QStringLiteral("LabelNotPrinted"), QStringLiteral("Can %1").arg(can));
            if (!runFor(m_parameters.MsPerCan))
                stop(kStopRequested);
            m_status.clearScaleLoad();
        }
        // The can now under the nozzle is the one this can's lines go into.
        if (!stopped) {
            if (const QString fault = sensorFault(); !fault.isEmpty())
                stop(fault);
        }
        for (int line = 1; line <= formula.Count(); ++line) {
            const DriverFormulaItem &item = formula.Item(line);
            DriverReportLine entry;
            entry.RequiredCC = item.QuantityCC;
            const DriverComponent *known = m_components.find(item.cComponent.Code);
            entry.cComponent = known ? *known : item.cComponent;
            const QList<int> circuits = m_tanks.circuitsFor(item.cComponent.Code);
            // A colorant no tank holds is still asked for: it stays undosed, and the can is not
            // complete (the dispense rules decide beforehand whether to dose the others).
            entry.IsToDose = item.QuantityCC > 0;
            if (entry.IsToDose && !circuits.isEmpty() && !stopped) {
                Q_EMIT lineStarting(can, line);
                if (m_stopRequested)
                    stop(kStopRequested);
            }
            if (entry.IsToDose && !stopped) {
                double commanded = 0.0;
                const bool weigh = m_parameters.ScaleCheck && !circuits.isEmpty();
                const double tare = weigh ? scaleReading() : 0.0;
                m_pouringCan = can;
                m_pouringLine = line;
                for (int circuit : circuits) {
                    m_pouringBase = entry.QuantityCC;
                    const Pour pour = pourFromTank(circuit, item.QuantityCC - commanded, true);
                    pouredByCircuit[circuit] += pour.poured;
                    entry.QuantityCC += pour.poured;
                    commanded += pour.commanded;
                    if (pour.stopped) {
                        stop(pour.reason);
                        break;
                    }
                    if (item.QuantityCC - commanded <= kLevelEpsilon)
                        break;
                }
                m_pouringCan = 0;
                entry.TotalDosed = item.QuantityCC - commanded <= kLevelEpsilon;
                if (entry.TotalDosed && qAbs(entry.QuantityCC - item.QuantityCC) <= kLevelEpsilon)
                    entry.QuantityCC = item.QuantityCC;
                if (weigh)
                    weighLine(entry, item.QuantityCC, tare, can, line);
                entry.PartialDosed = !entry.TotalDosed && entry.QuantityCC > kLevelEpsilon;
                canReport.append(entry);
                keepDoseState(report, canReport, formula);
            } else {
                canReport.append(entry);
            }
        }
        report.append(canReport);
        if (!stopped)
            Q_EMIT canDosed(can);
        if (!stopped) {
            if (!m_printLabel.printFor(DriverPrintLabel::AfterEachCan, can, report))
                AddLog(kSource, QStringLiteral("LabelNotPrinted"), QStringLiteral("Can %1").arg(can));
            DriverWindows *windows = DriverWindows::installed();
            if (can < cans && ShowRemoveCanMessage && windows && !windows->confirmCanRemoved(*this, can, cans))
                stop(QStringLiteral("Can change not confirmed"));
        }
    }
    m_lastDose = report;

    int complete = 0;
    for (int can = 1; can <= report.Count(); ++can)
        complete += report.Item(can).isComplete() ? 1 : 0;
    noteDispensed(pouredByCircuit);
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit)
        m_tanks.Item(circuit).IsMarked = false;
    if (stopped) {
        m_error = stopReason;
        AddLog(kSource, QStringLiteral("DoseStopped"), QStringLiteral("Cans complete: %1 of %2").arg(complete).arg(cans),
               stopReason);
    }
    else if (complete < cans)
        AddLog(kSource, QStringLiteral("DoseIncomplete"), QStringLiteral("Cans complete: %1 of %2").arg(complete).arg(cans));
    writeQbxDispensed(cans, complete);
    endOperation();
    return !stopped && complete == cans;
}

void SimulatedDriver::keepDoseState(const DriverReport &done, const DriverReportCan &current, const DriverFormula &formula)
{
    // Lines of this can not reached yet are kept as still to dose, so that a dose cut
    // short here reads as a partial can, not as a complete one.
    DriverReportCan can = current;
    for (int line = current.Count() + 1; line <= formula.Count(); ++line) {
        const DriverFormulaItem &item = formula.Item(line);
        DriverReportLine entry;
        entry.RequiredCC = item.QuantityCC;
        const DriverComponent *known = m_components.find(item.cComponent.Code);
        entry.cComponent = known ? *known : item.cComponent;
        entry.IsToDose = item.QuantityCC > 0 && !m_tanks.circuitsFor(item.cComponent.Code).isEmpty();
        can.append(entry);
    }
    m_lastDose = done;
    m_lastDose.append(can);
    // A machine's levels are physical: they must not jump back after the program stops.
    m_tanks.saveState();
}

namespace {
const QString kDoseSection = QStringLiteral("LastDose");
} // namespace

void SimulatedDriver::writeDoseState(IniDocument &doc) const
{
    if (m_lastDoseId.isEmpty())
        return;
    doc.setValue(kDoseSection, QStringLiteral("Id"), m_lastDoseId);
    doc.setValue(kDoseSection, QStringLiteral("Cans"), QString::number(m_lastDose.Count()));
    for (int c = 1; c <= m_lastDose.Count(); ++c) {
        const DriverReportCan &can = m_lastDose.Item(c);
        doc.setValue(kDoseSection, QStringLiteral("Can%1Lines").arg(c), QString::number(can.Count()));
        for (int l = 1; l <= can.Count(); ++l)
            doc.setValue(kDoseSection, QStringLiteral("Can%1Line%2").arg(c).arg(l), reportLineText(can.Item(l)));
    }
}

void SimulatedDriver::readDoseState()
{
    m_lastDoseId.clear();
    m_lastDose.clear();
    const IniDocument doc = DriverTanks::loadNewest(m_tanks.fileName());
    const QString id = doc.value(kDoseSection, QStringLiteral("Id"));
    if (id.isEmpty())
        return;
    DriverReport report;
    const int cans = qBound(0, doc.value(kDoseSection, QStringLiteral("Cans")).toInt(), 999);
    for (int c = 1; c <= cans; ++c) {
        DriverReportCan can;
        const int lines = qBound(0, doc.value(kDoseSection, QStringLiteral("Can%1Lines").arg(c)).toInt(), 999);
        for (int l = 1; l <= lines; ++l) {
            DriverReportLine line;
            // A damaged memory is no memory: better no answer than a wrong one.
            if (!reportLineFromText(doc.value(kDoseSection, QStringLiteral("Can%1Line%2").arg(c).arg(l)), &line))
                return;
            can.append(line);
        }
        report.append(can);
    }
    m_lastDoseId = id;
    m_lastDose = report;
}

bool SimulatedDriver::recallDose(const QString &doseId, DriverReport &report)
{
    if (doseId.isEmpty() || doseId != m_lastDoseId)
        return false;
    report = m_lastDose;
    return true;
}

QString SimulatedDriver::ReadBarCode()
{
    if (!m_connected || !m_parameters.BarCodeEnabled)
        return QString();
    return m_status.simulatedBarcode().trimmed();
}

void SimulatedDriver::noteDispensed(const QHash<int, double> &pouredByCircuit)
{
    const QDateTime now = Clock::instance().now();
    for (auto it = pouredByCircuit.cbegin(); it != pouredByCircuit.cend(); ++it) {
        if (it.value() <= kLevelEpsilon)
            continue;
        DriverTank &tank = m_tanks.Item(it.key());
        // A few drops do not move the colorant standing in the nozzle.
        if (it.value() + kLevelEpsilon >= tank.cPurge(1).SmallDoseCC) {
            tank.setLastRefresh(now);
            tank.setSmallDispensing(false);
        } else {
            tank.setSmallDispensing(true);
        }
    }
}

void SimulatedDriver::writeQbxDispensed(int cans, int complete)
{
    if (!QBXManagementEnabled || QBXDispensedIniFile.isEmpty())
        return;
    IniDocument doc = IniDocument::load(QBXDispensedIniFile);
    const QString section = QStringLiteral("Dispensed");
    doc.setValue(section, QStringLiteral("Date"), Clock::instance().now().toString(Qt::ISODate));
    doc.setValue(section, QStringLiteral("Cans"), QString::number(cans));
    doc.setValue(section, QStringLiteral("Complete"), QString::number(complete));
    doc.setValue(section, QStringLiteral("Result"), complete == cans ? QStringLiteral("0") : QStringLiteral("1"));
    QString error;
    if (!doc.save(QBXDispensedIniFile, &error))
        AddLog(kSource, QStringLiteral("QBXNotWritten"), error);
}

int SimulatedDriver::DoseFormula(const QList<int> &circuits, const QList<double> &quantities)
{
    if (circuits.isEmpty() || circuits.size() != quantities.size())
        return DoseBadArguments;
    for (double quantity : quantities) {
        if (!std::isfinite(quantity) || quantity < 0)
            return DoseBadArguments;
    }
    if (IsReadyToDispense() != 0 || m_busy)
        return DoseNotReady;
    for (int circuit : circuits) {
        if (!m_tanks.ExistKey(circuit) || m_tanks.Item(circuit).IsDisabled || !m_tanks.Item(circuit).hasComponent())
            return DoseUnknownCircuit;
    }
    if (!startOperation())
        return DoseNotReady;
    QHash<int, double> pouredByCircuit;
    bool stopped = false;
    bool incomplete = false;
    for (int i = 0; i < circuits.size() && !stopped; ++i) {
        Q_EMIT lineStarting(1, i + 1);
        if (m_stopRequested) {
            stopped = true;
            break;
        }
        const Pour pour = pourFromTank(circuits[i], quantities[i], true);
        pouredByCircuit[circuits[i]] += pour.poured;
        stopped = pour.stopped;
        if (stopped)
            m_error = pour.reason;
        incomplete = incomplete || quantities[i] - pour.commanded > kLevelEpsilon;
    }
    noteDispensed(pouredByCircuit);
    const int outcome = stopped ? DoseStopped : incomplete ? DoseIncomplete : DoseDone;
    if (outcome != DoseDone)
        AddLog(kSource, QStringLiteral("SilentDose"), QStringLiteral("Result: %1").arg(outcome),
               stopped ? m_error : QString());
    endOperation();
    return outcome;
}

bool SimulatedDriver::purgeTank(int circuit, int mode)
{
    DriverTank &tank = m_tanks.Item(circuit);
    const DriverPurge &purge = tank.cPurge(1);
    const double quantity = mode == 1 ? purge.quantity() : purge.storedQuantity();
    const Pour pour = pourFromTank(circuit, quantity);
    const bool full = !pour.stopped && quantity - pour.commanded <= kLevelEpsilon;
    if (full) {
        tank.setLastRefresh(Clock::instance().now());
        tank.setSmallDispensing(false);
    }
    AddLog(kSource, QStringLiteral("Purge"),
           circuitText(circuit) + QStringLiteral("; cc: ") + TextUtil::formatNormalized(pour.poured),
           full ? QString() : QStringLiteral("incomplete"));
    return full;
}

bool SimulatedDriver::PurgeOne(int circuit, int mode)
{
    if (!m_tanks.ExistKey(circuit) || m_tanks.Item(circuit).IsDisabled || !m_tanks.Item(circuit).hasComponent())
        return false;
    if (!startOperation())
        return false;
    const bool ok = purgeTank(circuit, mode);
    endOperation();
    return ok;
}

bool SimulatedDriver::PurgeAll(bool onlyInAlarm, bool silent, int mode)
{
    if (!startOperation())
        return false;
    bool ok = true;
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit) {
        const DriverTank &tank = m_tanks.Item(circuit);
        if (tank.IsDisabled || !tank.hasComponent() || tank.IsEmpty())
            continue;
        if (onlyInAlarm && !tank.IsInPurgeAlarm())
            continue;
        ok = purgeTank(circuit, mode) && ok;
        if (m_stopRequested) {
            ok = false;
            break;
        }
    }
    endOperation();
    if (!silent && m_parameters.ShowCapMessageAfterPurges)
        CleanCupperMaintenance();
    return ok;
}

bool SimulatedDriver::AgitateForSeconds(int seconds)
{
    if (seconds < 0 || !startOperation())
        return false;
    const bool ok = runFor(double(seconds) * m_parameters.MsPerAgitationSecond);
    AddLog(kSource, QStringLiteral("Agitate"), QStringLiteral("Seconds: %1").arg(seconds), ok ? QString() : QStringLiteral("stopped"));
    endOperation();
    return ok;
}

QStringList SimulatedDriver::dueMaintenance() const
{
    QStringList tasks;
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit) {
        const DriverTank &tank = m_tanks.Item(circuit);
        if (tank.IsInPurgeAlarm())
            tasks << text(20, QStringLiteral("Purge circuit %1 (%2)")).arg(circuit).arg(tank.ComponentCode());
    }
    const QDate today = Clock::instance().today();
    const QDate last = m_parameters.LastCapCleaning;
    if (m_parameters.CapCleaningDays > 0 && (!last.isValid() || last.daysTo(today) >= m_parameters.CapCleaningDays))
        tasks << text(21, QStringLiteral("Cap cleaning"));
    return tasks;
}

bool SimulatedDriver::CheckMaintenance(bool onRequest, bool manualAllowed)
{
    if (!m_connected)
        return false;
    const QStringList tasks = dueMaintenance();
    if (tasks.isEmpty())
        return false;
    AddLog(kSource, QStringLiteral("Maintenance"), tasks.join(QStringLiteral("; ")),
           onRequest ? QStringLiteral("on request") : QString());
    DriverWindows *windows = DriverWindows::installed();
    if (windows && windows->proposeMaintenance(*this, tasks, manualAllowed)) {
        if (m_tanks.SomeTankToPurge())
            PurgeAll(true, true, 0);
        const QDate last = m_parameters.LastCapCleaning;
        if (m_parameters.CapCleaningDays > 0
            && (!last.isValid() || last.daysTo(Clock::instance().today()) >= m_parameters.CapCleaningDays))
            performCapMaintenance(true);
    }
    return true;
}

double SimulatedDriver::scaleReading()
{
    m_status.UpdateFromDevice();
    if (!m_status.PailOn)
        return 0.0;
    // What stands on it: the can the diagnostic window placed, or the machine's usual empty
    // can when only the sensor says a can is there; plus what was poured into it.
    const double placed = m_status.placedCanGrams();
    double grams = (placed > 0 ? placed : m_parameters.SimulatedPailWeight) + m_status.pouredGrams();
    const double noise = m_parameters.SimulatedScaleNoise;
    if (noise > 0)
        grams += (m_scaleNoise.generateDouble() * 2.0 - 1.0) * noise;
    return qMax(0.0, grams);
}

void SimulatedDriver::weighLine(DriverReportLine &entry, double requiredCC, double tare, int can, int line)
{
    // Without a can on the scale there is nothing to weigh: the pump's count stands.
    m_status.UpdateFromDevice();
    if (!m_status.PailOn)
        return;
    const double perCC = gramsPerCC(&entry.cComponent);
    const double grams = qMax(0.0, scaleReading() - tare);
    const double asked = requiredCC * perCC;
    entry.UseScale = true;
    entry.QuantityCC = grams / perCC;
    const double allowed = qMax(asked * m_parameters.ScaleTolerance / 100.0, kScaleResolutionGrams);
    if (qAbs(grams - asked) > allowed) {
        entry.TotalDosed = false;
        AddLog(kSource, QStringLiteral("ScaleCheck"),
               QStringLiteral("Can %1; line %2; g asked: %3; g weighed: %4")
                   .arg(can)
                   .arg(line)
                   .arg(TextUtil::formatNormalized(asked), TextUtil::formatNormalized(grams)));
    }
}

double SimulatedDriver::PailWeight(const QString &)
{
    if (!startOperation())
        return 0.0;
    const bool ok = runFor(m_parameters.MsPerWeighing);
    const double weight = ok ? scaleReading() : 0.0;
    endOperation();
    return weight;
}

QString SimulatedDriver::EBoardVersion() const
{
    return m_parameters.EBoardVersion;
}

bool SimulatedDriver::performCapMaintenance(bool cleaning)
{
    if (!startOperation())
        return false;
    const bool ok = runFor(m_parameters.MsPerCan);
    if (ok) {
        (cleaning ? m_parameters.LastCapCleaning : m_parameters.LastCapWetting) = Clock::instance().today();
        m_parameters.saveData();
    }
    AddLog(kSource, cleaning ? QStringLiteral("CapCleaning") : QStringLiteral("CapWetting"),
           ok ? QStringLiteral("done") : QStringLiteral("stopped"));
    endOperation();
    return ok;
}

bool SimulatedDriver::GoDispense(bool agitate)
{
    if (!m_connected)
        return false;
    m_standBy = false;
    AddLog(kSource, QStringLiteral("Mode"), QStringLiteral("Dispense"));
    return agitate ? AgitateForSeconds(5) : true;
}

bool SimulatedDriver::GoStandBy()
{
    if (!m_connected || m_busy)
        return false;
    m_standBy = true;
    AddLog(kSource, QStringLiteral("Mode"), QStringLiteral("StandBy"));
    return true;
}

bool SimulatedDriver::StopDosage()
{
    if (m_busy)
        m_stopRequested = true;
    return true;
}

int SimulatedDriver::IsReadyToDispense()
{
    if (!m_connected || m_standBy)
        return 8;
    m_status.UpdateFromDevice();
    return m_status.readyCode();
}

QString SimulatedDriver::text(qint32 id, const QString &defaultText) const
{
    if (!m_dictionary)
        return defaultText;
    if (m_dictionary->language() != cDrvLanguage().CurrentLanguage)
        m_dictionary->setLanguage(cDrvLanguage().CurrentLanguage);
    return m_dictionary->translate(id, defaultText);
}
