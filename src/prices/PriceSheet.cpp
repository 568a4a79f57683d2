/*
 * Turns the amounts of a priced formula into two tab-separated plain texts, one for prices and one
 * for costs. BuildPriceSheet picks the layout from the sheet kind: the GST form with its fixed
 * wording and header, or the ordinary sheet with translated labels and the discount cascade. The
 * two from functions first copy what the layouts need out of the formula and its price object, so
 * the layouts work only on what they are passed and keep no state.
 */
#include "prices/PriceSheet.h"

#include "outside/messages/Translate.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaPrice.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>

#include <cmath>

namespace {

const QString Tab = QStringLiteral("\t");
using TextUtil::CrLf;
// Used for the translated labels and for the padded percentages alike, so that the amounts after
// them line up.
constexpr int LabelWidth = 20;

QString label(qint32 id, const QString &english)
{
    return Translate(id, english, LabelWidth);
}

// A percentage as the sheet shows it: two decimals at most, "." as separator.
QString percentText(double value)
{
    return TextUtil::formatNormalized(NumberUtil::roundTo(value, 2)) + QLatin1Char('%');
}

// The plain decimal text of a single-precision amount (GST sheet); the point-of-sale data
// file writes its amounts the same way.
QString plain(float value)
{
    return TextUtil::formatLocaleSingle(value);
}

PriceSheetTexts ordinarySheet(const PriceAmounts &a, const QList<double> &discounts)
{
    // Amounts without a format function fall back to the plain single-precision text.
    const auto fmt = [&a](double amount) -> QString { return a.format ? a.format(amount) : plain(float(amount)); };
    // Each line ends with the tab that indents the next one, so the pieces can be appended in any
    // combination.
    const auto line = [&](const QString &text, double amount) -> QString { return text + Tab + fmt(amount) + CrLf + Tab; };

    QString price = CrLf + Tab;
    // A price set for the whole formula replaces the base and components lines; the two forms are
    // not mixed.
    if (a.formulaPrice > 0) {
        price += line(label(203, QStringLiteral("Formula")), a.formulaPrice);
    } else {
        if (a.basePrice > 0)
            price += line(label(63, QStringLiteral("Base")), a.basePrice);
        if (a.colorantPrice > 0)
            price += line(label(106, QStringLiteral("Components")), a.colorantPrice);
    }
    if (a.vatAmount > 0)
        price += line(QStringLiteral("+ ") + PadToWidth(percentText(a.vatPercent), LabelWidth), a.vatAmount);
    price += CrLf + Tab;
    price += line(label(65, QStringLiteral("Total")), a.totalPrice);

    // Each percentage applies to what is left after the earlier ones. With a total of 100 and
    // discounts of 10 and 5, the first takes 10, the second 5% of 90 = 4.5, so 14.5 is accumulated
    // and the final total is 85.5. A negative value is a surcharge: -10 on 100 accumulates -10 and
    // gives 110.
    float accumulated = 0;
    bool wrote = false;
    for (double value : discounts) {
        const float discount = float(value) * (a.totalPrice - accumulated) / 100.0f;
        accumulated += discount;
        // A zero field changes nothing in the sum and gets no line, so unused fields leave no
        // trace on the sheet.
        if (value == 0.0)
            continue;
        // Only the percentages after the first start a new line; the accumulated amount follows
        // the last one.
        if (wrote)
            price += CrLf + Tab;
        // The sign is written in front, so the percentage itself is printed without one.
        price += PadToWidth((value > 0 ? QStringLiteral("- ") : QStringLiteral("+ ")) + percentText(std::fabs(value)),
                            LabelWidth);
        wrote = true;
    }
    if (wrote) {
        price += Tab + fmt(accumulated) + CrLf + Tab;
        price += CrLf + Tab;
        price += line(label(65, QStringLiteral("Total")), a.totalPrice - accumulated);
    }

    QString cost = CrLf + Tab;
    if (a.baseCost > 0)
        cost += line(label(63, QStringLiteral("Base")), a.baseCost);
    if (a.colorantCost > 0)
        cost += line(label(106, QStringLiteral("Components")), a.colorantCost);
    cost += CrLf + Tab;
    cost += line(label(65, QStringLiteral("Total")), a.totalCost);
    return {price, cost};
}

PriceSheetTexts gstSheet(const PriceAmounts &a, const PriceSheetHeader &h)
{
    const QString dashes = QStringLiteral(" ") + QString(74, QLatin1Char('-')) + CrLf;
    const QString equals = QStringLiteral(" ") + QString(46, QLatin1Char('=')) + CrLf;
    const QString head = QStringLiteral(" Kestrel Coatings") + CrLf + CrLf + QStringLiteral(" Product:") + Tab + h.product
        + CrLf + QStringLiteral(" Base:") + Tab + h.base + CrLf + QStringLiteral(" Can Size:") + Tab + h.canSize + CrLf
        + QStringLiteral(" Colorant band:") + Tab + h.colorantBand + CrLf + dashes;
    // Writes with plain instead of the format function of the amounts, because the currency stands
    // in its own column. The tail is for the rate behind the GST amount.
    const auto amount = [](const QString &text, float value, const QString &tail = QString()) -> QString {
        return text + Tab + QStringLiteral("RM") + Tab + plain(value) + tail + CrLf;
    };
    const QString gst = Tab + QStringLiteral("GST ") + plain(a.vatPercent) + QLatin1Char('%');

    const QString price = head + QStringLiteral(" Retail Selling Prices") + CrLf
        + amount(QStringLiteral(" Base PRICE:"), a.basePrice) + amount(QStringLiteral(" Hardener: "), a.hardenerPrice)
        + amount(QStringLiteral(" Colorants PRICE: "), a.colorantPrice) + dashes
        + amount(QStringLiteral(" Sub-Total Ex GST: "), a.subTotalPrice)
        + amount(QStringLiteral(" GST Amount: "), a.gstPrice, gst) + equals
        + amount(QStringLiteral(" Total Incl. GST: "), a.totalPrice)
        + amount(QStringLiteral(" Rounded total: "), a.roundedTotalPrice);
    const QString cost = head + QStringLiteral(" Distributor Costs") + CrLf
        + amount(QStringLiteral(" Base Cost:"), a.baseCost) + amount(QStringLiteral(" Hardener: "), a.hardenerCost)
        + amount(QStringLiteral(" Colorants Cost: "), a.colorantCost) + dashes
        + amount(QStringLiteral(" Sub-Total Ex GST: "), a.subTotalCost)
        + amount(QStringLiteral(" GST Amount: "), a.gstCost, gst) + equals
        + amount(QStringLiteral(" Total Incl. GST: "), a.totalCost)
        + amount(QStringLiteral(" Rounded total: "), a.roundedTotalCost);
    return {price, cost};
}

} // namespace

