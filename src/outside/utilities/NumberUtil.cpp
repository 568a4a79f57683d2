#include "outside/utilities/NumberUtil.h"

#include "outside/utilities/Clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>

double NumberUtil::roundTo(double value, int decimals)
{
    // Beyond 15 significant digits there is no decimal left to round.
    if (!std::isfinite(value) || decimals > 15 || std::fabs(value) >= 1e15)
        return value;
    decimals = std::max(decimals, 0);
    const double scale = std::pow(10.0, decimals);
    // value * 10^n carries the binary error of value (1.005 * 100 = 100.4999...); growing the
    // magnitude by a few ulps restores the half that the decimal text stands for.
    const double scaled = value * scale * (1.0 + 8 * std::numeric_limits<double>::epsilon());
    const double rounded = std::round(scaled) / scale;
    // Back through a decimal text so that the result is the double nearest that decimal.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    const double result = std::strtod(text, nullptr);
    return result == 0.0 ? 0.0 : result;
}

void NumberUtil::pause(int milliseconds)
{
    Clock::instance().pause(milliseconds);
}
