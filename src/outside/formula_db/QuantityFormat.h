#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QString>

namespace FormulaDb {

// A quantity in cc (or grams for a weight unit) as the operator reads it in a unit: divided
// by the unit's factor, larger units first when the unit has them, the unit's decimals (at
// least minDecimals), optionally rounded to a multiple of roundStep with halves to even, in
// the locale's notation, the unit's symbol after a blank. Labels and can panels share it so
// a quantity never reads differently on the screen and on the can.
QString formatQuantity(double quantity, const Unit &unit, double roundStep, int minDecimals = 0);

} // namespace FormulaDb