PriceAmounts PriceAmounts::from(const FormulaPrice &p)
{
    PriceAmounts a;
    a.formulaPrice = p.formulaPrice();
    a.basePrice = p.basePrice();
    a.colorantPrice = p.colorantPrice();
    a.vatPercent = p.vatPercent();
    a.vatAmount = p.vatAmount();
    a.totalPrice = p.totalPrice();
    a.baseCost = p.baseCost();
    a.colorantCost = p.colorantCost();
    a.totalCost = p.totalCost();
    a.hardenerPrice = p.hardenerPrice();
    a.hardenerCost = p.hardenerCost();
    a.subTotalPrice = p.subTotalPrice();
    a.subTotalCost = p.subTotalCost();
    a.gstPrice = p.gstPrice();
    a.gstCost = p.gstCost();
    a.roundedTotalPrice = p.roundedTotalPrice();
    a.roundedTotalCost = p.roundedTotalCost();
    // The lambda holds its own copy of the price object, so the amounts can still be formatted
    // after the caller's object is gone.
    a.format = [p](double amount) { return p.format(amount); };
    return a;
}

PriceSheetHeader PriceSheetHeader::from(const Formula &formula)
{
    PriceSheetHeader h;
    h.product = formula.textFieldCount() >= 2 ? formula.textField(2) : QString();
    const FormulaInCan &inCan = formula.inCan();
    // Base and can are read only when the formula has them; otherwise the header line keeps its
    // label with nothing after it.
    h.base = inCan.hasBase() ? inCan.base().description : QString();
    h.canSize = inCan.hasCan() ? inCan.can().description : QString();
    h.colorantBand = formula.colorantBand();
    return h;
}

PriceSheetTexts BuildPriceSheet(int sheetKind, const PriceAmounts &amounts, const PriceSheetHeader &header,
                                const QList<double> &discounts)
{
    if (sheetKind == 1)
        return gstSheet(amounts, header);
    return ordinarySheet(amounts, discounts);
}
