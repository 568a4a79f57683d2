/*
 * Keeps an in-memory list of queue entries in step with a store, which is either a local SQLite
 * file or the shop's PostgreSQL tables; m_shop decides which one each call uses. Reads go through
 * reload(), which replaces the list, while the writing methods change the store first and then
 * patch the list. In the shop, ensureShop() comes before most work: it reconnects and recovers the
 * advisory lock named by m_heldNumber. take() or takeNext() must come before dispensed(), because
 * cans are counted there only for the held entry. Errors end up in m_error, mostly through fail()
 * or shopFailed().
 */
#include "outside/dispense_queue/ZOR_DispenseQueue.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QCryptographicHash>

#include <algorithm>

#include <sys/stat.h>
#include <atomic>

namespace {
// 2: the intake table, which remembers the dropped files already taken.
constexpr int SchemaVersion = 2;
// open() runs every statement here on any store below SchemaVersion, so each one must be harmless
// on a store that already has the table. A fresh file (version 0) gets both tables, and a version
// 1 store gains only what it lacks. A column added to an existing CREATE here would not reach
// older stores; that needs an ALTER step of its own.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS entries (number INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL,"
    " name TEXT NOT NULL DEFAULT '', priority INTEGER NOT NULL DEFAULT 0, cans INTEGER NOT NULL DEFAULT 1,"
    " dosed_cans INTEGER NOT NULL DEFAULT 0, comment TEXT NOT NULL DEFAULT '', created REAL NOT NULL DEFAULT 0,"
    " expiry REAL NOT NULL DEFAULT 0, formula_id INTEGER NOT NULL DEFAULT 0, can_id INTEGER NOT NULL DEFAULT 0,"
    " selections TEXT NOT NULL DEFAULT '[]', file_name TEXT NOT NULL DEFAULT '', file_data BLOB,"
    " id_value INTEGER NOT NULL DEFAULT 0)",
    // A dropped file is deleted only after its entry is committed; a crash in between leaves it
    // in the folder, and this row tells the next pass that it is already in the queue.
    "CREATE TABLE IF NOT EXISTS intake (name TEXT NOT NULL, identity TEXT NOT NULL, taken REAL NOT NULL,"
    " PRIMARY KEY (name, identity))",
};
// How long the intake remembers a taken file whose deletion may have been cut short.
constexpr double IntakeMemoryDays = 30;

// Qt keeps connections in one process-wide registry by name, so each queue needs a name of its
// own: the first gets DispenseQueue_1, the next DispenseQueue_2. Atomic, so two queues constructed
// at the same moment still get different numbers.
std::atomic<int> s_connections {0};

// The first key of the shop queue's session locks (the second is the entry's number): any
// constant of our own that no other lock of the shop uses.
constexpr int QueueLockClass = 0x4d51;

QString awayText(const QString &reason)
{
    return Translate(29200, QStringLiteral("The dispense queue is kept in the shop database, which does not answer: %1"))
        .arg(reason);
}

QString takenElsewhereText()
{
    return Translate(29201, QStringLiteral("Another station is dispensing this queue entry."));
}

QString lostText()
{
    return Translate(29800, QStringLiteral("While the shop database was away, another station took the queue entry this"
                                           " station was dispensing: it is no longer this station's."));
}

QString goneText()
{
    return Translate(29202, QStringLiteral("This queue entry was dispensed or removed by another station."));
}

// A null text would bind as NULL.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

double now()
{
    return FormulaDb::toOleDate(QDateTime::currentDateTime());
}
} // namespace

ZOR_DispenseQueue::ZOR_DispenseQueue()
    : m_connection(QStringLiteral("DispenseQueue_%1").arg(++s_connections))
{
}

// The inner block lets the QSqlDatabase handle go out of scope before removeDatabase(), since Qt
// warns about a connection that is removed while a handle to it is still alive. A queue that was
// never opened has no registered connection and returns early.
ZOR_DispenseQueue::~ZOR_DispenseQueue()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Returns false whatever the text, so that a bool method can record its reason and leave in one
// statement.
bool ZOR_DispenseQueue::fail(const QString &error)
{
    m_error = error;
    return false;
}

// Gives "entries" on the local store and "queue_entries" in the shop, and likewise for "intake".
// SQL cannot bind a table name as a value, so the result is pasted into the statement; pass only
// fixed names.
QString ZOR_DispenseQueue::table(const char *name) const
{
    return (shared() ? QStringLiteral("queue_") : QString()) + QLatin1String(name);
}

