#pragma once

#include <QDate>
#include <QString>

// What the export window proposes when the operator has not said: a folder and a name to
// write to, and the package's title.
namespace ExportDefaults {

// The user's documents folder (the home folder when there is none), ending with "/".
QString folder();
QString fileName();

// The preset's caption and the date: "Complete back-up 04/01/2027".
QString description(int preset, const QDate &day);

// The title the package carries: what was typed, unless it is empty or still a bracketed
// hint such as "[Description]", which would name every package alike.
QString packageDescription(const QString &typed, const QString &fallback);

} // namespace ExportDefaults
