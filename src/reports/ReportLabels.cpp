/*
 * Rebuilds the labels of a past dispense by recasting its stored cans as a driver report, from
 * which one label object per can is filled. The calls nest: print calls labels, and labels calls
 * driverReport.
 */
#include "reports/ReportLabels.h"

#include "labels/Class_Label.h"
#include "outside/formula_db/Formula.h"

namespace ReportLabels {

DriverReport driverReport(const Formula &formula, const QList<ReportCan> &cans)
{
    const QList<FormulaDb::ColorantLine> &lines = formula.inCan().lines();
    DriverReport report;
    for (const ReportCan &can : cans) {
        DriverReportCan out;
        for (const ReportLine &l : can.lines) {
            DriverReportLine line;
            line.QuantityCC = l.dispensedCc;
            line.RequiredCC = l.requiredCc;
            line.cComponent.ID = l.colorantId;
            if (l.line >= 1 && l.line <= lines.size())
                line.cComponent.Code = lines.at(l.line - 1).code;
            // Grams over cc gives the specific weight: 15 g in 10 cc is 1.5. The poured amounts
            // come first, then the required ones; with neither above zero it stays unset, which
            // avoids dividing by zero.
            if (l.dispensedCc > 0.0)
                line.cComponent.SpecificWeight = l.dispensedGrams / l.dispensedCc;
            else if (l.requiredCc > 0.0)
                line.cComponent.SpecificWeight = l.requiredGrams / l.requiredCc;
            line.UseScale = l.byScale;
            line.IsToDose = l.toDose;
            line.TotalDosed = l.toDose && !l.leftUndosed;
            out.append(line);
        }
        report.append(out);
    }
    return report;
}

QList<Class_Label> labels(const ReportRecord &record, const QList<ReportCan> &cans, const LabelContext &station,
                          bool *complete)
{
    LabelContext context = station;
    context.jobNumber = record.jobNumber;
    const Formula formula = record.formula();
    const DriverReport report = driverReport(formula, cans);
    // No cans at all counts as incomplete, so print answers false.
    bool all = report.Count() > 0;
    QList<Class_Label> out;
    for (int can = 1; can <= report.Count(); ++can) {
        Class_Label label(context);
        if (!label.LoadFormula(formula, false)) {
            all = false;
            continue;
        }
        label.LoadReportOnLabel(report, can);
        out.append(label);
    }
    if (complete)
        *complete = all;
    return out;
}

bool print(const ReportRecord &record, const QList<ReportCan> &cans, const LabelContext &station)
{
    bool all = false;
    QList<Class_Label> prepared = labels(record, cans, station, &all);
    // PrintLabel stands left of the &&, so the remaining labels are still tried after one fails.
    for (Class_Label &label : prepared)
        all = label.PrintLabel() && all;
    return all;
}

} // namespace ReportLabels
