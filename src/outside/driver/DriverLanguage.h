#pragma once

#include <QString>

// Where the driver finds the texts of its own windows and in which language.
struct DriverLanguage
{
    QString DbLanguagePath;
    QString DrvScaleDbLanguagePath;
    QString CurrentLanguage;
};
