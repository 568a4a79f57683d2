/*
 * Loads levels, operators and two settings into member lists from either an SQLite file or the
 * shop's PostgreSQL database, and answers lookups from those lists. open() and openShop() start
 * from the built-in defaults, attach one of the two sources, run load() and only then set
 * m_writable. A change is checked against the lists first, then handed as a small SQL function to
 * write(), which runs it and calls load() again. m_shop decides which connection and which
 * settings table are used, so it must be set before load() or seedShop() runs.
 */
#include "outside/login/LoginStore.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/PasswordHash.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Qt keeps connections in one table per process, and adding a name twice replaces the earlier
// connection. The counter therefore gives each store, and each file being created, a name of its
// own: login-0, login-1 and so on.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("login-%1").arg(counter.fetchAndAddRelaxed(1));
}

// These values are stored in level_rights.kind, so changing them would change the meaning of
// existing rows. The kind is part of the primary key because the number ranges overlap: permission
// 2 and own right 2 can both belong to one level.
constexpr int KindPermission = 0;
constexpr int KindOwnRight = 1;

// Schema steps: entry i brings a database from version i to version i + 1.
const QList<QStringList> &migrations()
{
    static const QList<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE levels (number INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                           " change_password INTEGER NOT NULL DEFAULT 0, password_hash TEXT NOT NULL DEFAULT '')"),
            // kind 0: a station permission, kind 1: one of the component's own rights
            QStringLiteral(
                "CREATE TABLE level_rights (level INTEGER NOT NULL REFERENCES levels(number) ON DELETE CASCADE,"
                " kind INTEGER NOT NULL, number INTEGER NOT NULL, PRIMARY KEY (level, kind, number))"),
            QStringLiteral("CREATE TABLE operators (name TEXT PRIMARY KEY COLLATE NOCASE,"
                           " level INTEGER NOT NULL REFERENCES levels(number), password_hash TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        },
    };
    return steps;
}

// Binds values by position, so the list must hold one entry per question mark, in the same order.
// On failure the reason stays in q.lastError(), where the callers pick it up.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values = {})
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// Runs the entries from index from to the end of the list, then stamps the file: from 0 runs entry
// 0 and sets user_version to 1. The stamp is SchemaVersion and not the list's length, so a new
// entry and a raised SchemaVersion belong together. The caller holds the transaction, which also
// covers user_version, so a failed step leaves the old version number in place.
bool migrate(QSqlQuery &q, int from)
{
    const auto &steps = migrations();
    for (int v = from; v < steps.size(); ++v)
        for (const QString &sql : steps.at(v))
            if (!q.exec(sql))
                return false;
    return q.exec(QStringLiteral("PRAGMA user_version = %1").arg(LoginStore::SchemaVersion));
}

// Replaces all rights of the level: permissions {9, 17} and own right {2} become the rows (0, 9),
// (0, 17) and (1, 2). Needs a transaction around it, since a failed insert after the delete would
// otherwise leave the level with part of its rights.
bool writeRights(QSqlQuery &q, const LoginLevel &level)
{
    if (!exec(q, QStringLiteral("DELETE FROM level_rights WHERE level = ?"), {level.number}))
        return false;
    const auto add = [&](int kind, const QSet<int> &numbers) {
        // A QSet has no fixed order; sorting makes the rows go in the same way each time.
        QList<int> sorted(numbers.begin(), numbers.end());
        std::sort(sorted.begin(), sorted.end());
        for (int n : sorted)
            if (!exec(q, QStringLiteral("INSERT INTO level_rights (level, kind, number) VALUES (?, ?, ?)"),
                      {level.number, kind, n}))
                return false;
        return true;
    };
    return add(KindPermission, level.permissions) && add(KindOwnRight, level.ownRights);
}

// The table name is put into the SQL text because placeholders can stand for values only. It must
// therefore come from the code, as settingsTable() does, and not from input.
bool writeSetting(QSqlQuery &q, const QString &key, const QString &value, const QString &table = QStringLiteral("settings"))
{
    // The upsert both engines know.
    return exec(q,
                QStringLiteral("INSERT INTO %1 (key, value) VALUES (?, ?)"
                               " ON CONFLICT (key) DO UPDATE SET value = excluded.value")
                    .arg(table),
                {key, value});
}

// Any constant of our own: the lock under which the first station seeds a new shop's levels.
constexpr qint64 SeedLock = 0x4d4c6f67;

