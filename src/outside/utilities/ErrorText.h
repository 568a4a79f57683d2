#pragma once

#include <QString>

// The last line of a read, open or save that failed: puts the sentence into the caller's
// error text when it asked for one, and gives false.
inline bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
