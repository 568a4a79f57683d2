#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QString>

#include <optional>

class Formula;

// Colorant amounts as an operator types them into the manual can editor.
namespace ManualEntry {

// An amount as typed (either decimal separator, blanks ignored). Empty for text that is not
// a number, for a negative number and for one too large to be an amount.
std::optional<double> parseAmount(const QString &text);

// cc of a colorant for an amount in the unit: the unit's factor gives cc, or grams for a
// weight unit, which the colorant's specific weight turns into cc.
double amountToCc(double amount, const FormulaDb::Unit &unit, const FormulaDb::Colorant &colorant);
// The reverse, for showing a line in the unit.
double ccToAmount(double cc, const FormulaDb::Unit &unit, const FormulaDb::Colorant &colorant);

// Whether the base quantity and the colorants fit in the formula's can (true without a can
// or a known capacity).
bool fitsInCan(const Formula &formula);

} // namespace ManualEntry
