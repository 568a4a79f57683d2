/*
 * Keeps dispenses with their cans and colorant lines in a SQLite file of the station's folder or
 * on a shop server, and answers the list, count, export and usage queries on them. open() or
 * openShop() comes first: it settles which connection the other methods use, brings the station
 * file's schema up to date and delivers copies left over from earlier saves. save() passes a
 * dispense to insert(), and when that fails writes it as a JSON file that the next open tries
 * again. Readers choose between the full dispense table and the narrow list table by asking
 * listComplete(). Errors travel as a false, empty or negative result, with the reason left in
 * m_error, which const methods set too.
 */
#include "outside/report_store/ReportStore.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/report_store/ReportListFill.h"
#include "outside/report_store/ReportListRows.h"

#include "outside/shop_db/ShopDatabase.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace {

// The dispense columns every listing query starts with (id, title, job, customer, operator,
// level, date, time, custom, manual, cans), in that order.
ReportRecord recordAt(const QSqlQuery &q)
{
    // Station and formula are left unset: the queries that select them put them at different
    // columns (station is 12 in records() but 11 in listPage()), so each caller reads them itself.
    ReportRecord r;
    r.id = q.value(0).toLongLong();
    r.title = q.value(1).toString();
    r.jobNumber = q.value(2).toString();
    r.customer = q.value(3).toString();
    r.operatorName = q.value(4).toString();
    r.levelName = q.value(5).toString();
    r.date = q.value(6).toInt();
    r.time = q.value(7).toDouble();
    r.isCustom = q.value(8).toInt() != 0;
    r.manualFormula = q.value(9).toInt() != 0;
    r.numberOfCans = q.value(10).toInt();
    return r;
}

// A colorant line's twelve stored fields in their stored order, read from a query row or a
// pending copy's array starting at the given position.
template <typename At>
ReportLine lineAt(const At &at, int first)
{
    ReportLine l;
    l.can = at(first).toInt();
    l.line = at(first + 1).toInt();
    l.colorantId = at(first + 2).toInt();
    l.requiredCc = at(first + 3).toDouble();
    l.requiredGrams = at(first + 4).toDouble();
    l.dispensedCc = at(first + 5).toDouble();
    l.dispensedGrams = at(first + 6).toDouble();
    l.difference = at(first + 7).toDouble();
    l.differencePercent = at(first + 8).toDouble();
    l.byScale = at(first + 9).toBool();
    l.toDose = at(first + 10).toBool();
    l.leftUndosed = at(first + 11).toBool();
    return l;
}

// Qt keeps connection names per process, so each store takes a number of its own; two stores under
// one name would replace each other's connection.
QAtomicInt g_storeNumber;

// Both names are appended straight to m_folder, which therefore has to end with a separator.
const QString kFileName = QStringLiteral("Report.db");
const QString kPendingFolder = QStringLiteral("Pending");

// A new file gets its whole schema from here and skips the upgrade steps, so a changed column
// belongs both here and in a step for existing files. The column order of lines matters as well,
// because insert() fills that table without naming columns. The unique index on uid still admits
// many rows without one, since SQLite counts NULLs as distinct.
const char *const kSchema[] = {
    "CREATE TABLE dispenses (id INTEGER PRIMARY KEY, day INTEGER NOT NULL, time REAL NOT NULL,"
    " job_number TEXT NOT NULL DEFAULT '' COLLATE NOCASE, customer TEXT NOT NULL DEFAULT '' COLLATE NOCASE,"
    " operator TEXT NOT NULL DEFAULT '', level TEXT NOT NULL DEFAULT '', manual INTEGER NOT NULL DEFAULT 0,"
    " extra REAL NOT NULL DEFAULT 0, rules_number INTEGER NOT NULL DEFAULT 0, title TEXT NOT NULL DEFAULT '',"
    " is_custom INTEGER NOT NULL DEFAULT 0, cans INTEGER NOT NULL DEFAULT 0, formula BLOB NOT NULL, uid TEXT,"
    " station TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX dispenses_by_day ON dispenses (day, time)",
    "CREATE INDEX dispenses_by_job ON dispenses (job_number)",
    "CREATE TABLE lines (dispense_id INTEGER NOT NULL, can INTEGER NOT NULL, line INTEGER NOT NULL,"
    " colorant_id INTEGER NOT NULL, required_cc REAL NOT NULL, required_g REAL NOT NULL,"
    " dispensed_cc REAL NOT NULL, dispensed_g REAL NOT NULL, difference REAL NOT NULL,"
    " difference_pct REAL NOT NULL, by_scale INTEGER NOT NULL, to_dose INTEGER NOT NULL,"
    " left_undosed INTEGER NOT NULL, extra1 REAL NOT NULL DEFAULT 0, extra2 REAL NOT NULL DEFAULT 0,"
    " extra3 REAL NOT NULL DEFAULT 0, extra4 REAL NOT NULL DEFAULT 0,"
    " PRIMARY KEY (dispense_id, can, line)) WITHOUT ROWID",
    "CREATE TABLE reference (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE UNIQUE INDEX dispenses_by_uid ON dispenses (uid)",
};

// From version 1: each dispense carries its own identifier (older rows have none).
const char *const kToVersion2[] = {
    "ALTER TABLE dispenses ADD COLUMN uid TEXT",
    "CREATE UNIQUE INDEX dispenses_by_uid ON dispenses (uid)",
};

// From version 2: the station that made the dispense (older rows are this station's own).
const char *const kToVersion3[] = {
    "ALTER TABLE dispenses ADD COLUMN station TEXT NOT NULL DEFAULT ''",
};

// SQLite's primary result codes that say the file itself is not a usable database.
constexpr int SqliteCorrupt = 11;
// Together with the code above, this is what lets openOrRecover() set a file aside.
constexpr int SqliteNotADb = 26;
// Busy and locked mean that another connection holds the database, not that the file is bad.
// failSql() keeps them apart from damage so that a good file in use is not renamed away.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;

// SQLite stores a null QString as NULL; the text columns hold "" instead.
QString text(const QString &value)
{
    // A column default applies only when the column is left out of the INSERT; a bound NULL would
    // break the NOT NULL rule and refuse the whole dispense.
    return value.isNull() ? QStringLiteral("") : value;
}