// Closing the connection is what makes the next ensureShop() go through open() and retakeHeld().
// m_heldNumber is deliberately left set, because it is how retakeHeld() knows which entry to
// claim. Callers must read the query's error text before this call, as they do by passing it as
// the argument.
bool ZOR_DispenseQueue::shopFailed(const QString &error)
{
    // The connection may be the one that broke, and its locks went with it; closed, the next
    // use connects anew.
    // The entry held stays this station's to take again when the server answers.
    QSqlDatabase::database(m_connection, false).close();
    ShopStatus::instance().reportAway(error);
    return fail(awayText(error));
}

// True means the connection can be used, not that the held entry is still held: retakeHeld() also
// returns true after losing it. A caller that relies on the hold must compare the entry's number
// with m_heldNumber afterwards, as dispensedInShop() does. On the local store there is nothing to
// check.
bool ZOR_DispenseQueue::ensureShop()
{
    if (!shared())
        return true;
    if (m_shop->database().isOpen()) {
        // One round trip is enough: with an entry held, the lock query proves both that the server
        // answers and that this session still owns the lock. With none held, a plain SELECT 1
        // does.
        if (m_heldNumber != 0 ? holdsLock() : answers())
            return true;
        // The connection went with the server's restart (and the lock with it): connect anew
        // and take the lock again, rather than tell the operator of an absence that is over.
        m_shop->database().close();
    }
    if (!m_shop->open())
        return fail(awayText(m_shop->lastError()));
    return m_heldNumber == 0 || retakeHeld();
}

bool ZOR_DispenseQueue::answers()
{
    QSqlQuery q(m_shop->database());
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

// PostgreSQL lists a two-key advisory lock with the first key in classid, the second in objid and
// objsubid = 2. For entry 7 the row sought is therefore classid 19793 (0x4d51), objid 7. Filtering
// on pg_backend_pid() makes another session's lock on the same entry not count.
bool ZOR_DispenseQueue::holdsLock()
{
    QSqlQuery q(m_shop->database());
    return q.exec(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"
                                 " AND classid = %1 AND objid = %2 AND objsubid = 2 AND granted")
                      .arg(QueueLockClass)
                      .arg(m_heldNumber))
           && q.next();
}

// Gives an SQL condition holding one placeholder, so each statement that includes it must bind
// this station's name at that place in its order. With a grace of 120 and a server started at
// 10:00:00, an entry another station took at 09:58 stays reserved until 10:02:00. One taken after
// 10:00:00 does not match, since its lock tells the truth by itself. A grace of 0 reserves
// nothing.
QString ZOR_DispenseQueue::heldThroughRestart() const
{
    // Taken by another station before the server last started, and that station's time to come
    // back has not run out: its lock is free only because the restart dropped it.
    return QStringLiteral("(taken_by <> '' AND taken_by <> ? AND taken_at < pg_postmaster_start_time()"
                          " AND clock_timestamp() < pg_postmaster_start_time() + make_interval(secs => %1))")
        .arg(m_restartGrace);
}

// Claims the entry again on a new connection. The lock alone is not proof: another station may
// have taken the entry and let it go, or finished it, in the meantime. So the row must also still
// carry this station's name; if not, the lock just granted is given back. A lost entry is reported
// through m_lostHold while the method still returns true, because the connection itself works. It
// returns false only when a query fails.
bool ZOR_DispenseQueue::retakeHeld()
{
    const qint64 number = m_heldNumber;
    QSqlQuery q(m_shop->database());
    if (!q.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(QueueLockClass).arg(number)) || !q.next())
        return shopFailed(q.lastError().text());
    bool ours = q.value(0).toBool();
    if (ours) {
        // Still marked as this station's: no one took it meanwhile.
        q.prepare(QStringLiteral("UPDATE queue_entries SET taken_at = clock_timestamp() WHERE number = ? AND taken_by = ?"
                                 " RETURNING 1"));
        q.addBindValue(number);
        q.addBindValue(notNull(m_shop->settings().station));
        if (!q.exec())
            return shopFailed(q.lastError().text());
        ours = q.next();
        if (!ours)
            q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(QueueLockClass).arg(number));
    }
    if (ours)
        return true;
    // The current entry is cleared only if it was the lost one, so that later cans are not counted
    // against an entry that now belongs to another station.
    m_heldNumber = 0;
    if (m_currentNumber == number)
        m_currentNumber = 0;
    for (QueueEntry &e : m_entries)
        if (e.number == number)
            e.takenElsewhere = true;
    m_lostHold = true;
    m_error = lostText();
    return true;
}

