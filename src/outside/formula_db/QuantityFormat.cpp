#include "outside/formula_db/QuantityFormat.h"

#include "outside/utilities/NumberUtil.h"

#include <QLocale>

#include <cmath>

namespace FormulaDb {

namespace {

// Half to even on the decimal value, so that 0.25 on a 0.1 step is 0.2 and 0.35 is 0.4
// even though their binary quotients lie a hair off the half.
double roundToStep(double value, double step)
{
    const double quotient = NumberUtil::roundTo(value / step, 9);
    return std::nearbyint(quotient) * step;
}

} // namespace

QString formatQuantity(double quantity, const Unit &unit, double roundStep, int minDecimals)
{
    const int decimals = qMax(0, qMax(unit.decimals, minDecimals));
    double value = quantity / (unit.factor != 0.0 ? unit.factor : 1.0);

    qint64 larger = 0;
    if (unit.hasLargerUnit()) {
        larger = qint64(std::floor(value / unit.largerSize));
        value -= double(larger) * unit.largerSize;
    }
    value = NumberUtil::roundTo(value, decimals);
    if (roundStep > 0.0)
        value = NumberUtil::roundTo(roundToStep(value, roundStep), qMax(decimals, 9));
    if (unit.hasLargerUnit() && value >= unit.largerSize) {
        value -= unit.largerSize;
        ++larger;
    }
    if (value == 0.0)
        value = 0.0; // no "-0"

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals);
    if (unit.hasLargerUnit())
        text = QStringLiteral("%1 %2 %3").arg(larger).arg(unit.largerSymbol, text);
    if (!unit.symbol.isEmpty())
        text += QLatin1Char(' ') + unit.symbol;
    return text;
}

} // namespace FormulaDb