// Writes what insert() needs to store the dispense later. The id is left out because the store
// gives it, and title, custom flag and can count because insert() takes them from the formula. The
// formula is binary, so it travels as Base64.
QJsonObject headerToJson(const ReportHeader &h)
{
    QJsonObject o;
    o[QStringLiteral("uid")] = h.uid;
    o[QStringLiteral("formula")] = QString::fromLatin1(h.formula.toBytes().toBase64());
    o[QStringLiteral("rulesNumber")] = h.rulesNumber;
    o[QStringLiteral("jobNumber")] = h.jobNumber;
    o[QStringLiteral("customer")] = h.customer;
    o[QStringLiteral("time")] = h.time;
    o[QStringLiteral("date")] = h.date;
    o[QStringLiteral("manual")] = h.manualFormula;
    o[QStringLiteral("operator")] = h.operatorName;
    o[QStringLiteral("level")] = h.levelName;
    o[QStringLiteral("extra")] = h.extra;
    o[QStringLiteral("station")] = h.station;
    QJsonArray cans;
    for (const ReportCan &can : h.cans) {
        QJsonArray lines;
        // A line is an array without names: the twelve fields in the order lineAt() reads them,
        // then the four extras. A field added or moved here has to change in headerFromJson() too.
        for (const ReportLine &l : can.lines)
            lines.append(QJsonArray{l.can, l.line, l.colorantId, l.requiredCc, l.requiredGrams, l.dispensedCc,
                                    l.dispensedGrams, l.difference, l.differencePercent, l.byScale, l.toDose,
                                    l.leftUndosed, l.extra[0], l.extra[1], l.extra[2], l.extra[3]});
        cans.append(QJsonObject{{QStringLiteral("number"), can.number}, {QStringLiteral("lines"), lines}});
    }
    o[QStringLiteral("cans")] = cans;
    return o;
}

// Turns a pending copy back into a header. Only an unreadable formula or a line of the wrong
// length fails it; another missing key gives an empty text, 0 or false. On failure h may be partly
// filled and should be dropped, as storePending() does.
bool headerFromJson(const QJsonObject &o, ReportHeader *h)
{
    bool ok = false;
    h->formula = Formula::fromBytes(QByteArray::fromBase64(o.value(QStringLiteral("formula")).toString().toLatin1()), &ok);
    if (!ok)
        return false;
    h->uid = o.value(QStringLiteral("uid")).toString();
    h->rulesNumber = o.value(QStringLiteral("rulesNumber")).toInt();
    h->jobNumber = o.value(QStringLiteral("jobNumber")).toString();
    h->customer = o.value(QStringLiteral("customer")).toString();
    h->time = o.value(QStringLiteral("time")).toDouble();
    h->date = o.value(QStringLiteral("date")).toInt();
    h->manualFormula = o.value(QStringLiteral("manual")).toBool();
    h->operatorName = o.value(QStringLiteral("operator")).toString();
    h->levelName = o.value(QStringLiteral("level")).toString();
    h->extra = o.value(QStringLiteral("extra")).toDouble();
    h->station = o.value(QStringLiteral("station")).toString();
    for (const QJsonValue &c : o.value(QStringLiteral("cans")).toArray()) {
        ReportCan can;
        can.number = c.toObject().value(QStringLiteral("number")).toInt();
        for (const QJsonValue &v : c.toObject().value(QStringLiteral("lines")).toArray()) {
            const QJsonArray a = v.toArray();
            // Twelve fields plus four extras make 16. Another length would shift values into the
            // wrong fields, so the whole copy is refused.
            if (a.size() != 16)
                return false;
            ReportLine l = lineAt([&a](int i) { return a[i]; }, 0);
            for (int i = 0; i < 4; ++i)
                l.extra[i] = a[12 + i].toDouble();
            can.lines.append(l);
        }
        h->cans.append(can);
    }
    return true;
}

// A write transaction that holds the write lock from its start. On the station's file another
// connection (the list's background fill, another program) may commit between a transaction's
// first read and its first write, and SQLite then refuses the write at once instead of waiting
// for the lock; taken first, the lock is waited for (the busy timeout) and the write goes in.
bool beginWrite(QSqlDatabase &db, QString *error)
{
    // The shop's driver starts its transaction in its own way; the early lock concerns SQLite's
    // file only.
    if (db.driverName() != QLatin1String("QSQLITE")) {
        if (db.transaction())
            return true;
        *error = db.lastError().text();
        return false;
    }
    // Qt's transaction() sends a plain BEGIN, which takes no lock until the first statement needs
    // one, so the statement is sent by hand. The driver's commit() and rollback() send plain SQL
    // too and end this transaction just the same.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    *error = q.lastError().text();
    return false;
}