// The flag is cleared on reading, so the loss is reported a single time. The text is set again
// because another call may have overwritten m_error since the loss was noticed.
bool ZOR_DispenseQueue::takeLostHold()
{
    const bool lost = m_lostHold;
    m_lostHold = false;
    if (lost)
        m_error = lostText();
    return lost;
}

// Call only with the entry's advisory lock held. No row comes back either when the entry is gone
// or when it is reserved for another station after a restart; *marked is then false while the
// method returns true, and the caller must give up the lock. False means the query itself failed,
// and *marked is left as it was.
bool ZOR_DispenseQueue::markTaken(QSqlQuery &q, qint64 number, bool *marked)
{
    q.prepare(QStringLiteral("UPDATE queue_entries SET taken_by = ?, taken_at = clock_timestamp()"
                             " WHERE number = ? AND NOT %1 RETURNING 1")
                  .arg(heldThroughRestart()));
    // The station is bound twice: first as the new taken_by, then, after the number, for the
    // placeholder inside heldThroughRestart().
    q.addBindValue(notNull(m_shop->settings().station));
    q.addBindValue(number);
    q.addBindValue(notNull(m_shop->settings().station));
    if (!q.exec())
        return shopFailed(q.lastError().text());
    *marked = q.next();
    return true;
}

bool ZOR_DispenseQueue::openShop(const QString &folder, const ShopDbSettings &shop)
{
    const ShopCall call;
    m_folder = folder;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the queue folder ") + folder);
    // The local store's connection is closed and unregistered here because m_connection is about
    // to take the shop connection's name, after which nothing would refer to the old one.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_shop = std::make_unique<ShopDatabase>(shop, QStringLiteral("queue"));
    m_connection = m_shop->connectionName();
    // The new connection holds no lock. A number left over from before would make ensureShop() try
    // to claim an entry that this connection never took.
    m_heldNumber = 0;
    m_lostHold = false;
    return reload();
}

bool ZOR_DispenseQueue::open(const QString &folder)
{
    m_folder = folder;
    // Coming back from the shop, m_connection still names the shop's connection, so a new name is
    // drawn to keep the SQLite store from being opened under it.
    if (shared()) {
        m_shop->drop();
        m_shop.reset();
        m_connection = QStringLiteral("DispenseQueue_%1").arg(++s_connections);
    }
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the queue folder ") + folder);
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.close();
    db.setDatabaseName(QDir(folder).filePath(QStringLiteral("Queue.db")));
    // Connect options take effect when the connection opens, so this has to precede open(). A
    // writer then waits up to 3000 ms for another process's write lock before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    // SQLite cannot change into or out of WAL mode inside a transaction, so this comes before the
    // schema step. The result is not checked, since the store also works in its former journal
    // mode.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return fail(q.lastError().text());
    const int version = q.value(0).toInt();
    // Checked before anything is written to the tables, so a store from a newer program keeps its
    // schema. The version number is raised in the same transaction as the tables, so a failure
    // halfway leaves the old number and the next open() runs the step again.
    if (version > SchemaVersion)
        return fail(QStringLiteral("The queue was written by a newer program (version %1)").arg(version));
    if (version < SchemaVersion) {
        db.transaction();
        for (const char *statement : kSchema)
            if (!q.exec(QString::fromLatin1(statement))) {
                const QString error = q.lastError().text();
                db.rollback();
                return fail(error);
            }
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !db.commit()) {
            db.rollback();
            return fail(db.lastError().text());
        }
    }
    return reload();
}

QueueEntry ZOR_DispenseQueue::entry(int position) const
{
    if (position < 1 || position > m_entries.size())
        return {};
    return m_entries.at(position - 1);
}

int ZOR_DispenseQueue::currentPosition() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).number == m_currentNumber)
            return i + 1;
    return 0;
}

// An out-of-range position gives the empty entry, whose number 0 means no current entry. No lock
// is taken here: in the shop's queue, cans are counted only for an entry held through take() or
// takeNext().
void ZOR_DispenseQueue::setCurrentPosition(int position)
{
    m_currentNumber = entry(position).number;
}

