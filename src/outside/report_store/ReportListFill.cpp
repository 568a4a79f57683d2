#include "outside/report_store/ReportListFill.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace {

// The list's columns in the dispense table's names, so that a listing reads either table
// with the same words.
#define LIST_COLUMNS "day, time, id, title, job_number, customer, operator, level, is_custom, manual, cans, station"
#define NEW_ROW                                                                                                     \
    "NEW.day, NEW.time, NEW.id, NEW.title, NEW.job_number, NEW.customer, NEW.operator, NEW.level, NEW.is_custom,"   \
    " NEW.manual, NEW.cans, NEW.station"
#define OLD_KEY "day = OLD.day AND time = OLD.time AND id = OLD.id"
// The cc one can of a dispense holds (base and colorants), read from its stored formula as
// the statistics read it (Formula::canQuantitiesFromBytes): the lines added in their order, 0
// for what is not a formula of a known form. Written so that no bytes can make it fail: it
// runs in the triggers of every save.
#define TEXT_OF(x) "CAST(" x " AS TEXT)"
#define NUMBER_AT(json, path)                                                                                      \
    "(CASE json_type(" json ", '" path "') WHEN 'integer' THEN json_extract(" json ", '" path "')"                 \
    " WHEN 'real' THEN json_extract(" json ", '" path "') ELSE 0 END)"
#define CAN_CC(x)                                                                                                  \
    "(CASE WHEN json_valid(" TEXT_OF(x) ") THEN (CASE WHEN json_type(" TEXT_OF(x) ") = 'object'"                  \
    " AND json_type(" TEXT_OF(x) ", '$.format') IN ('integer', 'real')"                                            \
    " AND json_extract(" TEXT_OF(x) ", '$.format') = 1"                                                             \
    " THEN " NUMBER_AT(TEXT_OF(x), "$.baseQuantityCc") " + (SELECT total(CASE WHEN type = 'object' THEN "           \
    NUMBER_AT("value", "$.cc") " ELSE 0 END) FROM json_each(" TEXT_OF(x) ", '$.lines')"                            \
    " WHERE json_type(" TEXT_OF(x) ", '$.lines') = 'array') ELSE 0 END) ELSE 0 END)"

