#pragma once

#include <QByteArray>
#include <QString>

// Every file another program may read is written whole under a temporary name and
// renamed into place, so a reader never sees half a file and a failed write leaves
// the old content.
namespace AtomicFile {
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);
// The same whole-or-nothing replacement without waiting for the disk: it survives the
// program being killed, not a power cut. For state rewritten many times a second.
bool writeUnsynced(const QString &path, const QByteArray &data, QString *error = nullptr);
// Replaces (or creates) to with a copy of from the same way: the old file stays whole until
// the copy is complete beside it. A copy onto the file itself is done at once.
bool copy(const QString &from, const QString &to, QString *error = nullptr);
}
