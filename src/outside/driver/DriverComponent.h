#pragma once

#include <QString>

struct DriverTolerance
{
    double Absolute = 0.0;
    double Percent = 0.0;
};

// One colorant the machine knows. Tanks refer to it by Code.
struct DriverComponent
{
    QString Code;
    qint32 ID = 0;
    qint32 Color = 0xFFFFFF; // 0xBBGGRR, as the formula database stores colours
    QString Description;
    QString Note;
    double SpecificWeight = 1.0;
    DriverTolerance MaxTollerance;
    DriverTolerance MinTollerance;
};