// Prepares, binds in order and runs: the shape of every query of the listings.
bool runQuery(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    // The values have to stand in the order of the placeholders. Preparing again drops the earlier
    // bindings, which lets the paged walks use one query object for page after page.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

// With only one of the two known, that one stands alone without brackets: "Mixer" and "Admin" give
// "Mixer (Admin)", no name gives "Admin", and neither gives an empty text.
QString ReportRecord::operatorText() const
{
    if (levelName.isEmpty())
        return operatorName;
    if (operatorName.isEmpty())
        return levelName;
    return operatorName + QStringLiteral(" (") + levelName + QLatin1Char(')');
}

// Only the name is chosen here; the connection itself is made by open() or taken over in
// openShop().
ReportStore::ReportStore()
    : m_connection(QStringLiteral("mixora_report_%1").arg(g_storeNumber.fetchAndAddRelaxed(1)))
{
}

// Without this the connection would stay registered in Qt's process-wide list after the store is
// gone.
ReportStore::~ReportStore()
{
    close();
}

// Returns false so that a failing method can end with "return fail(...)". It is const, like the
// queries that report through it.
bool ReportStore::fail(const QString &text) const
{
    m_error = text;
    return false;
}

// For failures while opening: besides the text it records the kind of failure, on which
// openOrRecover() decides whether the file may be set aside.
bool ReportStore::failSql(const QSqlError &error) const
{
    // The server's error codes are not SQLite's, so the numbers compared below would mean nothing
    // for them.
    if (m_shop) {
        m_openFailure = OpenFailure::Other;
        return fail(error.text());
    }
    // SQLite may report an extended code that carries the primary one in its low byte: 267 & 0xFF
    // is 11, which counts as damaged like a plain 11.
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    if (code == SqliteCorrupt || code == SqliteNotADb)
        m_openFailure = OpenFailure::Damaged;
    else if (code == SqliteBusy || code == SqliteLocked)
        m_openFailure = OpenFailure::Locked;
    else
        m_openFailure = OpenFailure::Other;
    return fail(error.text());
}

bool ReportStore::isOpen() const
{
    // The name is looked up first because asking Qt for an unknown connection prints a warning;
    // the false keeps database() from opening a closed one as a side effect.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

// Safe to call on a store that was never opened, and called by startOpening() and the destructor.
// Afterwards the store is back in its station mode, with a connection name that open() can
// register.
void ReportStore::close()
{
    // The next open may meet another file whose list is not filled yet, so a remembered "complete"
    // must not survive.
    m_listComplete = false;
    if (m_shop) {
        // The shop connection belongs to the thread and serves the next open; head office's
        // reader is the store's own.
        if (m_headOffice && QSqlDatabase::contains(m_connection)) {
            // Head office's reader is closed and unregistered here; a plain shop connection skips
            // this step and stays open.
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        m_shop = false;
        m_headOffice = false;
        // m_connection held the name of the shop connection. If it were kept, the next open() of a
        // station file would register its SQLite database under that name and replace the shared
        // connection.
        m_connection = QStringLiteral("mixora_report_%1").arg(g_storeNumber.fetchAndAddRelaxed(1));
        return;
    }
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle lives in a block of its own because removeDatabase() wants no QSqlDatabase
        // for that name left alive.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Common start of both kinds of open. The local folder is needed with a shop server as well,
// because the pending copies lie there. m_folder stays set when the open fails later on, so a
// save() on the unopened store can still keep its dose as a file.
bool ReportStore::startOpening(const QString &folder)
{
    close();
    m_openFailure = OpenFailure::None;
    m_folder = SystemUtil::normalizeFolder(folder);
    if (!QDir().mkpath(m_folder)) {
        m_openFailure = OpenFailure::Folder;
        return fail(QStringLiteral("Cannot create the report folder ") + m_folder);
    }
    return true;
}

// Opens or creates the station's file. The steps build on each other: connection, journal mode,
// schema, list state, pending copies, and last the background fill. A failure up to the schema
// closes the connection again, so isOpen() then tells false.
bool ReportStore::open(const QString &folder)
{
    if (!startOpening(folder))
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_folder + kFileName);
        // How long, in milliseconds, a statement waits for another connection's lock. This is the
        // wait that beginWrite() relies on when the background fill holds the write lock.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            return failSql(db.lastError());
        QSqlQuery q(db);
        // WAL with full sync: a committed dispense is on the disk before save() answers.
        // A file that is not a database fails already here.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            failSql(q.lastError());
            db.close();
            return false;
        }
        // Set for each connection, because SQLite does not store this setting in the file as it
        // does the WAL mode.
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Room for a month of a chain's list rows, so that a list read again (the next page,
        // a refresh) finds them in memory.
        q.exec(QStringLiteral("PRAGMA cache_size=-16384"));
        // prepareSchema() has recorded the kind of failure and its text already, so only the
        // connection is left to close.
        if (!prepareSchema()) {
            db.close();
            return false;
        }
        // Asked after the schema step, which creates the list table and its fill row when they are
        // missing.
        m_listComplete = ReportListFill::isComplete(db);
    }
    // Needs the finished schema, since it goes through insert(). Copies that are refused again
    // stay in their folder and do not fail the open.
    storePending();
    // Started last, since the worker writes to the same file and would compete with the inserts
    // above for its write lock.
    if (!m_listComplete)
        ReportListFill::startInBackground(m_folder + kFileName);
    // A refused pending copy may have left its reason in m_error, although the open itself
    // succeeded.
    m_error.clear();
    return true;
}

// Works on the connection that ShopDatabase provides instead of making one. No schema is prepared
// and m_listComplete stays false, so the listings read the dispense table here.
bool ReportStore::openShop(const QString &folder, const ShopDbSettings &shop)
{
    // Opening is one bounded call (ShopDatabase), each pending save that it stores another:
    // a long absence's many saves are no reason to take the server for stalled.
    if (!startOpening(folder))
        return false;
    ShopDatabase db(shop);
    if (!db.open()) {
        m_openFailure = OpenFailure::Other;
        return fail(db.lastError());
    }
    // Set together with the name: from here on close() treats the connection as borrowed and
    // leaves it open for its thread.
    m_shop = true;
    m_connection = db.connectionName();
    if (!openHeadOffice(shop)) {
        m_openFailure = OpenFailure::Other;
        return false;
    }
    // insert() refuses every dispense on a head office server, so trying would be in vain; the
    // copies wait for a shop's server.
    if (!m_headOffice)
        storePending();
    m_error.clear();
    return true;
}

// Opens the store, and only when its file is damaged renames that file and starts an empty one. A
// locked file, one from a newer program or a folder that cannot be made is left untouched and the
// call fails. setAside receives the new name of the damaged file, or stays empty when nothing was
// moved.
bool ReportStore::openOrRecover(const QString &folder, QString *setAside)
{
    if (setAside)
        setAside->clear();
    // One test covers both ends: after a successful open isOpen() is true, after any failure but
    // damage it is false.
    if (open(folder) || m_openFailure != OpenFailure::Damaged)
        return isOpen();
    const QString error = m_error;
    // The file has to be released first, as Windows refuses to rename a file that is still open.
    close();
    // Never overwrite an earlier damaged copy: the name carries the moment it was set aside.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_folder + QStringLiteral("Report-damaged-") + stamp + QStringLiteral(".db");
    // The stamp counts whole seconds, so a second file set aside within the same second gets "-2"
    // before the ending, the next one "-3".
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_folder + QStringLiteral("Report-damaged-") + stamp + QLatin1Char('-') + QString::number(n)
                + QStringLiteral(".db");
    // If the file cannot be moved, the damage stays the reason reported, and no new store is
    // created in its place.
    if (!QFile::rename(m_folder + kFileName, aside)) {
        m_error = error;
        return false;
    }
    // The journal files belong to the damaged file; a new store must not read them.
    for (const char *suffix : {"-wal", "-shm"})
        if (QFile::exists(m_folder + kFileName + QLatin1String(suffix)))
            QFile::rename(m_folder + kFileName + QLatin1String(suffix), aside + QLatin1String(suffix));
    if (setAside)
        *setAside = aside;
    // Creates an empty store under the usual name. The pending folder was not touched, so its
    // copies are delivered into the new file by this open.
    return open(folder);
}

// Brings the file to SchemaVersion and adds the list table if it is missing, all in one write
// transaction. The file is thus either fully upgraded or as it was before. SQLite gives a new,
// empty file the version 0.
bool ReportStore::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failSql(q.lastError());
    const int version = q.value(0).toInt();
    // The list table came without a new version: the previous program still opens the file,
    // and the triggers keep the table right for its saves.
    if (!q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master"
                               " WHERE name IN ('dispense_list_fill', 'dispense_list_by_station', 'dispense_days_insert'))"
                               " + (SELECT COUNT(*) FROM pragma_table_info('dispense_list') WHERE name = 'can_cc')"))
        || !q.next())
        return failSql(q.lastError());
    // Three names in sqlite_master and the can_cc column add up to 4. A file that lacks one of
    // them, say an older list table without can_cc, counts 3 and goes through
    // ReportListFill::prepare() again.
    const bool listed = q.value(0).toInt() == 4;
    // Ends the SELECT, so that no read is still open on this connection when the write transaction
    // begins.
    q.finish();
    // The usual case on each start: nothing to do and no write lock taken.
    if (version == SchemaVersion && listed)
        return true;
    // Checked before anything is written. Failure kind Newer also keeps openOrRecover() from
    // taking the file for a damaged one.
    if (version > SchemaVersion) {
        m_openFailure = OpenFailure::Newer;
        return fail(QStringLiteral("The report store was written by a newer program (version %1)").arg(version));
    }
    QString why;
    if (!beginWrite(db, &why))
        return fail(why);
    // Stops at the first statement that fails, which leaves that statement's error in q for the
    // code below.
    const auto run = [&](const auto &statements) {
        for (const char *statement : statements)
            if (!q.exec(QString::fromLatin1(statement)))
                return false;
        return true;
    };
    // Version 0 runs the full schema. Version 1 runs both steps, version 2 skips the first through
    // "version >= 2" and adds only the station column. A file already at SchemaVersion runs
    // nothing and is here for its list table alone.
    const bool migrated = version == SchemaVersion
                          || (version == 0 ? run(kSchema) : (version >= 2 || run(kToVersion2)) && run(kToVersion3));
    if (!migrated) {
        // Copied before the rollback, so that the reason told is the failed statement's own.
        const QSqlError error = q.lastError();
        db.rollback();
        return failSql(error);
    }
    QString error;
    if (!listed && !ReportListFill::prepare(db, &error)) {
        db.rollback();
        return fail(error);
    }
    // The version number is part of the same transaction, so a crash before the commit leaves the
    // old number with the old tables, and the next open starts the upgrade afresh.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return fail(error);
    }
    return true;
}

