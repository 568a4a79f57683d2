/*
 * Picks the sentence on whose prices went into a formula's price from two flags of the price
 * object, or gives none outside a chain.
 */
#include "prices/PriceOriginText.h"

#include "outside/formula_db/FormulaPrice.h"
#include "outside/messages/Translate.h"

QString PriceOriginText(const FormulaPrice &price, bool chainShop)
{
    if (!chainShop)
        return {};
    // Both must be asked before either alone, or the shop's share would go unmentioned.
    if (price.chainPrices() && price.shopPrices())
        return Translate(38104, QStringLiteral("Prices: the chain's, and the shop's own where it has them"));
    if (price.chainPrices())
        return Translate(38105, QStringLiteral("Prices: the chain's"));
    if (price.shopPrices())
        return Translate(38106, QStringLiteral("Prices: the shop's own"));
    return Translate(38107, QStringLiteral("Prices: the database's list"));
}
