/*
 * Turns requested quantities into pump strokes on the tanks and records what came out. doseFormula
 * runs beginDose, doseCan per can with doseLine per line, then finishDose; a DoseRun passed along
 * carries the stop, its reason and the cc poured per circuit. DoseFormula, which differs by one
 * capital, takes bare circuits and quantities and answers with a code, without a report. Both pour
 * through pourFromTank between startOperation and endOperation, so a path that opened an operation
 * must also close it.
 */
#include "outside/driver/SimulatedDriver.h"

#include "outside/driver/DriverCalibration.h"
#include "outside/driver/DriverWindows.h"
#include "outside/driver/SimulatedDriverParts.h"
#include "outside/utilities/Clock.h"

#include <QDir>

#include <cmath>

// Dosing: the formula dose the station asks for, the silent dose of the command protocol, and
// the pump that pours from one tank for both of them and for the purges.

using namespace SimulatedDriverParts;

// The CAL folder is consulted on the first request for a circuit and the answer stays in
// m_factors. beginDose empties that cache, so a formula dose picks up factors stored since the
// last one.
double SimulatedDriver::calibrationFactor(int circuit)
{
    auto it = m_factors.constFind(circuit);
    if (it == m_factors.cend())
        it = m_factors.insert(circuit, DriverCalibration(QDir(m_folder).filePath(QStringLiteral("CAL"))).factor(circuit));
    return it.value();
}

// Keeps two tallies: commanded is how much of the request has been served, poured is what left the
// tank. With factor 1.0 and pump ratio 0.9, a request for 10 cc ends with commanded 10 and poured
// 9. A tank that runs dry ends the loop without setting stopped, so callers must compare commanded
// with their request to notice it.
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
    // At 100 ms per cc a slice is 50 / 100 = 0.5 cc. A zero pace would divide by zero, hence the
    // fixed stroke.
    const double sliceCC = msPerCC > 0 ? SliceMs / msPerCC : StrokeCC;
    while (cc - result.commanded > kLevelEpsilon && tank.AvailableLevel() > 0) {
        const double step = qMin(sliceCC, cc - result.commanded);
        // The pump time passes before the tank is touched, so a stroke interrupted here counts
        // neither as poured nor as commanded.
        if (!runFor(step / factor * msPerCC)) {
            result.stopped = true;
            result.reason = stopRequested();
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
        // A short draw is credited in proportion: for a step of 2.5 cc with 2.0 wanted and 1.0
        // drawn, commanded grows by 1.25. If nothing was wanted the step counts whole, so that the
        // loop still ends.
        result.commanded += wanted > 0 ? step * drawn / wanted : step;
        // doseLine sets the can number around its own pours and zeroes it afterwards. The base
        // adds what earlier circuits gave, so the signal carries the running total of the line,
        // not of one tank.
        if (m_pouringCan > 0)
            Q_EMIT lineDosed(m_pouringCan, m_pouringLine, m_pouringBase + result.poured);
    }
    return result;
}

// An empty answer means pouring may go on. The state is read afresh on each call, and the first
// fault found wins: an alarm hides a missing can, which hides a closed cap.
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
    // Reads the board again after the reset, so an alarm that survived it still refuses the dose.
    return sensorFault();
}

// After a refusal the report is empty. Otherwise it holds one entry per can, and a pail count of
// zero or less is taken as one can.
bool SimulatedDriver::doseFormula(DriverFormula &formula)
{
    formula.report().clear();
    if (!beginDose(formula))
        return false;
    DoseRun run;
    const int cans = qMax(1, formula.Pails);
    // A stop does not break this loop: the remaining cans pass through doseCan without pouring, so
    // that the report shows them as undosed.
    for (int can = 1; can <= cans; ++can)
        doseCan(formula, can, cans, run);
    return finishDose(formula, cans, run);
}

