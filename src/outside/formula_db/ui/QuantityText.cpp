#include "outside/formula_db/ui/QuantityText.h"

#include <QLocale>

#include <cmath>

namespace QuantityText {

namespace {
double roundHalfEvenTo(double value, double step)
{
    const double units = value / step;
    const double floor = std::floor(units);
    const double diff = units - floor;
    double whole = floor;
    if (diff > 0.5 + 1e-9)
        whole = floor + 1.0;
    else if (std::fabs(diff - 0.5) <= 1e-9)
        whole = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    return whole * step;
}
} // namespace

QString format(double quantity, const FormulaDb::Unit &unit, double roundStep, int extraDecimals)
{
    const int decimals = qMax(unit.decimals, extraDecimals);
    double value = quantity / (unit.factor != 0.0 ? unit.factor : 1.0);
    long long count = 0;
    if (unit.hasLargerUnit()) {
        count = static_cast<long long>(std::floor(value / unit.largerSize));
        value -= double(count) * unit.largerSize;
    }
    const double scale = std::pow(10.0, decimals);
    value = std::round(value * scale) / scale;
    if (roundStep > 0.0)
        value = roundHalfEvenTo(value, roundStep);
    if (unit.hasLargerUnit() && value >= unit.largerSize - 1e-9) {
        value -= unit.largerSize;
        ++count;
    }
    if (std::fabs(value) < 0.5 / scale)
        value = 0.0; // no "-0.00"
    QString text = QString::number(value, 'f', decimals);
    if (unit.hasLargerUnit())
        text = QString::number(count) + QLatin1Char(' ') + unit.largerSymbol + QLatin1Char(' ') + text;
    if (!unit.symbol.isEmpty())
        text += QLatin1Char(' ') + unit.symbol;
    return text;
}

double lineQuantity(const FormulaDb::ColorantLine &line, const FormulaDb::Unit &unit)
{
    return unit.isWeight ? line.grams : line.cc;
}

} // namespace QuantityText
