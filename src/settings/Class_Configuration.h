#pragma once

#include <QString>

// One named configuration: the name shown on the selector and the number its files carry.
struct Class_Configuration
{
    QString Description;
    qint32 Index = 0;
};
