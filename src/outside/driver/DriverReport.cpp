#include "outside/driver/DriverReport.h"

namespace {
const DriverReportLine kNoLine;
const DriverReportCan kNoCan;
} // namespace

const DriverReportLine &DriverReportCan::Item(int line) const
{
    return line >= 1 && line <= m_lines.size() ? m_lines[line - 1] : kNoLine;
}

bool DriverReportCan::isComplete() const
{
    for (const DriverReportLine &line : m_lines) {
        if (line.IsToDose && !line.TotalDosed)
            return false;
    }
    return true;
}

const DriverReportCan &DriverReport::Item(int can) const
{
    return can >= 1 && can <= m_cans.size() ? m_cans[can - 1] : kNoCan;
}