// Stores the header and its lines in one transaction, so a dispense is never there with half its
// lines. A uid that is stored already counts as success and gives header.id the existing row's id.
// It leaves no pending copy on failure; that is up to save().
bool ReportStore::insert(ReportHeader &header)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Refused before anything is written. The dose is not lost: save() keeps it as a pending copy.
    if (m_headOffice)
        return fail(QStringLiteral("This is the server of the chain's head office: it holds the shops' dispenses and"
                                   " records none of its own. Point the station at its shop's server."));
    // Not open: the reason the open failed is the one to tell.
    if (!db.isOpen())
        return fail(m_error.isEmpty() ? QStringLiteral("The report store is not open") : m_error);
    QString why;
    if (!beginWrite(db, &why))
        return fail(why);
    auto rollback = [&](const QSqlQuery &q) {
        const QString error = q.lastError().text();
        db.rollback();
        return fail(error);
    };
    qint64 stored = 0;
    // Looked up inside the transaction: on the station's file the write lock is held by now, so no
    // other connection can add the same uid between this check and the INSERT.
    if (isStored(header.uid, &stored)) {
        db.rollback();
        header.id = stored;
        return true;
    }
    QSqlQuery q(db);
    const QString columns = QStringLiteral("INSERT INTO dispenses (day, time, job_number, customer, operator, level,"
                                           " manual, extra, rules_number, title, is_custom, cans, formula, uid, station)"
                                           " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // On the shop server another connection may deliver the same dose at the same moment (a
    // pending copy): the uid decides, and the loser finds the stored one.
    q.prepare(m_shop ? columns + QStringLiteral(" ON CONFLICT (uid) DO NOTHING RETURNING id") : columns);
    // The values follow the column list above one by one. Title, custom flag and can count are
    // copied out of the formula so that a listing need not read and decode it. An empty uid is
    // bound as NULL, because two empty texts would collide in the unique index.
    for (const QVariant &v : QVariantList{header.date, header.time, text(header.jobNumber), text(header.customer),
                                          text(header.operatorName), text(header.levelName), int(header.manualFormula),
                                          header.extra, header.rulesNumber, text(header.formula.title()), int(header.formula.isCustom()),
                                          header.formula.numberOfCans(), header.formula.toBytes(),
                                          header.uid.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(header.uid),
                                          text(header.station)})
        q.addBindValue(v);
    if (!q.exec())
        return rollback(q);
    qint64 id = 0;
    if (m_shop) {
        // No id came back, so DO NOTHING applied: another connection has stored this uid. Its row
        // is looked up and the dose counts as stored.
        if (!q.next()) {
            db.rollback();
            if (!isStored(header.uid, &stored))
                return fail(QStringLiteral("The dispense could not be stored in the shop database"));
            header.id = stored;
            return true;
        }
        id = q.value(0).toLongLong();
    } else {
        // The id column is SQLite's rowid. The list triggers do not disturb this value, since
        // SQLite puts the last rowid back when a trigger ends.
        id = q.lastInsertId().toLongLong();
    }
    QSqlQuery l(db);
    // Without column names the 17 values have to match the table's order: the dispense id, twelve
    // line fields and four extras.
    l.prepare(QStringLiteral("INSERT INTO lines VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const ReportCan &can : header.cans)
        for (const ReportLine &line : can.lines) {
            // The can number comes from the can, not from line.can, so the lines of one ReportCan
            // stay together when cans() reads them back.
            for (const QVariant &v :
                 QVariantList{id, can.number, line.line, line.colorantId, line.requiredCc, line.requiredGrams,
                              line.dispensedCc, line.dispensedGrams, line.difference, line.differencePercent,
                              int(line.byScale), int(line.toDose), int(line.leftUndosed), line.extra[0], line.extra[1],
                              line.extra[2], line.extra[3]})
                l.addBindValue(v);
            // One refused line undoes the whole dispense. Two lines with the same number in one
            // can end here, because they break the primary key.
            if (!l.exec())
                return rollback(l);
        }
    // A commit that fails can leave the transaction open, hence the rollback; otherwise the next
    // write on this connection could not begin.
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return fail(error);
    }
    // Set only once the commit has succeeded, so a failed insert leaves the caller's id as it was.
    header.id = id;
    return true;
}

// A failed lookup answers false, just like an unknown uid. insert() can live with that, because
// the unique index still refuses a second row. id is written only when the answer is true. Opens
// no ShopCall itself; its callers hold one.
bool ReportStore::isStored(const QString &uid, qint64 *id) const
{
    if (uid.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT id FROM dispenses WHERE uid = ?"));
    q.addBindValue(uid);
    if (!q.exec() || !q.next())
        return false;
    *id = q.value(0).toLongLong();
    return true;
}

bool ReportStore::contains(const QString &uid) const
{
    const ShopCall call(m_shop);
    qint64 id = 0;
    return isStored(uid, &id);
}

// Returns true only when the dispense is in the store. On false, m_keptPending tells whether a
// copy waits on disk for the next open.
bool ReportStore::save(ReportHeader &header)
{
    const ShopCall call(m_shop);
    m_keptPending = false;
    // Given before the insert, so that the stored row and a pending copy carry the same uid.
    // Should the server have committed and only its answer been lost, the later delivery finds the
    // row instead of adding a second one.
    if (header.uid.isEmpty())
        header.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (insert(header))
        return true;
    const QString error = m_error;
    m_keptPending = keepPending(header);
    m_error = error;
    return false;
}

// Returns false when no folder was ever set or the file cannot be written; the dose is then kept
// nowhere by this class.
bool ReportStore::keepPending(const ReportHeader &header)
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder + kPendingFolder))
        return false;
    // The dose's id in the name tells a later start that the dose waits here already.
    static const QRegularExpression safeId(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    // A uid with other characters might not be usable in a file name, so the name gets a random id
    // instead. The uid itself is still written inside the file.
    const QString id = safeId.match(header.uid).hasMatch() ? header.uid : QUuid::createUuid().toString(QUuid::Id128);
    // The name begins with the UTC time down to the millisecond, so sorting by name gives the
    // order of saving, even over a change to summer time.
    const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-')
                         + id + QStringLiteral(".json");
    return AtomicFile::write(m_folder + kPendingFolder + QLatin1Char('/') + name,
                             QJsonDocument(headerToJson(header)).toJson(QJsonDocument::Compact));
}

