#include "StoreSnapshot.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace StoreSnapshot {

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QStringList journalSuffixes()
{
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

QString databaseOfJournal(const QString &name)
{
    for (const QString &suffix : journalSuffixes())
        if (name.endsWith(suffix) && name.size() > suffix.size())
            return name.chopped(suffix.size());
    return {};
}

namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

QString sqliteError(sqlite3 *db, const QString &path)
{
    return QStringLiteral("cannot take a copy of the store %1: %2")
        .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

bool copy(const QString &source, const QString &target, QString *error)
{
    sqlite3 *raw = nullptr;
    // Read-only: the packer never changes a store, and a station that holds it open goes on
    // writing while the copy is taken (the copy is of one moment).
    sqlite3_open_v2(QFile::encodeName(source).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Connection from(raw, sqlite3_close);
    if (!from || sqlite3_errcode(from.get()) != SQLITE_OK) {
        *error = sqliteError(from.get(), source);
        return false;
    }
    sqlite3_busy_timeout(from.get(), 10000);
    raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection to(raw, sqlite3_close);
    if (!to || sqlite3_errcode(to.get()) != SQLITE_OK) {
        *error = sqliteError(to.get(), target);
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup) {
        *error = sqliteError(to.get(), source);
        return false;
    }
    int step;
    int waits = 0;
    do {
        step = sqlite3_backup_step(backup, -1);
        // A station in the middle of a write holds the store for a moment; ten seconds of
        // it is a store that is not coming free.
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (step == SQLITE_OK || ((step == SQLITE_BUSY || step == SQLITE_LOCKED) && ++waits < 200));
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE) {
        *error = sqliteError(to.get(), source);
        return false;
    }
    // The copy travels as one file: no journal of its own beside it.
    if (sqlite3_exec(to.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = sqliteError(to.get(), target);
        return false;
    }
    return true;
}

} // namespace StoreSnapshot
