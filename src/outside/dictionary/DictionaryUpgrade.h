#pragma once

#include <QString>

// Brings a station's copy of a dictionary up to a newer shipped one without losing the
// shop's own work: texts the shop changed or added, and languages it added, stay; every
// other text comes from the shipped file. Each installed copy records the shipped texts it
// was made from, which is how the next upgrade tells the shop's edits from ours.
namespace DictionaryUpgrade {

enum class Outcome {
    Installed, // no station copy yet: the shipped file was installed
    Merged,    // the station copy was brought up to date, the shop's texts kept
    Replaced,  // the station copy was no dictionary: kept beside as "<name>.old", shipped file installed
    Failed,    // nothing changed (error says why)
};

Outcome install(const QString &shippedPath, const QString &stationPath, QString *error = nullptr);

} // namespace DictionaryUpgrade
