/*
 * Works out the whole price sheet of a formula once, in the constructor, and keeps only the
 * results, so later changes to prices or settings do not reach an existing object. The sums run
 * from the context's prices through gain, VAT and currency factor in double, and become float only
 * when stored. format() turns an amount into text without applying the factor, so it expects one
 * already converted.
 */
#include "outside/formula_db/FormulaPrice.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaData.h"

#include <QLocale>

#include <cmath>

namespace {

double listPrice(const FormulaDbPrices &p, int list)
{
    return list == 1 ? p.price2 : p.price1;
}

// GST totals are settled in steps of 0.05, the smallest coin.
double roundToCoin(double amount)
{
    // 12.37 gives 247.4, rounded to 247, so 12.35; 12.38 gives 247.6, rounded to 248, so 12.40.
    return std::round(amount * 20.0) / 20.0;
}

} // namespace

FormulaPrice::FormulaPrice(const Formula &formula, int kind)
{
    const FormulaData &f = *formula.d;
    // Without a context or settings the sheet stays at its defaults: list 0 and zero amounts.
    if (!f.ctx || !f.ctx->settings)
        return;
    const FormulaDbContext &ctx = *f.ctx;
    const FormulaDbSettingsData &s = *ctx.settings;
    m_list = kind == 0 ? 0 : kind == 1 ? 1 : (s.currentList == 1 ? 1 : 0);
    m_customCurrency = s.customCurrency;
    m_symbol = s.currencySymbol;
    m_decimals = s.currencyDecimals;
    const double factor = s.customCurrency && s.currencyFactor > 0.0 ? s.currencyFactor : 1.0;
    // The second list's base and colorant prices count only if the settings enable them, each on
    // its own. VAT and gains follow m_list regardless, so list 2 can combine its own gain with
    // list 1 prices.
    const int baseList = m_list == 1 && s.secondListBases ? 1 : 0;
    const int colorantList = m_list == 1 && s.secondListColorants ? 1 : 0;
    const double vat = m_list == 1 ? s.vat2 : s.vat;
    const double gainBase = m_list == 1 ? s.gainBase2 : s.gainBase;
    const double gainColorants = m_list == 1 ? s.gainColorants2 : s.gainColorants;

    const FormulaInCan &in = f.inCan;
    // The flags accumulate over base, can and colorants, so both can end up true on a mixed sheet.
    const auto noteOrigin = [&](int priceKind, qint32 id) {
        const FormulaDb::PriceOrigin origin = ctx.originOf(priceKind, id);
        m_chainPrices = m_chainPrices || origin == FormulaDb::PriceOrigin::Chain;
        m_shopPrices = m_shopPrices || origin == FormulaDb::PriceOrigin::Shop;
    };
    // Base, hardener and colorant prices are per litre, a can's is per piece: 900 cc at 10.00 plus
    // a can at 1.50 makes 10.50, and a gain of 20 raises it to 12.60.
    const double baseLitres = in.baseQuantityCc() / 1000.0;
    double base = 0.0;
    double baseCost = 0.0;
    double hardener = 0.0;
    double hardenerCost = 0.0;
    if (in.hasBase()) {
        const FormulaDbPrices p = ctx.basePrices.value(in.base().id);
        noteOrigin(1, in.base().id);
        base = listPrice(p, baseList) * baseLitres;
        baseCost = p.cost * baseLitres;
        const FormulaDbHardener h = ctx.hardeners.value(in.base().id);
        const double hardenerLitres = baseLitres * in.base().hardenerRatio;
        hardener = (baseList == 1 ? h.price2 : h.price1) * hardenerLitres;
        hardenerCost = h.cost * hardenerLitres;
    }
    if (in.hasCan()) {
        const FormulaDbPrices p = ctx.canPrices.value(in.can().id);
        noteOrigin(2, in.can().id);
        base += listPrice(p, baseList);
        baseCost += p.cost;
    }
    double colorants = 0.0;
    double colorantCost = 0.0;
    for (const FormulaDb::ColorantLine &line : in.lines()) {
        const FormulaDbPrices p = ctx.colorantPrices.value(line.colorantId);
        noteOrigin(0, line.colorantId);
        colorants += listPrice(p, colorantList) * line.cc / 1000.0;
        colorantCost += p.cost * line.cc / 1000.0;
    }
    base *= 1.0 + gainBase / 100.0;
    hardener *= 1.0 + gainBase / 100.0;
    colorants *= 1.0 + gainColorants / 100.0;
    const double whole = in.hasCan() ? f.formulaPrices.value({in.can().id, m_list}, 0.0) : 0.0;

    // A whole-formula price replaces base and colorants in the net and takes no gain; the hardener
    // is still added in the sub-total.
    const double net = whole > 0.0 ? whole : base + colorants;
    const double costs = baseCost + colorantCost;
    m_formulaPrice = float(whole * factor);
    m_basePrice = float(base * factor);
    m_colorantPrice = float(colorants * factor);
    m_vatPercent = float(vat);
    m_baseCost = float(baseCost * factor);
    m_colorantCost = float(colorantCost * factor);
    m_hardenerPrice = float(hardener * factor);
    m_hardenerCost = float(hardenerCost * factor);
    const double subTotal = net + hardener;
    const double subTotalCost = costs + hardenerCost;
    m_subTotalPrice = float(subTotal * factor);
    m_subTotalCost = float(subTotalCost * factor);
    m_gstPrice = float(subTotal * vat / 100.0 * factor);
    m_gstCost = float(subTotalCost * vat / 100.0 * factor);
    if (s.priceSheetKind == 1) {
        m_vatAmount = m_gstPrice;
        m_totalPrice = float((subTotal + subTotal * vat / 100.0) * factor);
        m_totalCost = float((subTotalCost + subTotalCost * vat / 100.0) * factor);
    } else {
        m_vatAmount = float(net * vat / 100.0 * factor);
        m_totalPrice = float((net + net * vat / 100.0) * factor);
        m_totalCost = float(costs * factor);
    }
    // Rounded from the double sums rather than from the stored floats, and filled for both kinds
    // of sheet.
    m_roundedTotalPrice = float(roundToCoin((subTotal + subTotal * vat / 100.0) * factor));
    m_roundedTotalCost = float(roundToCoin((subTotalCost + subTotalCost * vat / 100.0) * factor));
}

QString FormulaPrice::format(double amount) const
{
    const QLocale locale;
    if (m_customCurrency)
        return locale.toCurrencyString(amount, m_symbol, m_decimals);
    // A system locale without a currency (C, POSIX) would print bare numbers: the symbol the
    // shop gave in the settings stands in.
    if (locale.currencySymbol().isEmpty() && !m_symbol.isEmpty())
        return locale.toCurrencyString(amount, m_symbol);
    return locale.toCurrencyString(amount);
}