QByteArray ZOR_DispenseQueue::fileData(qint64 number) const
{
    const ShopCall call(shared());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT file_data FROM %1 WHERE number = ?").arg(table("entries")));
    q.addBindValue(number);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toByteArray();
}

// The rows go into a separate list that replaces m_entries only after the query has succeeded, so
// a failed read leaves the former list on show. The current entry is kept by number rather than
// position, so it survives a changed order; if its row is gone, currentPosition() gives 0.
bool ZOR_DispenseQueue::reload()
{
    const ShopCall call(shared());
    if (!ensureShop())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return fail(QStringLiteral("The queue is not open"));
    QSqlQuery q(db);
    // In the shop's queue, an entry another connection holds the lock of is being dispensed.
    // pg_locks lists the locks of every database of the server: only this database's count
    // (a server may keep several shops, and the locks' keys are only unique within one).
    const QString takenColumn = shared() ? QStringLiteral(", EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory'"
                                                          " AND l.database = (SELECT oid FROM pg_database"
                                                          " WHERE datname = current_database())"
                                                          " AND l.classid = %1 AND l.objid = e.number AND l.objsubid = 2"
                                                          " AND l.granted AND l.pid <> pg_backend_pid()) OR %2")
                                               .arg(QueueLockClass)
                                               .arg(heldThroughRestart())
                                         : QString();
    q.prepare(QStringLiteral("SELECT number, kind, name, priority, cans, dosed_cans, comment, created, expiry,"
                             " formula_id, can_id, selections, file_name, id_value%1 FROM %2 e")
                  .arg(takenColumn, table("entries")));
    // The placeholder comes from heldThroughRestart() in the extra column, which is there only for
    // the shop. For the same reason value(14) is read only behind the shared() test.
    if (shared())
        q.addBindValue(notNull(m_shop->settings().station));
    if (!q.exec())
        return shared() ? shopFailed(q.lastError().text()) : fail(q.lastError().text());
    QList<QueueEntry> entries;
    while (q.next()) {
        QueueEntry e;
        e.number = q.value(0).toLongLong();
        e.kind = q.value(1).toInt();
        e.name = q.value(2).toString();
        e.priority = q.value(3).toInt();
        e.cans = q.value(4).toInt();
        e.dosedCans = q.value(5).toInt();
        e.comment = q.value(6).toString();
        e.created = q.value(7).toDouble();
        e.expiry = q.value(8).toDouble();
        e.formulaId = q.value(9).toLongLong();
        e.canId = q.value(10).toInt();
        // Text that is not a JSON array parses to an empty one, so a damaged selections column
        // gives an entry without selections rather than a failed reload.
        const QJsonArray selections = QJsonDocument::fromJson(q.value(11).toByteArray()).array();
        for (const QJsonValue &v : selections)
            e.selections.append({v.toObject().value(QStringLiteral("id")).toString(),
                                 v.toObject().value(QStringLiteral("name")).toString()});
        e.fileName = q.value(12).toString();
        e.idValue = q.value(13).toLongLong();
        e.takenElsewhere = shared() && q.value(14).toBool();
        entries.append(e);
    }
    m_entries = entries;
    sortEntries();
    // Reloading normally clears the last error. A lost hold that takeLostHold() has not yet
    // reported keeps its text, or a routine refresh would hide it from the operator.
    if (m_lostHold)
        m_error = lostText();
    else
        m_error.clear();
    return true;
}

// Priority 5 number 9, priority 0 number 3 and priority 0 number 7 come out in that order.
// takeNext() sorts by the same rule in its SQL; change both together, or the entry taken would not
// be the first free one shown.
void ZOR_DispenseQueue::sortEntries()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const QueueEntry &a, const QueueEntry &b) {
        return a.priority != b.priority ? a.priority > b.priority : a.number < b.number;
    });
}

// AUTOINCREMENT keeps its last number in sqlite_sequence, and deleting that row makes the next
// entry number 1 again. VACUUM cannot run inside a transaction, so do not call this between
// beginBatch() and endBatch().
bool ZOR_DispenseQueue::compact()
{
    const ShopCall call(shared());
    // The server keeps its own tables tidy, and an empty shop queue may fill again at once.
    if (shared())
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // An empty queue starts numbering again; a queue with entries keeps their numbers.
    if (m_entries.isEmpty())
        q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'entries'"));
    return q.exec(QStringLiteral("VACUUM")) || fail(q.lastError().text());
}

