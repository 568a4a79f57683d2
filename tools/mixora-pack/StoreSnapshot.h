#pragma once

#include <QString>

// The station's stores are SQLite files in WAL mode that stay open while it runs: their
// recent records may live in the "-wal" file beside them for a while. A package takes each
// store as one consistent copy made by SQLite itself, never the main file alone.
namespace StoreSnapshot {

// Whether the file starts with SQLite's header.
bool isSqliteFile(const QString &path);

// The journal files SQLite may keep beside a database ("-wal", "-shm", "-journal").
QStringList journalSuffixes();
// The database a journal file belongs to; empty when the name is not a journal's.
QString databaseOfJournal(const QString &name);

// Copies the database at source into target (which must not exist) through SQLite's online
// backup; false with the reason.
bool copy(const QString &source, const QString &target, QString *error);

} // namespace StoreSnapshot
