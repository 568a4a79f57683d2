/*
 * Turns the state of the driver's formula, tanks, dose report and ready code into texts for the
 * operator, and compares a scanned barcode with the formula's own. The functions show no box and
 * change none of the objects they read; the caller decides what to display, log or refuse. An
 * empty result means there is nothing to tell. Two of them form a pair around the dose: the set
 * from circuitsBelowAdvise, taken before pouring, goes to belowAdviseWarning afterwards.
 */
#include "dispensing/DispenseChecks.h"

#include "outside/driver/DriverFormula.h"
#include "outside/driver/DriverStatus.h"
#include "outside/driver/DriverTanks.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QMap>

namespace DispenseChecks {

namespace {

using TextUtil::CrLf;

// Rounds to one decimal, so 12.34 becomes 12.3. partialCanText has its own rounding to two, which
// a change here does not reach.
QString cc(double value)
{
    return TextUtil::formatNormalized(NumberUtil::roundTo(value, 1));
}

QString colorantText(const QString &code, const QString &description)
{
    return description.isEmpty() ? code : code + QStringLiteral(" (") + description + QLatin1Char(')');
}

} // namespace

// Totals each colorant over all lines and cans, then sets it against the sum of its circuits.
// Lines of 10 and 5 cc in 2 cans need 30 cc; tanks offering 12 and 15 cc give 27, so 3 cc are
// missing.
QList<Shortage> shortTanks(const DriverFormula &formula, const DriverTanks &tanks)
{
    // Codes in line order, each once: a colorant on two lines needs both together.
    QList<QString> order;
    // The map sorts by code, so the separate list is what keeps the shortages in line order.
    QMap<QString, double> needed;
    // A can count of zero would make every need zero and hide a shortage, so at least one can is
    // assumed.
    const int cans = qMax(1, formula.Pails);
    for (int line = 1; line <= formula.Count(); ++line) {
        const DriverFormulaItem &item = formula.Item(line);
        if (item.QuantityCC <= 0)
            continue;
        // Trimming and upper case make " ab" and "AB" one colorant; two keys would each be
        // compared with the full tank content.
        const QString code = item.cComponent.Code.trimmed().toUpper();
        if (!needed.contains(code))
            order << code;
        needed[code] += item.QuantityCC * cans;
    }
    QList<Shortage> out;
    for (const QString &code : order) {
        const QList<int> circuits = tanks.circuitsFor(code);
        if (circuits.isEmpty())
            continue;
        Shortage s;
        s.code = code;
        s.neededCC = needed.value(code);
        for (int circuit : circuits) {
            s.availableCC += tanks.Item(circuit).AvailableLevel();
            // The first circuit with a non-empty description names the colorant.
            if (s.description.isEmpty() && tanks.Item(circuit).cComponent())
                s.description = tanks.Item(circuit).cComponent()->Description;
        }
        // Dust below a hundredth of a cc is the pump's resolution, not a shortage.
        if (s.missingCC() > 0.01)
            out << s;
    }
    return out;
}

// Expects at least one shortage, since the heading and the question are added regardless; the
// caller tests for an empty list first.
QString shortTanksQuestion(const QList<Shortage> &shortages)
{
    QStringList lines{Translate(21500, QStringLiteral("Not enough colorant in the machine for this dispense:"))};
    for (const Shortage &s : shortages)
        lines << Translate(21501, QStringLiteral("%1: %2 cc missing")).arg(colorantText(s.code, s.description), cc(s.missingCC()));
    lines << QString()
          << Translate(21502, QStringLiteral("Refill the tanks now? No cancels the dispense before anything is poured."));
    return lines.join(CrLf);
}

QSet<int> circuitsBelowAdvise(const DriverTanks &tanks)
{
    QSet<int> out;
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        const DriverTank &tank = tanks.Item(circuit);
        if (!tank.IsDisabled && tank.hasComponent() && tank.IsBelowAdvise())
            out.insert(circuit);
    }
    return out;
}

