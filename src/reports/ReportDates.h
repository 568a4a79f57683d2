#pragma once

#include <QtGlobal>

// The date range of the report window, held for the whole run of the program so that the
// operator finds the window as it was left: both today's date until the first query.
namespace ReportDates {
qint32 firstDay();
qint32 lastDay();
void remember(qint32 firstDay, qint32 lastDay);
// Back to "not yet chosen" (tests start each case from a fresh run).
void reset();
} // namespace ReportDates
