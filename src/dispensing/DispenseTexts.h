#pragma once

#include <QByteArray>
#include <QString>

class Formula;

// The texts the dispense road hands to other programs: the formula text file that
// label and shop programs read, and the start-of-formula entry of the activity log.
namespace DispenseTexts {

// Rounded to 5 decimals, "." as separator: the form of Formula.zor and the log.
QString number5(double value);
// The running system's own number-to-text form (locale separator, no grouping).
QString defaultNumber(double value);

// The whole Formula.zor content, CR LF line ends and one more line break at the end.
QByteArray formulaFile(const Formula &formula, bool databaseFormula);
// "{S}{N}{B}{C}{K}{L}" of the "StartFormula" log entry.
QString startFormulaText(const Formula &formula, bool databaseFormula);
// The formula's non-empty names joined with " - ".
QString joinedNames(const Formula &formula);

} // namespace DispenseTexts
