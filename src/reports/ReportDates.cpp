/*
 * Keeps one pair of day numbers for the whole program run, filled with today on the first read and
 * replaced by remember.
 */
#include "reports/ReportDates.h"

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/utilities/Clock.h"

#include <optional>
#include <utility>

namespace ReportDates {

namespace {
std::optional<std::pair<qint32, qint32>> g_range;

std::pair<qint32, qint32> range()
{
    // Once filled, the pair stays as it is past midnight until remember or reset.
    if (!g_range) {
        const qint32 today = qint32(FormulaDb::toOleDate(Clock::instance().now()));
        g_range = std::make_pair(today, today);
    }
    return *g_range;
}
} // namespace

qint32 firstDay()
{
    return range().first;
}

qint32 lastDay()
{
    return range().second;
}

void remember(qint32 first, qint32 last)
{
    g_range = std::make_pair(first, last);
}

void reset()
{
    g_range.reset();
}

} // namespace ReportDates
