/*
 * Compares the weighed grams with each can's expected base weight, volume times density, and keeps
 * the closest one within tolerance.
 */
#include "outside/formula_db/CanByWeight.h"

#include "outside/formula_db/Formula.h"

#include <QtGlobal>

#include <cmath>

namespace FormulaDb {

int canByWeight(const Formula &formula, double grams, double absoluteThreshold, double percentThreshold)
{
    if (grams <= 0.0)
        return 0;
    // Without a base the density is 1.0, so cubic centimetres count as grams.
    const double density = formula.inCan().hasBase() ? formula.inCan().base().specificWeight : 1.0;
    int best = 0;
    double bestDiff = 0.0;
    for (int i = 1; i <= formula.canCount(); ++i) {
        const double expected = formula.can(i).baseQuantityCc * density;
        if (expected <= 0.0)
            continue;
        const double diff = std::fabs(grams - expected);
        // With thresholds 5 and 2 percent, a 1000 g can allows 20 g and a 100 g can allows 5 g.
        const double tolerance = qMax(absoluteThreshold, expected * percentThreshold / 100.0);
        // On equal differences the earlier can stays.
        if (diff <= tolerance && (best == 0 || diff < bestDiff)) {
            best = i;
            bestDiff = diff;
        }
    }
    return best;
}

} // namespace FormulaDb
