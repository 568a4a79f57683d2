#pragma once

#include "FileCollector.h"

#include <QString>
#include <QVector>

// A self-extracting data package: a short shell script that hands the file to
// "mixora-pack --extract", followed by a gzip-compressed tar archive. The first member,
// "MIXORA-PACKAGE.INI", names the package; the others are the station's files, named
// relative to the data root.
namespace Package {

struct Header
{
    QString appName;
    QString appVerName;
};

struct Entry
{
    QString name;
    qint64 size = 0;
};

// The package is written under a temporary name and renamed, so a failed or interrupted
// build leaves no half-written package and keeps an older one intact.
bool write(const QString &file, const Header &header, const QVector<PackedFile> &files,
           const QString &extractor, QString *error);

// A name that stays inside the target folder: relative, no "..", no empty parts.
bool isSafeName(const QString &name);

// Reads the whole package once, checking every name and the archive's integrity.
bool read(const QString &file, Header *header, QVector<Entry> *entries, QString *error);

// Writes the files below target; a file that is replaced is first copied below backupFolder.
// Refuses to write through a link that leads out of the target.
bool extract(const QString &file, const QString &target, const QString &backupFolder, QStringList *replaced,
             QString *error);

} // namespace Package
