#include "outside/formula_db/ManualEntry.h"

#include "outside/formula_db/Formula.h"

#include <QLocale>

#include <cmath>

namespace ManualEntry {

namespace {
// No can holds this many litres of colorant; a larger figure is a typing slip.
constexpr double LargestAmount = 1e7;
} // namespace

std::optional<double> parseAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    // Operators type the decimal separator their keyboard offers; amounts have no grouping.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value) || value < 0.0 || value > LargestAmount)
        return std::nullopt;
    return value;
}

double amountToCc(double amount, const FormulaDb::Unit &unit, const FormulaDb::Colorant &colorant)
{
    const double factor = unit.factor > 0.0 ? unit.factor : 1.0;
    const double value = amount * factor;
    if (!unit.isWeight)
        return value;
    return value / (colorant.specificWeight > 0.0 ? colorant.specificWeight : 1.0);
}

double ccToAmount(double cc, const FormulaDb::Unit &unit, const FormulaDb::Colorant &colorant)
{
    const double factor = unit.factor > 0.0 ? unit.factor : 1.0;
    const double value = unit.isWeight ? cc * (colorant.specificWeight > 0.0 ? colorant.specificWeight : 1.0) : cc;
    return value / factor;
}

bool fitsInCan(const Formula &formula)
{
    const FormulaInCan &in = formula.inCan();
    if (!in.hasCan() || in.can().capacityCc <= 0.0)
        return true;
    // A thousandth of a cc of slack keeps rounding from refusing a can filled exactly.
    return in.baseQuantityCc() + in.totalCc() <= in.can().capacityCc + 1e-3;
}

} // namespace ManualEntry