// Returning true leaves the operation open for finishDose to close; on a refusal it is already
// closed, or was never started.
bool SimulatedDriver::beginDose(const DriverFormula &formula)
{
    if (!startOperation()) {
        m_error = m_connected ? QStringLiteral("The machine is busy") : QStringLiteral("The machine is not connected");
        return false;
    }
    // The same sensors that stop a silent dose stop this one, before anything is poured.
    const QString refusal = notReadyReason();
    if (!refusal.isEmpty()) {
        m_error = refusal;
        AddLog(logSource(), QStringLiteral("DoseRefused"), refusal);
        endOperation();
        return false;
    }
    m_factors.clear();
    // The new id and the emptied report must be in place before saveState, or the file would still
    // answer for the previous dose.
    m_lastDoseId = formula.DoseId;
    m_lastDose.clear();
    // The machine has taken the dose: from here on it answers for it after any stop.
    m_tanks.saveState();
    return true;
}

void SimulatedDriver::doseCan(DriverFormula &formula, int can, int cans, DoseRun &run)
{
    DriverReport &report = formula.report();
    DriverReportCan canReport;
    if (!run.stopped) {
        if (!m_printLabel.printFor(DriverPrintLabel::BeforeEachCan, can, report))
            AddLog(logSource(), QStringLiteral("LabelNotPrinted"), QStringLiteral("Can %1").arg(can));
        if (!runFor(m_parameters.MsPerCan))
            run.stop(stopRequested());
        m_status.clearScaleLoad();
    }
    // The can now under the nozzle is the one this can's lines go into.
    if (!run.stopped) {
        if (const QString fault = sensorFault(); !fault.isEmpty())
            run.stop(fault);
    }
    // Runs even after a stop, because doseLine then only records what was required.
    for (int line = 1; line <= formula.Count(); ++line)
        doseLine(formula, can, line, canReport, run);
    // The can joins the report before the signal and the label, which both need to find it there.
    report.append(canReport);
    if (run.stopped)
        return;
    Q_EMIT canDosed(can);
    if (!m_printLabel.printFor(DriverPrintLabel::AfterEachCan, can, report))
        AddLog(logSource(), QStringLiteral("LabelNotPrinted"), QStringLiteral("Can %1").arg(can));
    DriverWindows *windows = DriverWindows::installed();
    // Asked between cans only: with three cans, after the first and the second. A refusal leaves
    // the finished can complete and stops the ones that follow.
    if (can < cans && ShowRemoveCanMessage && windows && !windows->confirmCanRemoved(*this, can, cans))
        run.stop(QStringLiteral("Can change not confirmed"));
}

// Appends exactly one entry to canReport on either way out, so entries keep the order and number
// of the formula lines.
void SimulatedDriver::doseLine(DriverFormula &formula, int can, int line, DriverReportCan &canReport, DoseRun &run)
{
    const DriverFormulaItem &item = formula.Item(line);
    DriverReportLine entry;
    entry.RequiredCC = item.QuantityCC;
    const DriverComponent *known = m_components.find(item.cComponent.Code);
    entry.cComponent = known ? *known : item.cComponent;
    const QList<int> circuits = m_tanks.circuitsFor(item.cComponent.Code);
    // A colorant no tank holds is still asked for: it stays undosed, and the can is not
    // complete (the dispense rules decide beforehand whether to dose the others).
    entry.IsToDose = item.QuantityCC > 0;
    if (entry.IsToDose && !circuits.isEmpty() && !run.stopped) {
        Q_EMIT lineStarting(can, line);
        // A slot connected to lineStarting may have asked for a stop, so the flag is looked at
        // again before the pump moves.
        if (m_stopRequested)
            run.stop(stopRequested());
    }
    if (!entry.IsToDose || run.stopped) {
        canReport.append(entry);
        return;
    }
    double commanded = 0.0;
    const bool weigh = m_parameters.ScaleCheck && !circuits.isEmpty();
    // The tare has to be taken before the first circuit pours, since weighLine compares against
    // it.
    const double tare = weigh ? scaleReading() : 0.0;
    m_pouringCan = can;
    m_pouringLine = line;
    // Circuits holding the same colorant are used in turn. If 30 cc are required and the first
    // gives 12 before running dry, the next is asked for 18.
    for (int circuit : circuits) {
        m_pouringBase = entry.QuantityCC;
        const Pour pour = pourFromTank(circuit, item.QuantityCC - commanded, true);
        run.pouredByCircuit[circuit] += pour.poured;
        entry.QuantityCC += pour.poured;
        commanded += pour.commanded;
        if (pour.stopped) {
            run.stop(pour.reason);
            break;
        }
        if (item.QuantityCC - commanded <= kLevelEpsilon)
            break;
    }
    m_pouringCan = 0;
    // Judged by the commanded quantity, so a pump that pours wrongly still counts as having
    // finished the line. With no circuit at all, commanded stays 0 and the line is not total.
    entry.TotalDosed = item.QuantityCC - commanded <= kLevelEpsilon;
    // Removes the rounding left by summing strokes, so that a correct line reports exactly the
    // required figure.
    if (entry.TotalDosed && qAbs(entry.QuantityCC - item.QuantityCC) <= kLevelEpsilon)
        entry.QuantityCC = item.QuantityCC;
    if (weigh)
        weighLine(entry, item.QuantityCC, tare, can, line);
    entry.PartialDosed = !entry.TotalDosed && entry.QuantityCC > kLevelEpsilon;
    canReport.append(entry);
    // Saved after each line that was tried, so a crash loses at most the line in progress. The
    // current can is not in formula.report() yet and is therefore passed separately.
    keepDoseState(formula.report(), canReport, formula);
}

