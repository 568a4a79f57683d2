/*
 * Turns a stored dispense into the text the report window shows. The small functions each make one
 * cell of a list row, while BuildReportDetail joins the whole record into one text: heading,
 * optional lines chosen by the context, the formula, then each can with what was poured. Both the
 * formula part and the can part write quantities through the same helper, so they share one unit
 * and can be compared line by line.
 */
#include "reports/ReportTexts.h"

#include "outside/report_store/ReportStore.h"

#include "dispensing/DispenseTexts.h"
#include "outside/formula_db/QuantityFormat.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace ReportTexts {

namespace {
using TextUtil::CrLf;
const QString kRule = QString(16, QLatin1Char('-'));

// Both measures are passed in and the unit picks one: grams for a weight unit, cc for any other.
QString amount(double cc, double grams, const FormulaDb::Unit &unit)
{
    return FormulaDb::formatQuantity(unit.isWeight ? grams : cc, unit, 0.0);
}
} // namespace

int titleLineBreaks(const QString &title)
{
    // 42 characters give 1.5 and so 2 breaks; 70 give 2.5 and also 2; 14 give 0.5 and so none.
    return int(std::nearbyint(double(title.size()) / 28.0)); // default rounding: halves to even
}

QString rowText(const QString &title)
{
    QString text = title;
    for (int i = titleLineBreaks(title); i > 0; --i)
        text += QStringLiteral("\r\n");
    return text;
}

QString dateTimeText(qint32 date, double time)
{
    const QLocale locale;
    // The day number and the time, a fraction of a day, add up to one OLE date: a time of 0.25 is
    // 06:00:00.
    const QDateTime when = FormulaDb::fromOleDate(double(date) + time);
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(when.time(), QStringLiteral("HH:mm:ss"));
}

QString cansText(int ordered, int complete)
{
    // 3 of 3 gives "3"; 1 of 3 goes on to the stopped text.
    if (complete >= ordered)
        return QString::number(ordered);
    return Translate(34002, QStringLiteral("%1 of %2, stopped")).arg(complete).arg(ordered);
}

QString BuildReportDetail(const ReportRecord &record, const QList<ReportCan> &cans, const DetailContext &context)
{
    const Formula formula = record.formula();
    QString text = record.title + CrLf;
    // A note stands between blank lines; without one the title is followed directly by the next
    // line.
    const QString note = formula.note();
    if (!note.isEmpty())
        text += CrLf + note + CrLf + CrLf;
    if (!record.jobNumber.isEmpty())
        text += QStringLiteral("Job number: ") + record.jobNumber + CrLf;
    if (context.manageCustomer && !record.customer.isEmpty())
        text += record.customer + CrLf;
    text += dateTimeText(record.date, record.time) + CrLf;
    // A dispense recorded without cans (no colorant lines) has nothing to compare.
    if (const int complete = ReportStore::completeCans(cans); !cans.isEmpty() && complete < record.numberOfCans)
        text += Translate(34003, QStringLiteral("Stopped: %1 of %2 cans dispensed completely"))
                    .arg(complete)
                    .arg(record.numberOfCans)
                + CrLf;
    // With operator login in use the line is written even when the name is empty.
    if (!record.operatorText().isEmpty() || context.operatorLogin)
        text += Translate(188, QStringLiteral("Operators")) + QStringLiteral(": ") + record.operatorText() + CrLf;
    if (context.tessaroDriver) {
        // One line dosed by scale, in whichever can, is enough for a Yes.
        bool scale = false;
        for (const ReportCan &can : cans)
            for (const ReportLine &line : can.lines)
                scale = scale || line.byScale;
        text += Translate(260, QStringLiteral("Scale")) + QStringLiteral(": ")
                + (scale ? Translate(22020, QStringLiteral("Yes")) : Translate(22021, QStringLiteral("No"))) + CrLf;
    }
    text += kRule + CrLf;
    const QList<FormulaDb::ColorantLine> &lines = formula.inCan().lines();
    text += Translate(203, QStringLiteral("Formula")) + CrLf;
    for (const FormulaDb::ColorantLine &line : lines)
        text += line.code + QLatin1Char('\t') + amount(line.cc, line.grams, context.unit) + CrLf;
    text += kRule + CrLf;
    for (int n = 0; n < cans.size(); ++n) {
        const ReportCan &can = cans.at(n);
        text += Translate(93, QStringLiteral("Can no")) + QLatin1Char(' ') + QString::number(n + 1) + CrLf;
        for (int j = 0; j < can.lines.size(); ++j) {
            const ReportLine &line = can.lines.at(j);
            // Stored lines carry no code here, so it is taken from the formula line at the same
            // position. A can with more lines than the formula gets an empty code for the extra
            // ones.
            text += (j < lines.size() ? lines.at(j).code : QString()) + QLatin1Char('\t')
                    + amount(line.dispensedCc, line.dispensedGrams, context.unit);
            // Differences within 0.001 percent either way are left out: 0.0005 adds nothing, while
            // -0.002 is written.
            if (line.differencePercent < -0.001 || line.differencePercent > 0.001)
                text += QLatin1Char('\t') + DispenseTexts::defaultNumber(NumberUtil::roundTo(line.differencePercent, 3))
                        + QLatin1Char('%');
            text += CrLf;
        }
        text += kRule + CrLf;
    }
    return text;
}

} // namespace ReportTexts
