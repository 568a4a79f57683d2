/*
 * Passes quantities on to formatQuantity unchanged and picks the grams or cc of a colorant line to
 * match the unit.
 */
#include "outside/formula_db/ui/QuantityText.h"

#include "outside/formula_db/QuantityFormat.h"

namespace QuantityText {

QString format(double quantity, const FormulaDb::Unit &unit, double roundStep, int extraDecimals)
{
    return FormulaDb::formatQuantity(quantity, unit, roundStep, extraDecimals);
}

double lineQuantity(const FormulaDb::ColorantLine &line, const FormulaDb::Unit &unit)
{
    return unit.isWeight ? line.grams : line.cc;
}

} // namespace QuantityText