// Replaces the provisional memory built by keepDoseState with the final report. A dose that ran
// short without a stop is logged and returns false, but sets no error text here.
bool SimulatedDriver::finishDose(const DriverFormula &formula, int cans, const DoseRun &run)
{
    const DriverReport &report = formula.cReport();
    m_lastDose = report;
    const int complete = report.completeCans();
    noteDispensed(run.pouredByCircuit);
    for (int circuit = 1; circuit <= m_tanks.Count(); ++circuit)
        m_tanks.Item(circuit).IsMarked = false;
    if (run.stopped) {
        m_error = run.stopReason;
        AddLog(logSource(), QStringLiteral("DoseStopped"),
               QStringLiteral("Cans complete: %1 of %2").arg(complete).arg(cans), run.stopReason);
    } else if (complete < cans) {
        AddLog(logSource(), QStringLiteral("DoseIncomplete"),
               QStringLiteral("Cans complete: %1 of %2").arg(complete).arg(cans));
    }
    writeQbxDispensed(cans, complete);
    endOperation();
    return !run.stopped && complete == cans;
}

// Arguments, readiness and circuits are checked in that order before anything pours, so a refusal
// leaves the tanks untouched. Quantities pair with circuits by position, and a circuit may appear
// twice.
int SimulatedDriver::DoseFormula(const QList<int> &circuits, const QList<double> &quantities)
{
    if (circuits.isEmpty() || circuits.size() != quantities.size())
        return DoseBadArguments;
    for (double quantity : quantities) {
        // NaN would slip past the < 0 test, and an infinite quantity would run the tank dry.
        if (!std::isfinite(quantity) || quantity < 0)
            return DoseBadArguments;
    }
    if (IsReadyToDispense() != ReadyCode::Ready || m_busy)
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
        // Once set it stays set, yet the later circuits are still poured. A stop outranks it in
        // the outcome below.
        incomplete = incomplete || quantities[i] - pour.commanded > kLevelEpsilon;
    }
    noteDispensed(pouredByCircuit);
    const int outcome = stopped ? DoseStopped : incomplete ? DoseIncomplete : DoseDone;
    if (outcome != DoseDone)
        AddLog(logSource(), QStringLiteral("SilentDose"), QStringLiteral("Result: %1").arg(outcome),
               stopped ? m_error : QString());
    endOperation();
    return outcome;
}

// Judges the total of the whole dose per circuit: three cans of 0.5 cc count as 1.5 cc, which
// refreshes a nozzle whose small dose limit is 1 cc.
void SimulatedDriver::noteDispensed(const QHash<int, double> &pouredByCircuit)
{
    const QDateTime now = Clock::instance().now();
    for (auto it = pouredByCircuit.cbegin(); it != pouredByCircuit.cend(); ++it) {
        // A circuit that was tried but gave nothing also has an entry here; it must not count as
        // refreshed.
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
