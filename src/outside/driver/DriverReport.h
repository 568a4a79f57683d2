#pragma once

#include "outside/driver/DriverComponent.h"

#include <QList>
#include <QString>

// What one line of one can received.
struct DriverReportLine
{
    double QuantityCC = 0.0;   // poured
    double RequiredCC = 0.0;   // asked for
    DriverComponent cComponent; // the colorant as it was when dosed
    bool UseScale = false;
    bool IsToDose = false;     // the machine holds the colorant and was asked for some
    bool TotalDosed = false;   // all of it was poured
    bool PartialDosed = false; // some, not all, was poured
};

// One line as a single text ("code;id;specific weight;required;dosed;flags"), for the
// places that must keep a report across a stop of the program.
QString reportLineText(const DriverReportLine &line);
// False (line untouched) for a text that is not such a line.
bool reportLineFromText(const QString &text, DriverReportLine *line);

class DriverReportCan
{
public:
    int Count() const { return int(m_lines.size()); }
    // Line 1..Count.
    const DriverReportLine &Item(int line) const;
    void append(const DriverReportLine &line) { m_lines.append(line); }
    // Every line that was to be dosed was dosed completely.
    bool isComplete() const;

private:
    QList<DriverReportLine> m_lines;
};

// The dose report of the last Dose: one entry per can, in can order.
class DriverReport
{
public:
    int Count() const { return int(m_cans.size()); }
    // Can 1..Count.
    const DriverReportCan &Item(int can) const;
    void append(const DriverReportCan &can) { m_cans.append(can); }
    void clear() { m_cans.clear(); }
    // Some colorant reached a can: the dose has something to record.
    bool anyDosed() const;
    int completeCans() const;

private:
    QList<DriverReportCan> m_cans;
};
