/*
 * Holds what each can of a dose received and turns single lines into text and back. The Item
 * methods count from 1 and answer a shared empty entry for a number out of range, so callers
 * always get a valid reference. The summaries rest on the flags of the lines, not on comparing
 * quantities.
 */
#include "outside/driver/DriverReport.h"

#include "outside/utilities/TextUtil.h"

#include <QStringList>

namespace {
const DriverReportLine kNoLine;
const DriverReportCan kNoCan;
} // namespace

const DriverReportLine &DriverReportCan::Item(int line) const
{
    return line >= 1 && line <= m_lines.size() ? m_lines[line - 1] : kNoLine;
}

// Lines not meant to be dosed are skipped, so a can with no lines, or only such lines, counts as
// complete.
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

namespace {
QChar flag(bool on)
{
    return on ? QLatin1Char('1') : QLatin1Char('0');
}
} // namespace

QString reportLineText(const DriverReportLine &line)
{
    // The order of the four digits is fixed by reportLineFromText: 1101 means weighed, to be
    // dosed, not totally dosed, partially dosed.
    const QString flags = QString(flag(line.UseScale)) + flag(line.IsToDose) + flag(line.TotalDosed) + flag(line.PartialDosed);
    // Of the colorant only code, ID and specific weight are kept; the reader leaves its other data
    // at their defaults.
    return QStringList{line.cComponent.Code, QString::number(line.cComponent.ID),
                       TextUtil::formatNormalized(line.cComponent.SpecificWeight),
                       TextUtil::formatNormalized(line.RequiredCC), TextUtil::formatNormalized(line.QuantityCC), flags}
        .join(QLatin1Char(';'));
}

bool reportLineFromText(const QString &text, DriverReportLine *line)
{
    const QStringList f = text.split(QLatin1Char(';'));
    // The size check comes before any at() call, which must not go past the end; six fields and
    // four flags are required exactly.
    if (f.size() != 6 || f.at(5).size() != 4)
        return false;
    bool okId = false, okWeight = false, okRequired = false, okDosed = false;
    // Parsed into a local copy so that a bad number leaves the caller's line as it was.
    DriverReportLine out;
    out.cComponent.Code = f.at(0);
    out.cComponent.ID = f.at(1).toInt(&okId);
    out.cComponent.SpecificWeight = TextUtil::toDouble(f.at(2), &okWeight);
    out.RequiredCC = TextUtil::toDouble(f.at(3), &okRequired);
    out.QuantityCC = TextUtil::toDouble(f.at(4), &okDosed);
    if (!okId || !okWeight || !okRequired || !okDosed)
        return false;
    const QString flags = f.at(5);
    out.UseScale = flags.at(0) == QLatin1Char('1');
    out.IsToDose = flags.at(1) == QLatin1Char('1');
    out.TotalDosed = flags.at(2) == QLatin1Char('1');
    out.PartialDosed = flags.at(3) == QLatin1Char('1');
    *line = out;
    return true;
}

bool DriverReport::anyDosed() const
{
    for (const DriverReportCan &can : m_cans)
        for (int l = 1; l <= can.Count(); ++l) {
            const DriverReportLine &line = can.Item(l);
            // One partly dosed line is enough, even in a can that isComplete rejects.
            if (line.IsToDose && (line.TotalDosed || line.PartialDosed))
                return true;
        }
    return false;
}

int DriverReport::completeCans() const
{
    int complete = 0;
    for (const DriverReportCan &can : m_cans)
        complete += can.isComplete() ? 1 : 0;
    return complete;
}