bool ZOR_DispenseQueue::remove(int position)
{
    const ShopCall call(shared());
    if (position < 1 || position > m_entries.size())
        return fail(QStringLiteral("No queue entry at position %1").arg(position));
    // lockEntry() is skipped for the held entry because PostgreSQL counts repeated grants of a
    // session lock: a second one would need a second unlock. When lockEntry() succeeds it leaves
    // the list's order alone, so the position is still valid for removeAt() below.
    const qint64 number = m_entries.at(position - 1).number;
    // An entry another station is dispensing is not taken from under it.
    if (shared() && number != m_heldNumber && !lockEntry(number))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE number = ?").arg(table("entries")));
    q.addBindValue(number);
    if (!q.exec())
        return shared() ? shopFailed(q.lastError().text()) : fail(q.lastError().text());
    if (shared())
        unlockEntry(number);
    m_entries.removeAt(position - 1);
    return true;
}

// On success this connection holds the lock and the row names this station, but m_heldNumber is
// unchanged; the caller either records the number or unlocks. On refusal no lock is kept, and the
// list is corrected: the entry is flagged as taken elsewhere, or dropped if its row no longer
// exists.
bool ZOR_DispenseQueue::lockEntry(qint64 number)
{
    if (!ensureShop())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(QueueLockClass).arg(number)) || !q.next())
        return shopFailed(q.lastError().text());
    if (!q.value(0).toBool()) {
        for (QueueEntry &e : m_entries)
            if (e.number == number)
                e.takenElsewhere = true;
        return fail(takenElsewhereText());
    }
    // The station that held it may have finished it just before letting go, or may still be
    // dosing it through a restart of the server: only a look after the lock is granted tells.
    bool marked = false;
    if (!markTaken(q, number, &marked))
        return false;
    if (marked)
        return true;
    // markTaken() returned no row, which has two possible causes. If the row still exists, it is
    // reserved for another station after a restart; if not, it was dispensed or removed.
    q.prepare(QStringLiteral("SELECT 1 FROM queue_entries WHERE number = ?"));
    q.addBindValue(number);
    if (!q.exec())
        return shopFailed(q.lastError().text());
    const bool there = q.next();
    unlockEntry(number);
    if (there) {
        for (QueueEntry &e : m_entries)
            if (e.number == number)
                e.takenElsewhere = true;
        return fail(takenElsewhereText());
    }
    m_entries.removeIf([number](const QueueEntry &e) { return e.number == number; });
    return fail(goneText());
}

// The station's name is cleared while the lock is still held, so the next station to be granted it
// finds an unmarked row. Matching on taken_by leaves another station's mark alone. It may be
// called with 0, or for a row already deleted, where the update simply matches nothing.
void ZOR_DispenseQueue::unlockEntry(qint64 number)
{
    if (number == 0)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // A failure here means the connection is gone, and the lock with it.
    q.prepare(QStringLiteral("UPDATE queue_entries SET taken_by = '' WHERE number = ? AND taken_by = ?"));
    q.addBindValue(number);
    q.addBindValue(notNull(m_shop->settings().station));
    q.exec();
    q.exec(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(QueueLockClass).arg(number));
    if (number == m_heldNumber)
        m_heldNumber = 0;
}

bool ZOR_DispenseQueue::take(int position)
{
    const ShopCall call(shared());
    const QueueEntry e = entry(position);
    if (e.number == 0)
        return fail(QStringLiteral("No queue entry at position %1").arg(position));
    if (shared() && e.number != m_heldNumber) {
        if (!lockEntry(e.number))
            return false;
        // The former entry is let go only after the new one is secured, so a refused take() leaves
        // the station with what it had.
        unlockEntry(m_heldNumber);
        m_heldNumber = e.number;
    }
    m_currentNumber = e.number;
    return true;
}

