#pragma once

#include <QString>

// Brings the shipped files of one folder into the station's shared data folder: a file the
// station lacks is copied, one older than the shipped file is brought up to date, a newer one
// (an integrator's own edit) stays. Dictionaries are merged so that the shop's own texts stay;
// other files are replaced whole.
namespace SharedDataSeed {

enum class Kind { Dictionaries, PlainFiles };

void seed(const QString &shippedFolder, const QString &targetFolder, const QString &pattern, Kind kind);

} // namespace SharedDataSeed