// Looks for the uid in the file names written by keepPending(), without opening the files.
bool ReportStore::holdsPending(const QString &uid) const
{
    // The uid becomes part of a wildcard pattern, in which these characters would match the copies
    // of other doses.
    if (uid.isEmpty() || uid.contains(QLatin1Char('*')) || uid.contains(QLatin1Char('?')) || uid.contains(QLatin1Char('[')))
        return false;
    return !QDir(m_folder + kPendingFolder)
                .entryList({QStringLiteral("*-") + uid + QStringLiteral(".json")}, QDir::Files)
                .isEmpty();
}

int ReportStore::pendingCount() const
{
    // Read from the disk at each call. Copies set aside as ".bad" no longer end in ".json" and are
    // not counted.
    return int(QDir(m_folder + kPendingFolder).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

// Delivers the waiting copies oldest first and counts them in m_delivered. The first refusal ends
// the run, as the cause (a lock, a silent server) would most likely meet the next ones too.
void ReportStore::storePending()
{
    m_delivered = 0;
    QDir dir(m_folder + kPendingFolder);
    if (!dir.exists())
        return;
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened at the moment is passed over and stays for the next open.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        file.close();
        ReportHeader header;
        if (!doc.isObject() || !headerFromJson(doc.object(), &header)) {
            // A damaged file is set aside rather than retried for ever.
            dir.rename(name, name + QStringLiteral(".bad"));
            continue;
        }
        const ShopCall call(m_shop);
        if (!insert(header))
            return; // still refused: keep the rest for the next open
        // Removed only after the commit. A crash between the two leaves the file behind, and the
        // next open then finds its uid stored and removes it without a second row.
        dir.remove(name);
        ++m_delivered;
    }
}

// An empty text means that nothing is amiss. A failed query is reported like missing lists.
QString ReportStore::statusText() const
{
    const ShopCall call(m_shop);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM reference WHERE key = 'colorants'")) && q.next()
        && q.value(0).toInt() > 0)
        return {};
    return QStringLiteral("Reference lists missing");
}

// Keeps the names behind the ids as JSON texts, one row per list. Each entry is an array read by
// position: colorantCodes() takes the id from 0 and the code from 1. All three rows go in one
// transaction, so the lists and the database name cannot come from different calls.
bool ReportStore::storeReferenceLists(const QString &databaseName, const QList<FormulaDb::Colorant> &colorants,
                                      const QList<FormulaDb::Base> &bases)
{
    const ShopCall call(m_shop);
    QJsonArray c, b;
    for (const FormulaDb::Colorant &colorant : colorants)
        c.append(QJsonArray{colorant.id, colorant.code, colorant.description, colorant.specificWeight});
    for (const FormulaDb::Base &base : bases)
        b.append(QJsonArray{base.id, base.code, base.description});
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // The key is the primary key, so storing again replaces the earlier list instead of adding a
    // row.
    q.prepare(QStringLiteral("INSERT INTO reference (key, value) VALUES (?, ?)"
                             " ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("database"), databaseName},
        {QStringLiteral("colorants"), QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact))},
        {QStringLiteral("bases"), QString::fromUtf8(QJsonDocument(b).toJson(QJsonDocument::Compact))},
    };
    QString why;
    if (!beginWrite(db, &why))
        return fail(why);
    for (const auto &row : rows) {
        // After each exec() the positional binding starts again at the first placeholder, so one
        // prepared statement serves all rows.
        q.addBindValue(row.first);
        q.addBindValue(row.second);
        if (!q.exec()) {
            const QString error = q.lastError().text();
            db.rollback();
            return fail(error);
        }
    }
    return db.commit() || fail(db.lastError().text());
}

// Stores the cans beside the other lists, as id, code, description and capacity. It also writes
// the "database" row that storeReferenceLists() writes, so that row names the database of
// whichever ran last.
bool ReportStore::storeCanList(const QString &databaseName, const QList<FormulaDb::Can> &cans)
{
    const ShopCall call(m_shop);
    QJsonArray list;
    for (const FormulaDb::Can &can : cans)
        list.append(QJsonArray{can.id, can.code, can.description, can.capacityCc});
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    QString why;
    if (!beginWrite(db, &why))
        return fail(why);
    q.prepare(QStringLiteral("INSERT INTO reference (key, value) VALUES (?, ?)"
                             " ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    for (const auto &[key, value] : {std::pair{QStringLiteral("database"), databaseName},
                                     std::pair{QStringLiteral("cans"),
                                               QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}}) {
        q.addBindValue(key);
        q.addBindValue(value);
        if (!q.exec()) {
            const QString error = q.lastError().text();
            db.rollback();
            return fail(error);
        }
    }
    return db.commit() || fail(db.lastError().text());
}

// Empty when no can list was stored and when the query fails alike.
QHash<qint32, QString> ReportStore::canNames() const
{
    const ShopCall call(m_shop);
    QHash<qint32, QString> names;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT value FROM reference WHERE key = 'cans'")) || !q.next())
        return names;
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array()) {
        const QJsonArray can = v.toArray();
        const QString description = can.at(2).toString();
        // A can without a description shows its code instead, so that the name is not blank.
        names.insert(can.at(0).toInt(), description.isEmpty() ? can.at(1).toString() : description);
    }
    return names;
}

// Reads and parses the list once for all ids; better for many lines than colorantCode(), which
// does that work again at each call.
QHash<qint32, QString> ReportStore::colorantCodes() const
{
    const ShopCall call(m_shop);
    QHash<qint32, QString> codes;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT value FROM reference WHERE key = 'colorants'")) || !q.next())
        return codes;
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array())
        codes.insert(v.toArray().at(0).toInt(), v.toArray().at(1).toString());
    return codes;
}

// Gives an empty text for an unknown id, for a missing list and for a failed query.
QString ReportStore::colorantCode(qint32 id) const
{
    const ShopCall call(m_shop);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT value FROM reference WHERE key = 'colorants'")) || !q.next())
        return {};
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array())
        if (v.toArray().at(0).toInt() == id)
            return v.toArray().at(1).toString();
    return {};
}

// Runs the full-row listings, formula included. The condition is put into the SQL as it stands and
// may end in an ORDER BY, so it must be built from fixed text, with user input going through
// values.
QList<ReportRecord> ReportStore::records(const QString &where, const QVariantList &values) const
{
    const ShopCall call(m_shop);
    QList<ReportRecord> out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!runQuery(q,
                  QStringLiteral("SELECT id, title, job_number, customer, operator, level, day, time, is_custom, manual,"
                                 " cans, formula, station FROM dispenses WHERE ")
                      + where,
                  values)) {
        m_error = call.failureText(q.lastError().text());
        return out;
    }
    while (q.next()) {
        ReportRecord r = recordAt(q);
        // The formula stands between the can count and the station here, which puts the station at
        // column 12.
        r.formulaBytes = q.value(11).toByteArray();
        r.station = q.value(12).toString();
        out.append(r);
    }
    return out;
}

