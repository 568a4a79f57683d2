#pragma once

#include <QList>
#include <QString>

#include <functional>

class Formula;
class FormulaPrice;

// The amounts a price sheet shows, as the formula's price object computes them
// (single precision, like the price object), with its way of writing an amount.
struct PriceAmounts
{
    float formulaPrice = 0;
    float basePrice = 0;
    float colorantPrice = 0;
    float vatPercent = 0;
    float vatAmount = 0;
    float totalPrice = 0;
    float baseCost = 0;
    float colorantCost = 0;
    float totalCost = 0;
    // GST sheet.
    float hardenerPrice = 0;
    float hardenerCost = 0;
    float subTotalPrice = 0;
    float subTotalCost = 0;
    float gstPrice = 0;
    float gstCost = 0;
    float roundedTotalPrice = 0;
    float roundedTotalCost = 0;

    std::function<QString(double)> format;

    static PriceAmounts from(const FormulaPrice &price);
};

// What the GST sheet prints about the formula.
struct PriceSheetHeader
{
    QString product;
    QString base;
    QString canSize;
    QString colorantBand;

    static PriceSheetHeader from(const Formula &formula);
};

struct PriceSheetTexts
{
    QString price;
    QString cost;
};

// Builds the price and cost texts of the sheet. sheetKind 1 is the GST sheet (no
// discounts); any other kind is the ordinary sheet with the discount cascade, each
// discount taken off what the ones before it left.
PriceSheetTexts BuildPriceSheet(int sheetKind, const PriceAmounts &amounts, const PriceSheetHeader &header,
                                const QList<double> &discounts);
