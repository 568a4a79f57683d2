#pragma once

#include <QString>

// The help file for this version: in helpFolder's sub-folder of the language (or "English"
// when the language has none), the first PDF whose name holds "M.m.0.r", else "M.m.r",
// else any PDF. Empty when there is none.
namespace HelpFile {
QString find(const QString &helpFolder, const QString &language, const QString &versionMmr);
}