// Returns a comparison with exactly one placeholder in either form, so callers add one value
// whatever the store. The column name goes into the SQL as it is and has to be a literal of this
// code.
QString ReportStore::caseless(const char *column) const
{
    // SQLite's columns compare without case themselves (COLLATE NOCASE); PostgreSQL's are
    // compared through lower(), which its index is built on.
    const QString name = QString::fromLatin1(column);
    if (m_shop)
        return QStringLiteral("lower(") + name + QStringLiteral(") = lower(?)");
    return name + QStringLiteral(" = ?");
}

// Both days are included. A blank customer or an empty station means no limit by it.
QList<ReportRecord> ReportStore::queryByDates(qint32 firstDay, qint32 lastDay, const QString &customer,
                                              const QString &station) const
{
    QString where = QStringLiteral("day BETWEEN ? AND ?");
    QVariantList values{firstDay, lastDay};
    if (!customer.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + caseless("customer");
        values.append(text(customer.trimmed()));
    }
    if (!station.isEmpty()) {
        where += QStringLiteral(" AND station = ?");
        values.append(station);
    }
    return records(where + QStringLiteral(" ORDER BY day, time, id"), values);
}

// Builds the condition shared by listing and counting, and appends its values in placeholder
// order; a caller adds its own conditions and values after these. Column names carry no table
// prefix, which works even in the join of countListedLines(), because lines has no column of these
// names.
QString ReportStore::listWhere(const ListFilter &filter, QVariantList *values) const
{
    // A job number is searched over all days: dates, customer and station of the filter are
    // ignored then.
    if (filter.byJobNumber) {
        values->append(text(filter.jobNumber.trimmed()));
        return caseless("job_number");
    }
    QString where = QStringLiteral("day BETWEEN ? AND ?");
    values->append(filter.firstDay);
    values->append(filter.lastDay);
    if (!filter.customer.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + caseless("customer");
        values->append(text(filter.customer.trimmed()));
    }
    if (!filter.station.isEmpty()) {
        where += QStringLiteral(" AND station = ?");
        values->append(filter.station);
    }
    return where;
}