// Both keys are stored in the database. Under another spelling load() would pass over the existing
// rows and use its own starting values.
const QString kOperatorsInUse = QStringLiteral("operators_in_use");
const QString kStartLevel = QStringLiteral("start_level");

// Opens an existing file and brings it to the current schema. Answers 0, or the text id
// of why the file cannot be used; nothing is written to a file that is refused.
int prepareDatabase(QSqlDatabase &db, QString *detail)
{
    if (!db.open()) {
        *detail = db.lastError().text();
        return int(LoginText::DatabaseDamaged);
    }
    QSqlQuery q(db);
    // SQLite reads the file at the first statement and not at open(), so a file that is no
    // database usually fails here.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *detail = q.lastError().text();
        return int(LoginText::DatabaseDamaged);
    }
    const int version = q.value(0).toInt();
    if (version > LoginStore::SchemaVersion)
        return int(LoginText::DatabaseNewer);
    // A file that was never stamped reports 0, for instance an empty file or another program's
    // database. It is refused here and not filled with tables; new files get their stamp in
    // createFile().
    if (version < 1)
        return int(LoginText::DatabaseDamaged);
    // quick_check answers with a single row "ok" when it finds nothing, otherwise with rows
    // describing the problems, so the query succeeding is not enough.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QStringLiteral("ok")) {
        *detail = q.lastError().text();
        return int(LoginText::DatabaseDamaged);
    }
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        *detail = q.lastError().text();
        return int(LoginText::DatabaseDamaged);
    }
    if (version < LoginStore::SchemaVersion) {
        if (!db.transaction() || !migrate(q, version) || !db.commit()) {
            *detail = q.lastError().text();
            db.rollback();
            return int(LoginText::DatabaseDamaged);
        }
    }
    return 0;
}

} // namespace

// The setup is not owned and is read again whenever a text is needed, so it must outlive the
// store. After construction the store already answers with the default levels but refuses changes.
LoginStore::LoginStore(const LoginSetup *setup) : m_setup(setup), m_connection(nextConnectionName())
{
    useDefaults();
}

LoginStore::~LoginStore()
{
    close();
}

QString LoginStore::text(LoginText id) const
{
    return m_setup ? m_setup->text(id) : loginTextDefault(id);
}

// Puts the technical detail, when there is one, on a second line below the translated text.
LoginResult LoginStore::failure(LoginText id, const QString &detail) const
{
    return LoginResult::failure(detail.isEmpty() ? text(id) : text(id) + QLatin1Char('\n') + detail);
}

QSet<int> LoginStore::everydayPermissions()
{
    // Full/empty canister buttons, custom formulas, new/edit formula buttons, price and
    // label buttons, the dispense queue and the advanced search: what a shop assistant
    // needs to serve a customer, and nothing that changes the machine or the data.
    return {9, 17, 18, 24, 25, 26, 29};
}

// Names are taken in the language current at the call. createFile() and seedShop() store them that
// way, so a later change of language leaves the rows as they are.
QList<LoginLevel> LoginStore::defaultLevels(const LoginSetup *setup)
{
    const auto name = [setup](LoginText id) { return setup ? setup->text(id) : loginTextDefault(id); };
    QSet<int> all;
    for (int n = 1; n <= 34; ++n)
        all.insert(n);
    LoginLevel op {OperatorLevel, name(LoginText::DefaultOperatorLevel), everydayPermissions(), {}, false, {}};
    LoginLevel supervisor {SupervisorLevel, name(LoginText::DefaultSupervisorLevel), all,
                           {int(OwnRight::ManageOperators)}, true, {}};
    LoginLevel admin {AdministratorLevel, name(LoginText::DefaultAdministratorLevel), all, {}, true, {}};
    // Runs over OwnRightCount, so a right added to the enum reaches the administrator once the
    // count is raised.
    for (int r = 1; r <= OwnRightCount; ++r)
        admin.ownRights.insert(r);
    return {op, supervisor, admin};
}

// Closing comes first because it also clears m_writable. open() and openShop() call this before
// anything else, so whatever fails later, nothing of the previous source remains in the lists.
void LoginStore::useDefaults()
{
    close();
    m_path.clear();
    m_levels = defaultLevels(m_setup);
    m_operators.clear();
    m_operatorsInUse = false;
    m_startLevel = OperatorLevel;
}