// The local queue has no locks, so its first entry becomes current and its position is 1. In the
// shop the entry already held is excluded from the search, since its lock would be granted again
// to the same session; calling this with an entry held therefore moves on to another one. If none
// is free, the held entry stays held.
int ZOR_DispenseQueue::takeNext()
{
    const ShopCall call(shared());
    if (!shared()) {
        if (m_entries.isEmpty())
            return 0;
        m_currentNumber = m_entries.first().number;
        return 1;
    }
    if (!ensureShop())
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The lock is tried row by row in the order shown and the first one granted ends the scan,
    // so that no entry is locked without being taken.
    const QString next = QStringLiteral("WITH c AS MATERIALIZED (SELECT number FROM queue_entries WHERE number <> ?"
                                        " AND NOT %2 ORDER BY priority DESC, number)"
                                        " SELECT number FROM c WHERE pg_try_advisory_lock(%1, number) LIMIT 1")
                             .arg(QueueLockClass)
                             .arg(heldThroughRestart());
    for (;;) {
        q.prepare(next);
        q.addBindValue(m_heldNumber);
        q.addBindValue(notNull(m_shop->settings().station));
        if (!q.exec()) {
            shopFailed(q.lastError().text());
            return 0;
        }
        if (!q.next()) {
            fail(QStringLiteral("No queue entry is free"));
            return 0;
        }
        const qint64 number = q.value(0).toLongLong();
        bool marked = false;
        if (!markTaken(q, number, &marked))
            return 0;
        if (!marked) {
            // Finished by its station between the scan and the lock.
            unlockEntry(number);
            continue;
        }
        unlockEntry(m_heldNumber);
        m_heldNumber = number;
        m_currentNumber = number;
        // The entry may have been added by another station since the last read, in which case the
        // list does not know it yet and has no position to return.
        if (currentPosition() == 0)
            reload();
        return currentPosition();
    }
}

void ZOR_DispenseQueue::release()
{
    const ShopCall call(shared());
    if (shared())
        unlockEntry(m_heldNumber);
    m_currentNumber = 0;
}

// Stores the entry and then adds it to the list, filling in e.number from the store. cans is
// raised to at least 1 in both places and dosed_cans starts at 0, whatever e.dosedCans says. Both
// statements share one binding order, with the shop's station column last, so a new column must be
// placed alike in both.
bool ZOR_DispenseQueue::insert(QueueEntry &e, const QByteArray &fileData)
{
    const ShopCall call(shared());
    QJsonArray selections;
    for (const QueueEntry::Selection &s : e.selections)
        selections.append(QJsonObject {{QStringLiteral("id"), s.id}, {QStringLiteral("name"), s.name}});
    if (!ensureShop())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (shared())
        q.prepare(QStringLiteral("INSERT INTO queue_entries (kind, name, priority, cans, dosed_cans, comment, created,"
                                 " expiry, formula_id, can_id, selections, file_name, file_data, id_value, station)"
                                 " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING number"));
    else
        q.prepare(QStringLiteral("INSERT INTO entries (kind, name, priority, cans, dosed_cans, comment, created, expiry,"
                                 " formula_id, can_id, selections, file_name, file_data, id_value)"
                                 " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(e.kind);
    q.addBindValue(notNull(e.name));
    q.addBindValue(e.priority);
    q.addBindValue(qMax(1, e.cans));
    q.addBindValue(notNull(e.comment));
    q.addBindValue(e.created);
    q.addBindValue(e.expiry);
    q.addBindValue(e.formulaId);
    q.addBindValue(e.canId);
    q.addBindValue(QString::fromUtf8(QJsonDocument(selections).toJson(QJsonDocument::Compact)));
    q.addBindValue(notNull(e.fileName));
    q.addBindValue(fileData);
    q.addBindValue(e.idValue);
    if (shared())
        q.addBindValue(notNull(m_shop->settings().station));
    if (!q.exec())
        return shared() ? shopFailed(q.lastError().text()) : fail(q.lastError().text());
    // PostgreSQL hands the new number back as a result row through RETURNING, while SQLite gives
    // it as the last inserted row id.
    e.number = shared() ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
    e.cans = qMax(1, e.cans);
    m_entries.append(e);
    sortEntries();
    return true;
}

bool ZOR_DispenseQueue::add(const Formula &formula)
{
    QueueEntry e;
    e.name = formula.title();
    e.cans = qMax(1, formula.numberOfCans());
    e.created = now();
    e.idValue = formula.idValue();
    // Id 0 marks a formula that cannot be found again by id, so its whole text is stored instead.
    // Otherwise the ids are kept, and for a standard formula also the selections leading to it.
    if (formula.id() == 0) {
        e.kind = QueueEntry::External;
        e.fileName = QStringLiteral("Formula.txt");
        return insert(e, ZOR_ExtFormula::standardText(formula));
    }
    e.kind = formula.isCustom() ? QueueEntry::Custom : QueueEntry::Standard;
    e.formulaId = formula.id();
    e.canId = formula.inCan().hasCan() ? formula.inCan().can().id : 0;
    if (e.kind == QueueEntry::Standard)
        for (const FormulaDb::SelectionEntry &s : formula.selections())
            e.selections.append({QString::number(s.id), s.text()});
    return insert(e, {});
}

bool ZOR_DispenseQueue::addExternal(const QString &fileName, const QString &folder, bool flag, const Formula &formula)
{
    QueueEntry e;
    e.kind = QueueEntry::External;
    // Any path in the name is dropped, so the file is looked for directly in the given folder.
    e.fileName = QFileInfo(fileName).fileName();
    e.name = formula.title().isEmpty() ? e.fileName : formula.title();
    e.cans = qMax(1, formula.numberOfCans());
    e.created = now();
    QByteArray text;
    QFile file(QDir(folder).filePath(e.fileName));
    // flag: keep the other program's own text, which the window reads again when dispensing.
    if (flag && file.size() <= MaxFileSize && file.open(QIODevice::ReadOnly))
        text = file.readAll();
    // Covers a cleared flag as well as a file that is missing, unreadable, empty or over
    // MaxFileSize (262144 bytes): the text is then written from the parsed formula.
    if (text.isEmpty())
        text = ZOR_ExtFormula::standardText(formula);
    return insert(e, text);
}

// Joins content hash, size, modification time in nanoseconds and inode. A time of 5 s and 7 ns
// becomes 5000000007. The hash alone would treat a formula sent again on purpose as the old file;
// with the time and inode, a newly written file of the same content normally counts as new.
QString ZOR_DispenseQueue::fileIdentity(const QString &fullName, const QByteArray &bytes)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fullName).constData(), &st) != 0)
        return {};
    const qint64 modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()))
        .arg(qint64(st.st_size))
        .arg(modifiedNs)
        .arg(qint64(st.st_ino));
}

