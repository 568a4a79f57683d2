#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QString>

// Text of a quantity (cc, or grams for a weight unit) in a measurement unit of the database:
// divided by the unit's factor, split into larger units when the unit has one, rounded to the
// unit's decimals (at least extraDecimals of them) and, with a rounding step above 0, to the
// nearest multiple of that step, halves to even; the unit's symbol follows after a blank.
namespace QuantityText {
QString format(double quantity, const FormulaDb::Unit &unit, double roundStep = 0.0, int extraDecimals = 0);
// The quantity of a colorant line in that unit: grams for a weight unit, else cc.
double lineQuantity(const FormulaDb::ColorantLine &line, const FormulaDb::Unit &unit);
} // namespace QuantityText