// Leaves the lists and m_path alone; only the connection and the permission to write go.
void LoginStore::close()
{
    m_writable = false;
    if (m_shop) {
        m_shop->drop();
        m_shop.reset();
        return;
    }
    if (QSqlDatabase::contains(m_connection)) {
        // The false keeps Qt from opening the connection just to close it. The temporary handle is
        // gone at the end of the statement, as removeDatabase() requires that no handle to the
        // connection is still alive.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool LoginStore::createFile(const QString &path, QString *error) const
{
    // Built under a temporary name and renamed, so that a half-made database never
    // sits where the next start would take it for a damaged one.
    const QString temp = path + QStringLiteral(".new");
    // A leftover from an interrupted attempt would already hold the tables, and CREATE TABLE would
    // fail on it.
    QFile::remove(temp);
    const QString name = nextConnectionName();
    bool ok = false;
    {
        // The inner block ends the life of db and the query before removeDatabase() below, which
        // must not find them in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (db.open()) {
            QSqlQuery q(db);
            ok = db.transaction() && migrate(q, 0);
            const QList<LoginLevel> levels = defaultLevels(m_setup);
            for (const LoginLevel &level : levels) {
                // Once ok is false, the rest is skipped, so q.lastError() still describes the
                // first statement that failed.
                ok = ok
                     && exec(q, QStringLiteral("INSERT INTO levels (number, name, change_password) VALUES (?, ?, ?)"),
                             {level.number, level.name, level.changePassword ? 1 : 0})
                     && writeRights(q, level);
            }
            ok = ok && writeSetting(q, kOperatorsInUse, QStringLiteral("0"))
                 && writeSetting(q, kStartLevel, QString::number(OperatorLevel));
            if (!ok && error)
                *error = q.lastError().text();
            ok = ok && db.commit();
            if (!ok && error && error->isEmpty())
                *error = db.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Renaming waits until the connection is closed. QFile::rename() does not overwrite, so a file
    // that appeared at path in the meantime is kept and creation counts as failed.
    if (ok && !QFile::rename(temp, path)) {
        ok = false;
        if (error)
            *error = path;
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}

// Creates a database only where no file exists; an existing file that is empty or damaged is
// reported and not replaced. On any failure the store is left with the defaults and read-only.
LoginResult LoginStore::open(const QString &path)
{
    useDefaults();
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!createFile(path, &error))
            return failure(LoginText::DatabaseNotCreated, error);
    }
    QString detail;
    // 0 stands for a usable file, so the text ids that prepareDatabase() returns must not be 0.
    int errorId = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        errorId = prepareDatabase(db, &detail);
    }
    if (errorId == 0 && !load(&detail))
        errorId = int(LoginText::DatabaseDamaged);
    if (errorId != 0) {
        // Also closes and unregisters the connection, so a refused file is not kept open.
        useDefaults();
        return failure(LoginText(errorId), detail);
    }
    m_path = path;
    m_writable = true;
    return LoginResult::success();
}

QString LoginStore::settingsTable() const
{
    return m_shop ? QStringLiteral("login_settings") : QStringLiteral("settings");
}

// Returns a failure whenever the shop's data could not be loaded, even if the station's file was
// then read. A caller must not take that result to mean the store is empty: levels() and
// operators() may hold the file's data, and isWritable() is false.
LoginResult LoginStore::openShop(const ShopDbSettings &shop, const QString &fallbackPath)
{
    const ShopCall call;
    useDefaults();
    auto db = std::make_unique<ShopDatabase>(shop, QStringLiteral("login"));
    QString detail;
    if (!db->open()) {
        detail = db->lastError();
    } else {
        // Set before the two calls below, because both reach the database through m_shop and
        // settingsTable().
        m_shop = std::move(db);
        if (seedShop(&detail) && load(&detail)) {
            m_path.clear();
            m_writable = true;
            return LoginResult::success();
        }
        m_shop->drop();
        m_shop.reset();
    }
    // The station's own file, read-only: its operators may log in, nothing is changed.
    const LoginResult local = QFileInfo::exists(fallbackPath) ? open(fallbackPath) : LoginResult::failure({});
    // open() has just allowed changes on the local file, so this must come after it.
    m_writable = false;
    if (!local)
        useDefaults();
    return failure(LoginText::SharedAway, detail);
}

// Runs at each start on a shop database and writes only when it has no levels. It creates no
// tables; if they are missing, the count fails and openShop() turns to the local file.
bool LoginStore::seedShop(QString *error)
{
    QSqlDatabase db = m_shop->database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // The lock comes before the count and lasts until the transaction ends. Station A counts 0,
    // inserts three levels and commits; station B waits here, then counts 3 and inserts nothing.
    bool ok = q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SeedLock))
              && q.exec(QStringLiteral("SELECT count(*) FROM levels")) && q.next();
    if (ok && q.value(0).toInt() == 0) {
        // Two stations starting on a new shop at once: the second finds the first's levels.
        for (const LoginLevel &level : defaultLevels(m_setup))
            ok = ok
                 && exec(q, QStringLiteral("INSERT INTO levels (number, name, change_password) VALUES (?, ?, ?)"),
                         {level.number, level.name, level.changePassword ? 1 : 0})
                 && writeRights(q, level);
        ok = ok && writeSetting(q, kOperatorsInUse, QStringLiteral("0"), settingsTable())
             && writeSetting(q, kStartLevel, QString::number(OperatorLevel), settingsTable());
    }
    if (!ok || !db.commit()) {
        *error = q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Without a shop there is nothing to read again and the answer is true. On failure the lists stay
// as they were. Success replaces them, so pointers from level() or findOperator() are no longer
// valid.
bool LoginStore::refresh()
{
    const ShopCall call(shared());
    if (!m_shop)
        return true;
    QString error;
    if (!m_shop->open() || !load(&error))
        return false;
    return true;
}

// Collects everything in local lists and assigns the members only at the end, so a failed read
// never leaves a mixture of old and new data.
bool LoginStore::load(QString *error)
{
    QSqlDatabase db = m_shop ? m_shop->database() : QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto fail = [&](const QString &why) {
        *error = why.isEmpty() ? q.lastError().text() : why;
        return false;
    };
    QList<LoginLevel> levels;
    if (!q.exec(QStringLiteral("SELECT number, name, change_password, password_hash FROM levels ORDER BY number")))
        return fail({});
    while (q.next())
        levels.append({q.value(0).toInt(), q.value(1).toString(), {}, {}, q.value(2).toInt() != 0,
                       q.value(3).toString()});
    if (levels.isEmpty())
        return fail(QStringLiteral("no levels"));
    if (!q.exec(QStringLiteral("SELECT level, kind, number FROM level_rights")))
        return fail({});
    while (q.next()) {
        const qint32 number = q.value(0).toInt();
        auto it
            = std::find_if(levels.begin(), levels.end(), [number](const LoginLevel &l) { return l.number == number; });
        // Rights of a level that is not in the list are passed over, as are unknown kinds and
        // numbers out of range below: permission 1024 is kept, 1025 is dropped.
        if (it == levels.end())
            continue;
        const int right = q.value(2).toInt();
        if (q.value(1).toInt() == KindPermission && right >= 1 && right <= MaxPermissions)
            it->permissions.insert(right);
        else if (q.value(1).toInt() == KindOwnRight && right >= 1 && right <= OwnRightCount)
            it->ownRights.insert(right);
    }
    QList<LoginOperator> operators;
    if (!q.exec(QStringLiteral("SELECT name, level, password_hash FROM operators ORDER BY lower(name), name")))
        return fail({});
    while (q.next())
        operators.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
    bool inUse = false;
    // Levels are sorted by number, so without a stored start level the lowest one is used.
    qint32 start = levels.first().number;
    if (!q.exec(QStringLiteral("SELECT key, value FROM %1").arg(settingsTable())))
        return fail({});
    while (q.next()) {
        if (q.value(0).toString() == kOperatorsInUse)
            inUse = q.value(1).toInt() != 0;
        else if (q.value(0).toString() == kStartLevel)
            start = q.value(1).toInt();
    }
    // The start level must exist, as it applies when nobody is logged in. With levels 1 to 3 and a
    // stored 7, loading fails with "start level 7 missing".
    if (std::none_of(levels.cbegin(), levels.cend(), [start](const LoginLevel &l) { return l.number == start; }))
        return fail(QStringLiteral("start level %1 missing").arg(start));
    m_levels = levels;
    m_operators = operators;
    m_operatorsInUse = inUse;
    m_startLevel = start;
    return true;
}

// The one way changes reach an opened database, and the gate that refuses them while m_writable is
// false. The body runs its statements on the given query and returns false to have them all
// undone.
LoginResult LoginStore::write(const std::function<bool(QSqlQuery &)> &body)
{
    const ShopCall call(shared());
    if (!m_writable)
        return failure(LoginText::ReadOnly);
    // A connection the server dropped is opened again before the change is tried.
    if (m_shop && !m_shop->open())
        return failure(LoginText::SaveFailed, m_shop->lastError());
    QSqlDatabase db = m_shop ? m_shop->database() : QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return failure(LoginText::SaveFailed, db.lastError().text());
    QSqlQuery q(db);
    if (!body(q)) {
        // The text is copied first, since finish() and rollback() may clear or replace it.
        const QString error = q.lastError().text();
        q.finish();
        db.rollback();
        return failure(LoginText::SaveFailed, error);
    }
    q.finish();
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        return failure(LoginText::SaveFailed, error);
    }
    QString error;
    // Runs after the commit, so a failure here leaves the change stored while the lists keep their
    // earlier state.
    if (!load(&error))
        return failure(LoginText::SaveFailed, error);
    return LoginResult::success();
}

