#pragma once

#include <QString>

// A measurement unit handed over by the station so that the driver's windows show
// quantities the way the formula database does.
struct DriverUnit
{
    bool ByVolume = true;
    QString Code = QStringLiteral("cc");
    int Decimals = 2;
    QString Description = QStringLiteral("cc");
    double Factor = 1.0; // cc per unit (or grams per unit when not by volume)
    int FractionNumber = 0;
    QString FractionSymbol;
    bool IsFractional = false;
};