bool ZOR_DispenseQueue::importFile(const QString &fullName)
{
    const Import result = importDropped(fullName);
    return result == Import::Added || result == Import::AlreadyTaken;
}

// Checks run from cheap to costly: file type and size, then the content, then the intake table,
// and last m_check and the insert. The file is only read here, never deleted. Refused concerns the
// file itself, StoreFailed the store, so only the latter is worth another try with the same file.
ZOR_DispenseQueue::Import ZOR_DispenseQueue::importDropped(const QString &fullName)
{
    const ShopCall call(shared());
    const auto refused = [this](const QString &error) {
        fail(error);
        return Import::Refused;
    };
    const auto storeFailed = [this](const QSqlQuery &query) {
        if (shared())
            shopFailed(query.lastError().text());
        else
            fail(query.lastError().text());
        return Import::StoreFailed;
    };
    const QFileInfo info(fullName);
    // isFile() follows links, so a link to a regular file would pass it; the second test turns
    // links away.
    if (!info.isFile() || info.isSymLink())
        return refused(QStringLiteral("Not a file: ") + fullName);
    if (info.size() > MaxFileSize)
        return refused(QStringLiteral("Too large for a formula: ") + fullName);
    QFile file(fullName);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    const QByteArray bytes = file.read(MaxFileSize + 1);
    const QString identity = fileIdentity(fullName, bytes);
    if (!ensureShop())
        return Import::StoreFailed;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE name = ? AND identity = ?").arg(table("intake")));
    q.addBindValue(info.fileName());
    q.addBindValue(identity);
    if (!q.exec())
        return storeFailed(q);
    if (q.next())
        return Import::AlreadyTaken;
    QueueEntry e;
    e.kind = QueueEntry::External;
    e.fileName = info.fileName();
    e.name = e.fileName;
    e.created = now();
    if (m_check) {
        QString name, error;
        int cans = 1;
        if (!m_check(bytes, &name, &cans, &error))
            return refused(error);
        if (!name.isEmpty())
            e.name = name;
        e.cans = cans;
    }
    if (!insert(e, bytes))
        return Import::StoreFailed;
    // The entry and its intake row are two statements. They are committed together only between
    // beginBatch() and endBatch(); outside a batch each one commits by itself.
    q.prepare(QStringLiteral("INSERT INTO %1 (name, identity, taken) VALUES (?, ?, ?)"
                             " ON CONFLICT (name, identity) DO UPDATE SET taken = excluded.taken")
                  .arg(table("intake")));
    q.addBindValue(info.fileName());
    q.addBindValue(identity);
    q.addBindValue(e.created);
    if (!q.exec())
        return storeFailed(q);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE taken < ?").arg(table("intake")));
    // Dates here count days, so the 30 is subtracted directly: at 45000.5, rows taken before
    // 44970.5 go. The result is not examined, because the file is already queued by now and old
    // rows can go at a later import.
    q.addBindValue(e.created - IntakeMemoryDays);
    q.exec();
    return Import::Added;
}