// Returns a pointer into m_levels, or null for an unknown number. It lasts only until the list is
// next replaced, which each successful write() does.
const LoginLevel *LoginStore::level(qint32 number) const
{
    auto it = std::find_if(
        m_levels.cbegin(), m_levels.cend(), [number](const LoginLevel &l) { return l.number == number; });
    return it == m_levels.cend() ? nullptr : &*it;
}

const LoginOperator *LoginStore::findOperator(const QString &name) const
{
    const QString wanted = name.trimmed();
    auto it = std::find_if(m_operators.cbegin(), m_operators.cend(), [&wanted](const LoginOperator &o) {
        return o.name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return it == m_operators.cend() ? nullptr : &*it;
}

// except is the level being edited, so it may keep its name or change only the case. Level 2 can
// go from "Supervisor" to "supervisor", while level 3 asking for that name is refused.
LoginResult LoginStore::validLevelName(const QString &name, qint32 except) const
{
    if (name.trimmed().isEmpty())
        return failure(LoginText::NameEmpty);
    for (const LoginLevel &l : m_levels)
        if (l.number != except && l.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return failure(LoginText::LevelNameTaken);
    return LoginResult::success();
}

LoginResult LoginStore::addLevel(const QString &name, qint32 *number)
{
    // Numbers are given out from 1, so 0 exempts no level from the comparison.
    if (auto r = validLevelName(name, 0); !r)
        return r;
    // One above the highest number, without filling gaps: levels 1 and 3 give 4. If the highest
    // level is deleted, its number is given out again.
    qint32 next = 1;
    for (const LoginLevel &l : m_levels)
        next = std::max(next, l.number + 1);
    auto r = write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("INSERT INTO levels (number, name) VALUES (?, ?)"), {next, name.trimmed()});
    });
    if (r && number)
        *number = next;
    return r;
}

