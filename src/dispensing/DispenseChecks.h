#pragma once

#include <QList>
#include <QSet>
#include <QString>

class DriverFormula;
class DriverTanks;
class Formula;

// The checks the road makes between filling the driver's formula and the first drop.
namespace DispenseChecks {

struct Shortage
{
    QString code;
    QString description;
    double neededCC = 0.0;    // all cans together
    double availableCC = 0.0; // above the minimum level, all tanks of the colorant
    double missingCC() const { return neededCC - availableCC; }
};

// Colorants whose tanks hold less above their minimum than the whole dose needs. A
// colorant the machine has no tank for is not listed: the machine will not dose it.
QList<Shortage> shortTanks(const DriverFormula &formula, const DriverTanks &tanks);
// The operator's question for them (translated): which colorant, how much is missing.
QString shortTanksQuestion(const QList<Shortage> &shortages);

// Circuits standing below their warning level.
QSet<int> circuitsBelowAdvise(const DriverTanks &tanks);
// The warning for tanks that went below their warning level (translated); empty for none.
QString belowAdviseWarning(const DriverTanks &tanks, const QSet<int> &before);

// What the can a stopped dose left part-filled holds: each colorant poured and asked for
// (translated), so that the operator can finish it by hand; empty when no can is part-filled.
QString partialCanText(const DriverFormula &formula);

// Why the machine cannot take a dose, from its ready code (translated); empty when ready.
QString notReadyText(int readyCode);

// The barcode a base can of this formula carries; empty when the formula names none.
QString expectedBaseCanBarcode(const Formula &formula);
// Empty when the scanned barcode is that of the formula's base in its can; otherwise the
// refusal to show (translated).
QString baseCanMismatch(const Formula &formula, const QString &scanned);

} // namespace DispenseChecks