// Returns -1 on failure, so that an empty list (0) can be told from a failed count.
int ReportStore::countListed(const ListFilter &filter) const
{
    const ShopCall call(m_shop);
    QVariantList values;
    const QString where = listWhere(filter, &values);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Dates alone, the list's usual question, are answered by the day counts of the list.
    const bool byDay = !filter.byJobNumber && filter.customer.trimmed().isEmpty() && filter.station.isEmpty()
                       && !m_shop && listComplete();
    // dispense_days holds a count per day, so the sum touches one row per day instead of one per
    // dispense: days with 4 and 7 dispenses give 11. COALESCE turns the NULL of a range without
    // rows into 0.
    const bool ran = byDay ? runQuery(q, QStringLiteral("SELECT COALESCE(SUM(dispenses), 0) FROM dispense_days"
                                                        " WHERE day >= ? AND day <= ?"),
                                      {filter.firstDay, filter.lastDay})
                           : runQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + listTable(filter)
                                             + QStringLiteral(" WHERE ") + where,
                                      values);
    if (!ran || !q.next()) {
        m_error = call.failureText(q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

// Reads one page in the order day, time, id. Without after it is the first page, and a negative
// limit reads all rows. When reading breaks off, *ok is false and the result may hold the rows
// read up to then.
QList<ReportRecord> ReportStore::listPage(const ListFilter &filter, const ReportRecord *after, int limit,
                                          bool *ok) const
{
    const ShopCall call(m_shop);
    QList<ReportRecord> out;
    bool read = false;
    // Lets the code below write through ok without asking again whether the caller wanted it.
    if (!ok)
        ok = &read;
    *ok = false;
    QVariantList values;
    QString where = listWhere(filter, &values);
    // The next page starts after the last row shown, by the list's own order; the plain
    // bound on the day lets the index on (day, time) start there, however far down the month.
    if (after) {
        where += QStringLiteral(" AND day >= ? AND (day, time, id) > (?, ?, ?)");
        // The day goes in twice, for the plain bound and for the row comparison. After day 100,
        // time 0.5, id 7, a row (100, 0.5, 8) follows, while (100, 0.25, 9) does not, as its time
        // is earlier. Rows added meanwhile cannot shift the pages, as they would with an offset.
        values << after->date << after->date << after->time << after->id;
    }
    QString sql = QStringLiteral("SELECT id, title, job_number, customer, operator, level, day, time, is_custom,"
                                 " manual, cans, station FROM ")
                  + listTable(filter) + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY day, time, id");
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    // The direct reader works on SQLite only and expects exactly the column order selected above.
    if (!m_shop) {
        *ok = ReportListRows::read(QSqlDatabase::database(m_connection, false), sql, values, &out, &m_error);
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!runQuery(q, sql, values)) {
        m_error = call.failureText(q.lastError().text());
        return out;
    }
    while (q.next()) {
        ReportRecord r = recordAt(q);
        r.station = q.value(11).toString();
        out.append(r);
    }
    // next() returns false both at the end and on an error, so this check is what tells a full
    // page from a broken one.
    if (q.lastError().isValid() || call.cut())
        m_error = call.failureText(q.lastError().text());
    else
        *ok = true;
    return out;
}

// Once true, the answer is kept until close(). While false, each call asks the file again, so a
// listing notices by itself that the background worker has finished. With a shop server it stays
// false.
bool ReportStore::listComplete() const
{
    if (!m_listComplete && !m_shop && isOpen())
        m_listComplete = ReportListFill::isComplete(QSqlDatabase::database(m_connection, false));
    return m_listComplete;
}

// Does one step of the fill on the store's own connection. complete must not be null; it is false
// whenever the step could not run.
bool ReportStore::fillListChunk(int rows, bool *complete)
{
    *complete = false;
    if (m_shop || !isOpen())
        return fail(QStringLiteral("The report store is not open"));
    QString error;
    if (!ReportListFill::fillChunk(QSqlDatabase::database(m_connection, false), rows, complete, &error))
        return fail(error);
    return true;
}

// Both tables carry the columns that the listings select and filter on, under the same names, so
// only the table name changes in the SQL. A shop server gets the dispense table, because
// listComplete() is false there.
QString ReportStore::listTable(const ListFilter &filter) const
{
    // A job number is found through the dispense table's own index.
    return !filter.byJobNumber && listComplete() ? QStringLiteral("dispense_list") : QStringLiteral("dispenses");
}

QStringList ReportStore::stations() const
{
    const ShopCall call(m_shop);
    QStringList out;
    if (m_headOffice)
        return chainStations(QString());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Station by station through an index (the next name after the one before), not a scan
    // of every dispense: a chain's history is millions of rows and a handful of stations. A
    // station file whose list is still being filled names the stations of what is listed.
    const QString table = m_shop ? QStringLiteral("dispenses") : QStringLiteral("dispense_list");
    // With stations A and B the seed finds A, the next step the smallest name above A, which is B,
    // and the step after that NULL, which ends the recursion and is filtered out. Dispenses with
    // an empty station name are left out by the first condition.
    if (!q.exec(QStringLiteral("WITH RECURSIVE s(station) AS (SELECT MIN(station) FROM %1 WHERE station > ''"
                               " UNION ALL SELECT (SELECT MIN(station) FROM %1 WHERE station > s.station)"
                               " FROM s WHERE s.station IS NOT NULL)"
                               " SELECT station FROM s WHERE station IS NOT NULL")
                    .arg(table))) {
        m_error = call.failureText(q.lastError().text());
        return out;
    }
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Covers all days and reads the formulas too. An empty number finds the dispenses stored without
// one, as those hold an empty text rather than NULL.
QList<ReportRecord> ReportStore::queryByJobNumber(const QString &jobNumber) const
{
    return records(caseless("job_number") + QStringLiteral(" ORDER BY day, time, id"), {text(jobNumber.trimmed())});
}

// A default record, with id 0, stands both for an unknown id and for a failed query.
ReportRecord ReportStore::queryById(qint64 id) const
{
    const ShopCall call(m_shop);
    const QList<ReportRecord> found = records(QStringLiteral("id = ?"), {id});
    return found.isEmpty() ? ReportRecord() : found.first();
}

// Rebuilds the cans of one dispense from its line rows. A dispense without lines gives an empty
// list with *ok true, which is how it differs from a failure.
QList<ReportCan> ReportStore::cans(qint64 dispenseId, bool *ok) const
{
    const ShopCall call(m_shop);
    QList<ReportCan> out;
    if (ok)
        *ok = false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT can, line, colorant_id, required_cc, required_g, dispensed_cc, dispensed_g,"
                             " difference, difference_pct, by_scale, to_dose, left_undosed, extra1, extra2, extra3,"
                             " extra4 FROM lines WHERE dispense_id = ? ORDER BY can, line"));
    q.addBindValue(dispenseId);
    if (!q.exec()) {
        m_error = call.failureText(q.lastError().text());
        return out;
    }
    while (q.next()) {
        ReportLine l = lineAt([&q](int i) { return q.value(i); }, 0);
        for (int i = 0; i < 4; ++i)
            l.extra[i] = q.value(12 + i).toDouble();
        // The order by can keeps the lines of a can together, so comparing with the last can is
        // enough: rows (1,1), (1,2), (3,1) give can 1 with two lines and can 3 with one.
        if (out.isEmpty() || out.last().number != l.can)
            out.append(ReportCan{l.can, {}});
        out.last().lines.append(l);
    }
    // A half-read dispense would look like one with fewer cans, so the rows read so far are
    // dropped.
    if (q.lastError().isValid() || call.cut()) {
        m_error = call.failureText(q.lastError().text());
        return {};
    }
    if (ok)
        *ok = true;
    return out;
}

namespace {

// Condition for the joins with lines, where the dispense table is called d. The caller has put the
// two days into values already; the customer is appended as the third value, matching its
// placeholder.
QString datesWhere(const QString &customer, QVariantList *values, bool shop)
{
    if (customer.trimmed().isEmpty())
        return QStringLiteral("d.day BETWEEN ? AND ?");
    values->append(customer.trimmed());
    return shop ? QStringLiteral("d.day BETWEEN ? AND ? AND lower(d.customer) = lower(?)")
                : QStringLiteral("d.day BETWEEN ? AND ? AND d.customer = ?");
}

} // namespace

// The same choice as listTable(), for questions by dates and customer, which have no job number
// search.
QString ReportStore::datesTable() const
{
    return listComplete() ? QStringLiteral("dispense_list") : QStringLiteral("dispenses");
}

// Counts what visitLines() would visit for the same arguments; a dispense without lines adds
// nothing to the join. A failure also gives 0, with the reason in m_error.
int ReportStore::countLines(qint32 firstDay, qint32 lastDay, const QString &customer) const
{
    const ShopCall call(m_shop);
    QVariantList values{firstDay, lastDay};
    const QString where = datesWhere(customer, &values, m_shop);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!runQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + datesTable()
                         + QStringLiteral(" d JOIN lines l ON l.dispense_id = d.id WHERE ") + where,
                  values)
        || !q.next()) {
        m_error = call.failureText(q.lastError().text());
        return 0;
    }
    return q.value(0).toInt();
}

// Hands each colorant line to the visitor together with its dispense, in the order day, time, id,
// can, line. A visitor that returns false ends the walk, and the method then returns false without
// setting an error.
bool ReportStore::visitLines(qint32 firstDay, qint32 lastDay, const QString &customer, const LineVisitor &visit) const
{
    QVariantList values{firstDay, lastDay};
    const QString where = datesWhere(customer, &values, m_shop);
    const QString columns = QStringLiteral(
        "SELECT d.id, d.title, d.job_number, d.customer, d.operator, d.level, d.day, d.time,"
        " d.is_custom, d.manual, d.cans, l.can, l.line, l.colorant_id, l.required_cc,"
        " l.required_g, l.dispensed_cc, l.dispensed_g, l.difference, l.difference_pct,"
        " l.by_scale, l.to_dose, l.left_undosed FROM ");
    const QString lineOrder = QStringLiteral(" ORDER BY d.day, d.time, d.id, l.can, l.line");
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!m_shop) {
        // The station's own file: one cursor, read as the visits go.
        if (!runQuery(q, columns + datesTable() + QStringLiteral(" d JOIN lines l ON l.dispense_id = d.id WHERE ") + where
                             + lineOrder,
                      values))
            return fail(q.lastError().text());
        ReportRecord r;
        while (q.next()) {
            // The record is built once per dispense and used for all of its lines. Its id starts
            // at 0, which SQLite does not give out by itself, so the first row fills it.
            if (q.value(0).toLongLong() != r.id)
                r = recordAt(q);
            if (!visit(r, lineAt([&q](int i) { return q.value(i); }, 11)))
                return false;
        }
        return true;
    }
    // The shop's server: a page of dispenses at a time, each page one bounded call read whole
    // before its visits, so that a server that stops answering mid-walk ends the walk within
    // the bound, and visits that take their time (an export) hold no call open.
    constexpr int Page = 500;
    // day, time and id hold the last dispense read and mark where the next page starts; while
    // first is true there is no such mark.
    bool first = true;
    qint32 day = 0;
    double time = 0.0;
    qint64 id = 0;
    for (;;) {
        QList<std::pair<ReportRecord, ReportLine>> rows;
        // Counts dispenses, not rows: the page limit applies to dispenses, while each of them may
        // bring many lines.
        int dispenses = 0;
        {
            const ShopCall call(m_shop);
            QVariantList pageValues = values;
            QString after;
            if (!first) {
                after = QStringLiteral(" AND d.day >= ? AND (d.day, d.time, d.id) > (?, ?, ?)");
                pageValues << day << day << time << id;
            }
            // Bound last, because the LIMIT placeholder comes after the conditions in the SQL.
            pageValues << Page;
            // The limit sits in the inner query, so a page ends between two dispenses and never
            // cuts one off among its lines. The order is given again outside, since a join does
            // not promise to keep the inner one.
            const bool ran = runQuery(q, columns + QStringLiteral("(SELECT * FROM dispenses d WHERE ") + where + after
                                             + QStringLiteral(" ORDER BY d.day, d.time, d.id LIMIT ?) d"
                                                              " LEFT JOIN lines l ON l.dispense_id = d.id")
                                             + lineOrder,
                                      pageValues);
            if (!ran)
                return fail(call.failureText(q.lastError().text()));
            ReportRecord r;
            while (q.next()) {
                if (q.value(0).toLongLong() != r.id) {
                    r = recordAt(q);
                    ++dispenses;
                    day = r.date;
                    time = r.time;
                    id = r.id;
                }
                // A dispense without lines still moves the page on, and visits nothing.
                if (!q.value(11).isNull())
                    rows.append({r, lineAt([&q](int i) { return q.value(i); }, 11)});
            }
            if (q.lastError().isValid() || call.cut())
                return fail(call.failureText(q.lastError().text()));
            // Lets go of the page's result before the visits start.
            q.finish();
        }
        for (const auto &[r, l] : std::as_const(rows))
            if (!visit(r, l))
                return false;
        // A page that is not full is the last one. With exactly 1000 dispenses the pages hold 500,
        // 500 and 0, and the empty third one ends the walk.
        if (dispenses < Page)
            return true;
        first = false;
    }
}