// IF NOT EXISTS throughout: two programs opening the same older store at once both prepare it.
const char *const kStatements[] = {
    "CREATE TABLE IF NOT EXISTS dispense_list (day INTEGER NOT NULL, time REAL NOT NULL, id INTEGER NOT NULL,"
    " title TEXT NOT NULL, job_number TEXT NOT NULL COLLATE NOCASE, customer TEXT NOT NULL COLLATE NOCASE,"
    " operator TEXT NOT NULL, level TEXT NOT NULL, is_custom INTEGER NOT NULL, manual INTEGER NOT NULL,"
    " cans INTEGER NOT NULL, station TEXT NOT NULL, can_cc REAL NOT NULL DEFAULT 0,"
    " PRIMARY KEY (day, time, id)) WITHOUT ROWID",
    // The report window's station box asks for the stations of a history of millions.
    "CREATE INDEX IF NOT EXISTS dispense_list_by_station ON dispense_list (station)",
    "CREATE TABLE IF NOT EXISTS dispense_list_fill (id INTEGER PRIMARY KEY CHECK (id = 1), below INTEGER NOT NULL)",
    // The dispenses from the next id on are listed by the triggers; an empty store has
    // nothing older to fill.
    "INSERT OR IGNORE INTO dispense_list_fill (id, below)"
    " SELECT 1, CASE WHEN MAX(id) IS NULL THEN 0 ELSE MAX(id) + 1 END FROM dispenses",
    // How many dispenses the list holds on each day: a month's count is the sum of a few rows
    // instead of a count of tens of thousands. Counted from the list table itself (set from it
    // here, then kept by its own triggers), so the fill and every writer keep it right.
    "CREATE TABLE IF NOT EXISTS dispense_days (day INTEGER PRIMARY KEY, dispenses INTEGER NOT NULL)",
    "DELETE FROM dispense_days",
    "INSERT INTO dispense_days (day, dispenses) SELECT day, COUNT(*) FROM dispense_list WHERE 1 GROUP BY day",
    "CREATE TRIGGER IF NOT EXISTS dispense_days_insert AFTER INSERT ON dispense_list BEGIN"
    " INSERT INTO dispense_days (day, dispenses) VALUES (NEW.day, 1)"
    " ON CONFLICT (day) DO UPDATE SET dispenses = dispenses + 1; END",
    "CREATE TRIGGER IF NOT EXISTS dispense_days_delete AFTER DELETE ON dispense_list BEGIN"
    " UPDATE dispense_days SET dispenses = dispenses - 1 WHERE day = OLD.day; END",
    "CREATE TRIGGER IF NOT EXISTS dispense_days_update AFTER UPDATE OF day ON dispense_list"
    " WHEN OLD.day <> NEW.day BEGIN"
    " UPDATE dispense_days SET dispenses = dispenses - 1 WHERE day = OLD.day;"
    " INSERT INTO dispense_days (day, dispenses) VALUES (NEW.day, 1)"
    " ON CONFLICT (day) DO UPDATE SET dispenses = dispenses + 1; END",
    // OR REPLACE: a row the fill copied a moment before is the same row.
    "CREATE TRIGGER IF NOT EXISTS dispense_list_insert AFTER INSERT ON dispenses BEGIN"
    " INSERT OR REPLACE INTO dispense_list (" LIST_COLUMNS ", can_cc) VALUES (" NEW_ROW ", " CAN_CC("NEW.formula") "); END",
    "CREATE TRIGGER IF NOT EXISTS dispense_list_update AFTER UPDATE ON dispenses BEGIN"
    " DELETE FROM dispense_list WHERE " OLD_KEY ";"
    " INSERT OR REPLACE INTO dispense_list (" LIST_COLUMNS ", can_cc) VALUES (" NEW_ROW ", " CAN_CC("NEW.formula") "); END",
    "CREATE TRIGGER IF NOT EXISTS dispense_list_delete AFTER DELETE ON dispenses BEGIN"
    " DELETE FROM dispense_list WHERE " OLD_KEY "; END",
};