// The password hash in edited is ignored; setLevelPassword() is the way to change it.
LoginResult LoginStore::updateLevel(const LoginLevel &edited)
{
    if (!level(edited.number))
        return failure(LoginText::NoSuchLevel);
    if (auto r = validLevelName(edited.name, edited.number); !r)
        return r;
    LoginLevel clean = edited;
    clean.name = edited.name.trimmed();
    // The same limits as in load(), so what is stored is also what comes back.
    clean.permissions.removeIf([](int n) { return n < 1 || n > MaxPermissions; });
    clean.ownRights.removeIf([](int n) { return n < 1 || n > OwnRightCount; });
    return write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("UPDATE levels SET name = ?, change_password = ? WHERE number = ?"),
                    {clean.name, clean.changePassword ? 1 : 0, clean.number})
               && writeRights(q, clean);
    });
}

LoginResult LoginStore::checkNewPassword(const QString &password, const QString &repeated) const
{
    // size() counts UTF-16 units and nothing is trimmed, so spaces count too: "abc" is refused,
    // "abcd" passes.
    if (password.size() < MinimumPasswordLength)
        return failure(LoginText::PasswordTooShort);
    if (password != repeated)
        return failure(LoginText::PasswordsDiffer);
    return LoginResult::success();
}

// The checks every new password passes before its hash is written.
LoginResult LoginStore::hashNewPassword(const QString &password, QString *hash) const
{
    // Passing the password twice leaves only the length to be tested. Whether both entries match
    // has to be checked with checkNewPassword() before.
    if (auto r = checkNewPassword(password, password); !r)
        return r;
    // write() checks this as well, but asking here spares a read-only store the deliberately slow
    // hashing.
    if (!m_writable)
        return failure(LoginText::ReadOnly);
    *hash = PasswordHash::hash(password);
    // An empty hash means "no password set" for a level, so a failed hashing must not be stored.
    if (hash->isEmpty())
        return failure(LoginText::HashFailed);
    return LoginResult::success();
}

