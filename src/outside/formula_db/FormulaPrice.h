#pragma once

#include <QString>

class Formula;

// The price of a formula in its selected can, for one price list. All amounts are single
// precision and, with a custom currency, already converted by its factor.
//
// The ordinary sheet: net = the whole-formula price when the database has one for the formula
// and can, else base (with the can) + colorants, each raised by its price gain; VAT on the net;
// total = net + VAT. Costs carry no gain and no VAT.
// The GST sheet (price-sheet kind 1) adds the hardener of a two-pack base: sub-total = net +
// hardener, GST on the sub-totals, totals (price and cost) = sub-total + GST, and totals
// rounded to 0.05.
class FormulaPrice
{
public:
    FormulaPrice() = default;
    // kind: 0 price list 1, 1 price list 2, 2 the current price list.
    FormulaPrice(const Formula &formula, int kind);

    int priceList() const { return m_list; }

    float formulaPrice() const { return m_formulaPrice; }
    float basePrice() const { return m_basePrice; }
    float colorantPrice() const { return m_colorantPrice; }
    float vatPercent() const { return m_vatPercent; }
    float vatAmount() const { return m_vatAmount; }
    float totalPrice() const { return m_totalPrice; }
    float baseCost() const { return m_baseCost; }
    float colorantCost() const { return m_colorantCost; }
    float totalCost() const { return m_totalCost; }

    // GST sheet.
    float hardenerPrice() const { return m_hardenerPrice; }
    float hardenerCost() const { return m_hardenerCost; }
    float subTotalPrice() const { return m_subTotalPrice; }
    float subTotalCost() const { return m_subTotalCost; }
    float gstPrice() const { return m_gstPrice; }
    float gstCost() const { return m_gstCost; }
    float roundedTotalPrice() const { return m_roundedTotalPrice; }
    float roundedTotalCost() const { return m_roundedTotalCost; }

    // Whether any part of the price (base, can, a colorant) is head office's price of a chain
    // shop, or the shop's own; neither: the database's own prices.
    bool chainPrices() const { return m_chainPrices; }
    bool shopPrices() const { return m_shopPrices; }

    // The amount as the operator reads it: with a custom currency its symbol and decimal
    // places, else the system locale's currency.
    QString format(double amount) const;

private:
    int m_list = 0;
    bool m_customCurrency = false;
    bool m_chainPrices = false;
    bool m_shopPrices = false;
    QString m_symbol;
    int m_decimals = 0;
    float m_formulaPrice = 0;
    float m_basePrice = 0;
    float m_colorantPrice = 0;
    float m_vatPercent = 0;
    float m_vatAmount = 0;
    float m_totalPrice = 0;
    float m_baseCost = 0;
    float m_colorantCost = 0;
    float m_totalCost = 0;
    float m_hardenerPrice = 0;
    float m_hardenerCost = 0;
    float m_subTotalPrice = 0;
    float m_subTotalCost = 0;
    float m_gstPrice = 0;
    float m_gstCost = 0;
    float m_roundedTotalPrice = 0;
    float m_roundedTotalCost = 0;
};
