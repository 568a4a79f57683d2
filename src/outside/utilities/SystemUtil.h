#pragma once

#include <QString>

namespace SystemUtil {

// The shared data folder of the maker's programs ("<XDG data>/ORVO_SW/"), always with a
// trailing separator; the default when the platform gives no data location.
QString dataFolder(const QString &defaultFolder);

// This platform has no registry: the read answers its default.
QString registryRead(const QString &key, const QString &valueName, const QString &defaultValue);

// Creates the folder and its parents; true when it exists afterwards.
bool createFolderPath(const QString &folder);

// The folder name with a trailing separator (empty stays empty, for an empty name is no
// folder): the one place that adds it.
QString normalizeFolder(const QString &folder);

// The installation's user-interface language for the given program, or the fallback.
QString installationLanguage(const QString &programId, const QString &fallback);

// The folder of the running program, with a trailing separator.
QString programFolder();

// Moves a file another program handed over and the station could not take into the sub-folder
// "Refused" beside it, under a time-stamped name: kept where the shop can look at it, never
// thrown away and never offered again. False when it could not be moved (it stays in place).
bool moveToRefused(const QString &path);

} // namespace SystemUtil

// A folder name from the settings: trims blanks; a result longer than one character gets a
// trailing separator (SystemUtil::normalizeFolder).
QString NormalizeFolderPath(const QString &folder);