LoginResult LoginStore::setLevelPassword(qint32 number, const QString &password)
{
    if (!level(number))
        return failure(LoginText::NoSuchLevel);
    QString hash;
    if (auto r = hashNewPassword(password, &hash); !r)
        return r;
    return write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("UPDATE levels SET password_hash = ? WHERE number = ?"), {hash, number});
    });
}

// The start level and a level that operators still belong to cannot go, since load() needs the
// first and each operator row refers to its level.
LoginResult LoginStore::deleteLevel(qint32 number)
{
    if (!level(number))
        return failure(LoginText::NoSuchLevel);
    if (number == m_startLevel)
        return failure(LoginText::StartLevelNotDeleted);
    if (m_levels.size() == 1)
        return failure(LoginText::LastLevelNotDeleted);
    if (std::any_of(
            m_operators.cbegin(), m_operators.cend(), [number](const LoginOperator &o) { return o.level == number; }))
        return failure(LoginText::LevelHasOperators);
    return write([&](QSqlQuery &q) {
        // Rights go first, so no row is left pointing to a missing level, whether or not the
        // engine cascades. Rows left behind would pass to the next level given the same number.
        return exec(q, QStringLiteral("DELETE FROM level_rights WHERE level = ?"), {number})
               && exec(q, QStringLiteral("DELETE FROM levels WHERE number = ?"), {number});
    });
}

LoginResult LoginStore::setStartLevel(qint32 number)
{
    if (!level(number))
        return failure(LoginText::NoSuchLevel);
    return write([&](QSqlQuery &q) { return writeSetting(q, kStartLevel, QString::number(number), settingsTable()); });
}

LoginResult LoginStore::addOperator(const QString &name, qint32 levelNumber, const QString &password)
{
    if (name.trimmed().isEmpty())
        return failure(LoginText::NameEmpty);
    // Qt ignores case for all letters, while SQLite's NOCASE does so only for A to Z. "Émile" and
    // "émile" are therefore told to be the same here, not by the primary key.
    if (findOperator(name))
        return failure(LoginText::OperatorNameTaken);
    if (!level(levelNumber))
        return failure(LoginText::NoSuchLevel);
    QString hash;
    if (auto r = hashNewPassword(password, &hash); !r)
        return r;
    return write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("INSERT INTO operators (name, level, password_hash) VALUES (?, ?, ?)"),
                    {name.trimmed(), levelNumber, hash});
    });
}

LoginResult LoginStore::setOperatorLevel(const QString &name, qint32 levelNumber)
{
    const LoginOperator *op = findOperator(name);
    if (!op)
        return failure(LoginText::NoSuchOperator);
    if (!level(levelNumber))
        return failure(LoginText::NoSuchLevel);
    // The update uses the stored spelling and not the typed one, because the database may compare
    // names more strictly than findOperator() does.
    const QString stored = op->name;
    return write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("UPDATE operators SET level = ? WHERE name = ?"), {levelNumber, stored});
    });
}

LoginResult LoginStore::setOperatorPassword(const QString &name, const QString &password)
{
    const LoginOperator *op = findOperator(name);
    if (!op)
        return failure(LoginText::NoSuchOperator);
    // Copied for the WHERE clause, so the row is found however the caller spelled the name.
    const QString stored = op->name;
    QString hash;
    if (auto r = hashNewPassword(password, &hash); !r)
        return r;
    return write([&](QSqlQuery &q) {
        return exec(q, QStringLiteral("UPDATE operators SET password_hash = ? WHERE name = ?"), {hash, stored});
    });
}

LoginResult LoginStore::deleteOperator(const QString &name)
{
    const LoginOperator *op = findOperator(name);
    if (!op)
        return failure(LoginText::NoSuchOperator);
    const QString stored = op->name;
    return write(
        [&](QSqlQuery &q) { return exec(q, QStringLiteral("DELETE FROM operators WHERE name = ?"), { stored }); });
}

LoginResult LoginStore::setOperatorsInUse(bool inUse)
{
    return write([&](QSqlQuery &q) {
        // load() takes any number other than 0 as on, so -1 reads back as true.
        return writeSetting(q, kOperatorsInUse, inUse ? QStringLiteral("-1") : QStringLiteral("0"), settingsTable());
    });
}