bool failed(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// The fill's position; -1 when the store has no fill row (or it could not be read).
qint64 below(QSqlQuery &q)
{
    if (!q.exec(QStringLiteral("SELECT below FROM dispense_list_fill WHERE id = 1")) || !q.next())
        return -1;
    const qint64 value = q.value(0).toLongLong();
    q.finish();
    return value;
}

constexpr int BackgroundChunk = 2000;
constexpr int BusyRetries = 20;

struct Worker
{
    std::thread thread;
};

QMutex g_mutex;
QHash<QString, std::shared_ptr<Worker>> g_workers;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_enabled{true};
QAtomicInt g_workerNumber;

void fillInBackground(const QString &file)
{
    const QString name = QStringLiteral("mixora_report_list_fill_%1").arg(g_workerNumber.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (db.open()) {
            QSqlQuery q(db);
            // What this connection writes is derived: a power cut may cost the last chunks,
            // which the fill row then lists again.
            q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            q.exec(QStringLiteral("PRAGMA cache_size=-16000"));
            q.finish();
            bool complete = false;
            int busy = 0;
            QString error;
            while (!g_stop.load() && !complete) {
                if (!ReportListFill::fillChunk(db, BackgroundChunk, &complete, &error)) {
                    // A long dose transaction or a backup holds the file: try again a little
                    // later; whatever stays refused waits for the next open.
                    if (++busy > BusyRetries)
                        break;
                } else {
                    busy = 0;
                }
                // A moment between chunks in which a waiting save finds the file free.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Stops the workers when the program ends, before the libraries they use go away.
struct WorkersAtExit
{
    ~WorkersAtExit() { ReportListFill::stopWorkers(); }
} g_atExit;

} // namespace

bool ReportListFill::prepare(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    // A list table of the earlier shape (before each can's cc) is made again and filled anew.
    if (!q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name = 'dispense_list'),"
                               " (SELECT COUNT(*) FROM pragma_table_info('dispense_list') WHERE name = 'can_cc')"))
        || !q.next())
        return failed(q, error);
    if (q.value(0).toInt() > 0 && q.value(1).toInt() == 0) {
        q.finish();
        for (const char *statement : {"DROP TRIGGER IF EXISTS dispense_list_insert", "DROP TRIGGER IF EXISTS dispense_list_update",
                                      "DROP TRIGGER IF EXISTS dispense_list_delete", "DROP TABLE dispense_list",
                                      "DROP TABLE IF EXISTS dispense_list_fill"})
            if (!q.exec(QString::fromLatin1(statement)))
                return failed(q, error);
    }
    q.finish();
    for (const char *statement : kStatements)
        if (!q.exec(QString::fromLatin1(statement)))
            return failed(q, error);
    return true;
}

bool ReportListFill::isComplete(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return below(q) == 0;
}

bool ReportListFill::fillChunk(const QSqlDatabase &db, int rows, bool *complete, QString *error)
{
    *complete = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const qint64 from = below(q);
    if (from < 0)
        return failed(q, error);
    if (from == 0) {
        *complete = true;
        return true;
    }
    // The chunk's lowest id and a first read of its rows, without holding the write lock: the
    // dispense rows are large, and reading them is the slow part of the chunk.
    q.prepare(QStringLiteral("SELECT id FROM dispenses WHERE id < ? ORDER BY id DESC LIMIT 1 OFFSET ?"));
    q.addBindValue(from);
    q.addBindValue(qMax(rows, 1) - 1);
    if (!q.exec())
        return failed(q, error);
    const bool last = !q.next();
    const qint64 low = last ? 0 : q.value(0).toLongLong();
    q.finish();
    q.prepare(QStringLiteral("SELECT MAX(length(station)) FROM dispenses WHERE id >= ? AND id < ?"));
    q.addBindValue(low);
    q.addBindValue(from);
    if (!q.exec())
        return failed(q, error);
    q.finish();

    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(q, error);
    const auto rollback = [&] {
        const QString text = q.lastError().text();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (error)
            *error = text;
        return false;
    };
    // Another worker (another program on the same file) may have moved on meanwhile.
    if (below(q) != from) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return true;
    }
    // OR IGNORE: a dispense changed meanwhile is listed by its trigger already.
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO dispense_list (" LIST_COLUMNS ", can_cc) SELECT " LIST_COLUMNS
                             ", " CAN_CC("formula")
                             " FROM dispenses WHERE id >= ? AND id < ?"));
    q.addBindValue(last ? std::numeric_limits<qint64>::min() : low);
    q.addBindValue(from);
    if (!q.exec())
        return rollback();
    q.prepare(QStringLiteral("UPDATE dispense_list_fill SET below = ? WHERE id = 1"));
    q.addBindValue(last ? 0 : low);
    if (!q.exec())
        return rollback();
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollback();
    *complete = last;
    return true;
}

void ReportListFill::startInBackground(const QString &file)
{
    if (!g_enabled.load())
        return;
    QMutexLocker lock(&g_mutex);
    g_stop.store(false);
    if (g_workers.contains(file))
        return;
    // Stopped while the application still stands (the static one below is the last resort).
    static const bool atQuit = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&ReportListFill::stopWorkers);
        return true;
    }();
    Q_UNUSED(atQuit);
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([file, worker] {
        fillInBackground(file);
        // A worker still listed takes itself out and lets its thread go; one that waitForWorkers
        // took out already is being joined there, and must not be let go under it.
        QMutexLocker end(&g_mutex);
        if (g_workers.value(file) == worker) {
            g_workers.remove(file);
            worker->thread.detach();
        }
    });
    g_workers.insert(file, worker);
}

void ReportListFill::setBackgroundEnabled(bool on)
{
    g_enabled.store(on);
}

void ReportListFill::waitForWorkers()
{
    for (;;) {
        std::shared_ptr<Worker> worker;
        {
            QMutexLocker lock(&g_mutex);
            if (g_workers.isEmpty())
                return;
            worker = g_workers.begin().value();
            // Taken out here: the worker finds itself gone and leaves the joining to us.
            g_workers.erase(g_workers.begin());
        }
        if (worker->thread.joinable())
            worker->thread.join();
    }
}

void ReportListFill::stopWorkers()
{
    g_stop.store(true);
    waitForWorkers();
}