// The connection is checked first, since a transaction lives and dies with its connection and must
// begin on one that answers.
bool ZOR_DispenseQueue::beginBatch()
{
    const ShopCall call(shared());
    return ensureShop() && QSqlDatabase::database(m_connection, false).transaction();
}

// insert() adds to the list at once, even inside a batch, so after the rollback the list is read
// again to drop entries the store no longer has.
void ZOR_DispenseQueue::rollbackBatch()
{
    {
        const ShopCall call(shared());
        QSqlDatabase::database(m_connection, false).rollback();
    }
    reload();
}

bool ZOR_DispenseQueue::endBatch()
{
    QString error;
    {
        const ShopCall call(shared());
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.commit())
            return true;
        // The error text is taken before rollback() and reload(), both of which can replace or
        // clear the last error; fail() puts it back at the end.
        error = call.failureText(db.lastError().text());
        db.rollback();
    }
    // The entries added in memory were never stored: show what the store holds.
    reload();
    return fail(error.isEmpty() ? QStringLiteral("The queue could not be written") : error);
}

// Does nothing without a current entry or for a count of 0 or less. Locally, an entry of 3 cans
// with 2 done gets 1 more, reaches 3 and is removed; with only 1 done it would stay, with
// dosed_cans stored as 2.
void ZOR_DispenseQueue::dispensed(int cans)
{
    const ShopCall call(shared());
    const int position = currentPosition();
    if (position == 0 || cans <= 0)
        return;
    if (shared()) {
        dispensedInShop(position, cans);
        return;
    }
    QueueEntry &e = m_entries[position - 1];
    e.dosedCans += cans;
    if (e.dosedCans >= e.cans) {
        // remove() takes the element out of m_entries, so the reference e must not be used after
        // this call.
        remove(position);
        m_currentNumber = 0;
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE entries SET dosed_cans = ? WHERE number = ?"));
    q.addBindValue(e.dosedCans);
    q.addBindValue(e.number);
    if (!q.exec())
        fail(q.lastError().text());
}

void ZOR_DispenseQueue::dispensedInShop(int position, int cans)
{
    const ShopCall call(shared());
    const qint64 number = m_entries.at(position - 1).number;
    if (!ensureShop())
        return;
    // Another station took it while this one's lock was lost: its cans are that station's to count.
    if (number != m_heldNumber) {
        fail(lostText());
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Counted on the server: the row is the truth, whatever this station read before.
    q.prepare(QStringLiteral("UPDATE queue_entries SET dosed_cans = dosed_cans + ? WHERE number = ?"
                             " RETURNING dosed_cans, cans"));
    q.addBindValue(cans);
    q.addBindValue(number);
    if (!q.exec()) {
        shopFailed(q.lastError().text());
        return;
    }
    const bool there = q.next();
    // A missing row counts as done, since there is nothing left to dispense; only the list and the
    // lock then need tidying. With 2 of 5 cans stored, a call with 3 returns 5 and 5, and the row
    // is deleted.
    const bool done = !there || q.value(0).toInt() >= q.value(1).toInt();
    if (there && !done) {
        m_entries[position - 1].dosedCans = q.value(0).toInt();
        return;
    }
    if (there) {
        q.prepare(QStringLiteral("DELETE FROM queue_entries WHERE number = ?"));
        q.addBindValue(number);
        if (!q.exec()) {
            shopFailed(q.lastError().text());
            return;
        }
    }
    // Deleted before the lock goes, so that the next station to take it finds it gone.
    unlockEntry(number);
    // The position is still right here: ensureShop() and unlockEntry() may change flags and the
    // held number, but they do not reorder or shorten the list.
    m_entries.removeAt(position - 1);
    m_currentNumber = 0;
}
