#pragma once

#include <QString>

class FormulaPrice;

// What the price window says about whose prices a formula's price is made of, on a shop of a
// chain: head office's, the shop's own, both, or the database's list. Empty outside a chain,
// where only the database's and the shop's own prices exist, as always.
QString PriceOriginText(const FormulaPrice &price, bool chainShop);