// Like countLines() but for a list filter, so it covers the search by job number and the station
// as well; a failure gives -1 instead of 0.
qint64 ReportStore::countListedLines(const ListFilter &filter) const
{
    const ShopCall call(m_shop);
    QVariantList values;
    const QString where = listWhere(filter, &values);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!runQuery(q, QStringLiteral("SELECT COUNT(*) FROM ") + listTable(filter)
                         + QStringLiteral(" d JOIN lines l ON l.dispense_id = d.id WHERE ") + where,
                  values)
        || !q.next()) {
        m_error = call.failureText(q.lastError().text());
        return -1;
    }
    return q.value(0).toLongLong();
}

// Gives the visitor the day, the number of cans and the undecoded formula of each dispense in list
// order. It reads the dispense table even when the list is complete, because the list rows carry
// no formula.
bool ReportStore::visitFormulas(qint32 firstDay, qint32 lastDay, const FormulaVisitor &visit) const
{
    // Pages by the list's own key rather than one open cursor: the shop's driver would
    // otherwise fetch the whole answer before the first row.
    constexpr int Page = 1000;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString select = QStringLiteral("SELECT day, time, id, cans, formula FROM dispenses WHERE day BETWEEN ? AND ?");
    const QString order = QStringLiteral(" ORDER BY day, time, id LIMIT %1").arg(Page);
    bool first = true;
    qint32 day = 0;
    double time = 0.0;
    qint64 id = 0;
    for (;;) {
        // Each page is a call of its own (a page's visits are short).
        const ShopCall call(m_shop);
        // Later pages repeat the date range and continue behind the last row visited; the day is
        // bound twice, for the plain bound and for the row comparison.
        const bool ran = first ? runQuery(q, select + order, {firstDay, lastDay})
                               : runQuery(q, select + QStringLiteral(" AND day >= ? AND (day, time, id) > (?, ?, ?)") + order,
                                          {firstDay, lastDay, day, day, time, id});
        if (!ran)
            return fail(q.lastError().text());
        int rows = 0;
        while (q.next()) {
            ++rows;
            day = q.value(0).toInt();
            time = q.value(1).toDouble();
            id = q.value(2).toLongLong();
            if (!visit(day, q.value(3).toInt(), q.value(4).toByteArray()))
                return false;
        }
        if (q.lastError().isValid())
            return fail(q.lastError().text());
        // Fewer rows than asked for means the end; 2000 dispenses take a third, empty page to find
        // that out.
        if (rows < Page)
            return true;
        first = false;
    }
}

// Visits the quantity of a single can, not of the whole dispense: 3 cans of 950 cc base and 50 cc
// colorant arrive as cans = 3 and 1000.0, and multiplying is left to the visitor.
bool ReportStore::visitQuantities(qint32 firstDay, qint32 lastDay, const QuantityVisitor &visit) const
{
    // Without a complete list the quantity is worked out from each formula, page by page through
    // visitFormulas(); the visitor's stop signal is passed on unchanged.
    if (m_shop || !listComplete()) {
        return visitFormulas(firstDay, lastDay, [&visit](qint32 day, int cans, const QByteArray &formula) {
            const Formula::CanQuantities in = Formula::canQuantitiesFromBytes(formula);
            return visit(day, cans, in.baseQuantityCc + in.colorantCc);
        });
    }
    // Narrow rows read as they come: a year of a chain in one pass with flat memory.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT day, cans, can_cc FROM dispense_list WHERE day BETWEEN ? AND ?"
                             " ORDER BY day, time, id"));
    q.addBindValue(firstDay);
    q.addBindValue(lastDay);
    if (!q.exec())
        return fail(q.lastError().text());
    while (q.next())
        if (!visit(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()))
            return false;
    // The loop ends in the same way for an error as for the last row; without this check a partial
    // walk would pass for a full one.
    if (q.lastError().isValid())
        return fail(q.lastError().text());
    return true;
}

// Adds up the dispensed cc per colorant inside the database: lines of 12.5 and 7.5 cc of colorant
// 4 give one entry, 4 with 20. A colorant without lines in the range has no entry rather than 0.
// The hash is cleared first, so a failure never leaves an earlier answer in it.
bool ReportStore::colorantUse(qint32 firstDay, qint32 lastDay, QHash<qint32, double> *used) const
{
    const ShopCall call(m_shop);
    used->clear();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT l.colorant_id, SUM(l.dispensed_cc) FROM ") + datesTable()
              + QStringLiteral(" d JOIN lines l ON l.dispense_id = d.id WHERE d.day BETWEEN ? AND ?"
                               " GROUP BY l.colorant_id"));
    q.addBindValue(firstDay);
    q.addBindValue(lastDay);
    if (!q.exec())
        return fail(q.lastError().text());
    while (q.next())
        used->insert(q.value(0).toInt(), q.value(1).toDouble());
    if (q.lastError().isValid())
        return fail(q.lastError().text());
    return true;
}