// Names only tanks that crossed the level since `before` was taken: with circuit 2 in that set and
// 2 and 5 low now, only 5 is listed.
QString belowAdviseWarning(const DriverTanks &tanks, const QSet<int> &before)
{
    QStringList lines;
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        const DriverTank &tank = tanks.Item(circuit);
        if (before.contains(circuit) || tank.IsDisabled || !tank.hasComponent() || !tank.IsBelowAdvise())
            continue;
        // Shows CurrentLevel, while shortTanks counts AvailableLevel, so the two messages may give
        // different figures for one tank.
        lines << Translate(21504, QStringLiteral("%1: %2 cc left"))
                     .arg(colorantText(tank.ComponentCode(), tank.cComponent()->Description), cc(tank.CurrentLevel()));
    }
    if (lines.isEmpty())
        return QString();
    lines.prepend(Translate(21503, QStringLiteral("These colorants are now below their warning level; refill them soon:")));
    return lines.join(CrLf);
}

// Describes the first can that is incomplete yet received something. With can 1 complete, can 2 at
// 4 of 10 cc and can 3 untouched, the text is about can 2.
QString partialCanText(const DriverFormula &formula)
{
    const DriverReport &report = formula.cReport();
    for (int c = 1; c <= report.Count(); ++c) {
        const DriverReportCan &can = report.Item(c);
        bool poured = false;
        for (int j = 1; j <= can.Count(); ++j)
            poured = poured || can.Item(j).QuantityCC > 0;
        if (can.isComplete() || !poured)
            continue;
        QStringList lines{Translate(34000, QStringLiteral("Can %1 holds so far:")).arg(c)};
        for (int j = 1; j <= can.Count(); ++j) {
            const DriverReportLine &line = can.Item(j);
            // A report line without a code borrows it from the formula line at the same position,
            // so both must keep the same order; the count check guards a longer report.
            const QString code = line.cComponent.Code.isEmpty() && j <= formula.Count()
                                     ? formula.Item(j).cComponent.Code
                                     : line.cComponent.Code;
            // To the hundredth: what is left to add by hand may be a few drops.
            const auto exact = [](double v) { return TextUtil::formatNormalized(NumberUtil::roundTo(v, 2)); };
            lines << Translate(34001, QStringLiteral("%1: %2 of %3 cc")).arg(code, exact(line.QuantityCC), exact(line.RequiredCC));
        }
        return lines.join(CrLf);
    }
    return QString();
}

QString notReadyText(int readyCode)
{
    if (readyCode == ReadyCode::Ready)
        return QString();
    QStringList reasons;
    // Compared as a whole value, whereas the codes below are tested as bits and may combine, as in
    // "machine alarm, no can in place".
    if (readyCode == ReadyCode::NotConnected)
        reasons << Translate(21509, QStringLiteral("the machine is in stand-by or not connected"));
    else {
        if (readyCode & ReadyCode::Alarm)
            reasons << Translate(21510, QStringLiteral("machine alarm"));
        if (readyCode & ReadyCode::NoCan)
            reasons << Translate(21507, QStringLiteral("no can in place"));
        if (readyCode & ReadyCode::CapClosed)
            reasons << Translate(21508, QStringLiteral("cap closed"));
    }
    return Translate(21511, QStringLiteral("The machine cannot dispense now: %1.")).arg(reasons.join(QStringLiteral(", ")));
}

QString expectedBaseCanBarcode(const Formula &formula)
{
    return formula.barcode().trimmed();
}

// The match is exact and case-sensitive once both sides are trimmed. Two empty barcodes would
// match, so the caller rules out an empty one on either side beforehand.
QString baseCanMismatch(const Formula &formula, const QString &scanned)
{
    const QString expected = expectedBaseCanBarcode(formula);
    if (scanned.trimmed() == expected)
        return QString();
    const FormulaInCan &inCan = formula.inCan();
    const QString base = inCan.hasBase() ? inCan.base().code : QString();
    const QString can = inCan.hasCan() ? inCan.can().description : QString();
    // A single arg() call fills all four places in one pass, so a "%2" inside the scanned text is
    // not taken for a placeholder.
    return Translate(21506, QStringLiteral("The scanned can (%1) is not the base of this formula in its can: "
                                           "base %2 in %3, barcode %4. The dispense is refused."))
        .arg(scanned.trimmed(), base, can, expected);
}

} // namespace DispenseChecks
