/*
 * Builds the new dictionary in a temporary copy of the shipped file and moves it over the
 * station's file only when it is complete. The copy first records the shipped texts, then takes
 * over the station's languages and changed texts through an attached database. Until the final
 * rename the station's file is only read, so a failure before that leaves it as it was.
 */
#include "outside/dictionary/DictionaryUpgrade.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

QString nextUpgradeConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("dictionary-upgrade-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A table name cannot be bound as a value, so the schema is written into the statement: "main" for
// the file opened, "station" for the attached one. A missing table makes the query fail, and both
// tables are required.
bool isDictionary(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT count(*) FROM %1.texts").arg(schema))
        && q.exec(QStringLiteral("SELECT count(*) FROM %1.languages").arg(schema));
}

bool hasTable(QSqlDatabase &db, const QString &schema, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(schema));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// Returns the success of one statement so that calls can be chained with &&: the first failure
// stops the chain and its message is the one reported.
bool run(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Works on the new copy (already the shipped file): records what was shipped, then lays the
// station's own texts and languages over it.
bool mergeInto(QSqlDatabase &db, const QString &stationPath, bool *stationIsDictionary, QString *error)
{
    // The record is taken while texts still holds shipped rows alone. Taken after the merge, it
    // would list the shop's edits as shipped, and the next upgrade would overwrite them.
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("DROP TABLE IF EXISTS shipped_texts"), error)
        || !run(q,
                QStringLiteral("CREATE TABLE shipped_texts (id INTEGER NOT NULL, language TEXT NOT NULL COLLATE NOCASE,"
                               " text TEXT NOT NULL, PRIMARY KEY (id, language))"),
                error)
        || !run(q, QStringLiteral("INSERT INTO shipped_texts SELECT id, language, text FROM texts"), error))
        return false;
    *stationIsDictionary = false;
    if (stationPath.isEmpty())
        return true;

    q.prepare(QStringLiteral("ATTACH DATABASE ? AS station"));
    q.addBindValue(stationPath);
    if (!q.exec()) {
        // An unreadable station copy is handled like one that is no dictionary.
        return true;
    }
    *stationIsDictionary = isDictionary(db, QStringLiteral("station"));
    bool ok = true;
    if (*stationIsDictionary) {
        // Without a record (a copy made before records were kept) every text that differs
        // from the new shipped one may be the shop's: it is kept rather than lost.
        const QString changedByShop =
            hasTable(db, QStringLiteral("station"), QStringLiteral("shipped_texts"))
                ? QStringLiteral("NOT EXISTS (SELECT 1 FROM station.shipped_texts o"
                                 " WHERE o.id = s.id AND o.language = s.language AND o.text = s.text)")
                : QStringLiteral("1");
        // With "Open" on record, a station text "Start" differs and replaces the new shipped text,
        // while a station text still reading "Open" is skipped and the new one stays. For
        // languages the shipped row wins, and only names it lacks are added. The transaction keeps
        // a failed merge from leaving half of it.
        ok = run(q, QStringLiteral("BEGIN"), error)
            && run(q,
                   QStringLiteral("INSERT OR IGNORE INTO languages (name, font_name, upper_captions)"
                                  " SELECT name, font_name, upper_captions FROM station.languages"),
                   error)
            && run(q,
                   QStringLiteral("INSERT OR REPLACE INTO texts (id, language, text)"
                                  " SELECT s.id, s.language, s.text FROM station.texts s WHERE ")
                       + changedByShop,
                   error)
            && run(q, QStringLiteral("COMMIT"), error);
        if (!ok)
            q.exec(QStringLiteral("ROLLBACK"));
    }
    // SQLite refuses to detach inside a transaction, so this follows the COMMIT or ROLLBACK.
    q.exec(QStringLiteral("DETACH DATABASE station"));
    return ok;
}

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // rename() swaps the file in one step: a reader sees the old or the new dictionary.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot rename %1 to %2").arg(from, to);
    return false;
}

} // namespace

DictionaryUpgrade::Outcome DictionaryUpgrade::install(const QString &shippedPath, const QString &stationPath,
                                                      QString *error)
{
    const bool stationExists = QFileInfo(stationPath).isFile();
    // Kept in the same folder as the target, so that the rename stays within one file system. A
    // leftover from an interrupted run is removed first, because QFile::copy does not overwrite.
    const QString temp = stationPath + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(shippedPath, temp)) {
        if (error)
            *error = QStringLiteral("cannot copy %1").arg(shippedPath);
        return Outcome::Failed;
    }
    // The copy takes the permissions of the shipped file, which may be read-only; the merge has to
    // write to it.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    bool stationIsDictionary = false;
    bool ok = false;
    const QString connection = nextUpgradeConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp);
        ok = db.open() && isDictionary(db, QStringLiteral("main"))
            && mergeInto(db, stationExists ? stationPath : QString(), &stationIsDictionary, error);
        // Failing to open the file or to find its tables sets no message, so one is supplied here.
        if (!ok && error && error->isEmpty())
            *error = QStringLiteral("%1 is no dictionary").arg(shippedPath);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok) {
        QFile::remove(temp);
        return Outcome::Failed;
    }

    Outcome outcome = Outcome::Installed;
    if (stationExists) {
        outcome = Outcome::Merged;
        // A station file that could not be merged is about to be overwritten, so its copy must
        // succeed before the rename.
        if (!stationIsDictionary) {
            const QString kept = stationPath + QStringLiteral(".old");
            QFile::remove(kept);
            if (!QFile::copy(stationPath, kept)) {
                QFile::remove(temp);
                if (error)
                    *error = QStringLiteral("cannot keep a copy of %1").arg(stationPath);
                return Outcome::Failed;
            }
            outcome = Outcome::Replaced;
        }
    }
    if (!replaceFile(temp, stationPath, error)) {
        QFile::remove(temp);
        return Outcome::Failed;
    }
    return outcome;
}
