#include "outside/shop_db/ShopDatabase.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/shop_db/ShopSchema.h"
#include "outside/shop_db/ShopStatus.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace
{

// Any constant of our own: the lock that keeps two stations from migrating at once.
constexpr qint64 MigrationLock = 0x4d69786f7261;

QString connectionNameFor(const ShopDbSettings &s, const QString &purpose)
{
    const QByteArray key = QStringList{s.connectionLine(), s.station, s.identity, purpose}.join(QLatin1Char('|')).toUtf8();
    return QStringLiteral("mixora_shop_%1_%2")
        .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12)))
        .arg(quintptr(QThread::currentThreadId()), 0, 16);
}

// Prefers the server's own message; when the database part is blank, the combined driver and
// database text is used.
QString sqlText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

ShopDatabase::ShopDatabase(const ShopDbSettings &settings, const QString &purpose)
    : m_settings(settings)
    , m_connection(connectionNameFor(settings, purpose))
{
}

QSqlDatabase ShopDatabase::database() const
{
    // With false, a closed connection is returned as it is, so that opening happens only in
    // addConnection, with its error text at hand.
    return QSqlDatabase::database(m_connection, false);
}

void ShopDatabase::drop()
{
    // Nothing is registered before the first connect() or after an earlier drop(), so dropping
    // twice does no harm.
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle must be gone before removeDatabase, as QtSql warns about a connection still
        // in use and leaves such handles and queries unusable; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ShopDatabase::connect()
{
    const ShopCall call;
    if (QSqlDatabase::contains(m_connection)) {
        // A connection the server dropped still says it is open: only a statement tells.
        if (database().isOpen() && QSqlQuery(database()).exec(QStringLiteral("SELECT 1")))
            return true;
        drop();
        // A server that let the probe wait past the bound is not asked again now.
        if (call.cut() || ShopStatus::stalled()) {
            m_error = ShopCall::noAnswerText();
            return false;
        }
    }
    if (!addConnection(m_settings, m_connection, &m_error)) {
        drop();
        return false;
    }
    return true;
}

bool ShopDatabase::addConnection(const ShopDbSettings &settings, const QString &name, QString *error)
{
    if (ShopStatus::stalled()) {
        *error = ShopCall::noAnswerText();
        return false;
    }
    return addProbeConnection(settings, name, error);
}

bool ShopDatabase::addProbeConnection(const ShopDbSettings &settings, const QString &name, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *error = QStringLiteral("The PostgreSQL driver of QtSql is not installed (Debian package libqt6sql6-psql)");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!settings.host.isEmpty())
        db.setHostName(settings.host);
    if (settings.port > 0)
        db.setPort(settings.port);
    if (!settings.dbName.isEmpty())
        db.setDatabaseName(settings.dbName);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    // libpq keywords; a server that does not answer must not hold a dose for long.
    QString options = ShopCall::connectOptions() + QStringLiteral(";application_name=mixora");
    if (!settings.service.isEmpty())
        options += QStringLiteral(";service=") + settings.service;
    db.setConnectOptions(options);
    QElapsedTimer took;
    took.start();
    if (db.open()) {
        ShopCall::watch(db);
        return true;
    }
    *error = sqlText(db.lastError());
    // A refusal comes at once; a connection that waited for its timeout met a server that
    // does not run, and the next calls must not wait for it again.
    if (took.elapsed() >= qMin(1500, ShopCall::boundMs() / 2))
        ShopStatus::reportStalled();
    return false;
}

bool ShopDatabase::open()
{
    m_error.clear();
    const bool fresh = !QSqlDatabase::contains(m_connection);
    if (!connect() || !migrate()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The shop database does not answer");
        ShopStatus::instance().reportAway(m_error);
        return false;
    }
    if (fresh)
        claimStationName();
    ShopStatus::instance().reportReached();
    return true;
}

bool ShopDatabase::reach()
{
    const ShopCall call;
    m_error.clear();
    return connect();
}

int ShopDatabase::storedVersion()
{
    // to_regclass gives null for a missing table instead of an error, so a fresh database yields 0
    // and -1 stays reserved for a failed query. A table without a row counts as 0 too.
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT to_regclass('mixora_schema') IS NOT NULL")) || !q.next())
        return -1;
    if (!q.value(0).toBool())
        return 0;
    if (!q.exec(QStringLiteral("SELECT version FROM mixora_schema")))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

bool ShopDatabase::migrate()
{
    int version = -1;
    {
        const ShopCall call;
        version = storedVersion();
    }
    if (version == SchemaVersion)
        return true;
    if (version < 0) {
        m_error = sqlText(database().lastError());
        return false;
    }
    if (version > SchemaVersion) {
        m_error = QStringLiteral("The shop database was set up by a newer program (version %1)").arg(version);
        return false;
    }
    QSqlDatabase db = database();
    if (!db.transaction()) {
        m_error = sqlText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    const auto failed = [&](const QSqlQuery &query) {
        m_error = sqlText(query.lastError());
        db.rollback();
        return false;
    };
    // A migration may take its time on a big shop (once per new version): it is the one work
    // on the server that no bound cuts.
    if (!q.exec(QStringLiteral("SET LOCAL statement_timeout = 0")))
        return failed(q);
    // Two stations starting at once: the second waits here and then finds the work done.
    if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(MigrationLock)))
        return failed(q);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS mixora_schema (version INTEGER NOT NULL)")))
        return failed(q);
    if (!q.exec(QStringLiteral("SELECT version FROM mixora_schema")))
        return failed(q);
    const bool hasRow = q.next();
    const int now = hasRow ? q.value(0).toInt() : 0;
    const QList<QStringList> &steps = ShopSchema::steps();
    for (int step = now; step < SchemaVersion && step < int(steps.size()); ++step)
        for (const QString &statement : steps.at(step))
            if (!q.exec(statement))
                return failed(q);
    if (now < SchemaVersion) {
        if (!q.exec(hasRow ? QStringLiteral("UPDATE mixora_schema SET version = %1").arg(SchemaVersion)
                           : QStringLiteral("INSERT INTO mixora_schema (version) VALUES (%1)").arg(SchemaVersion)))
            return failed(q);
    }
    if (!db.commit()) {
        m_error = sqlText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

void ShopDatabase::claimStationName()
{
    if (m_settings.identity.isEmpty() || m_settings.station.isEmpty())
        return;
    const ShopCall call;
    // The name stays with the station that holds it while that one is seen; a name nobody
    // used for a month (a station replaced) passes to the one that asks.
    QSqlQuery q(database());
    q.prepare(QStringLiteral(
        "INSERT INTO stations AS s (name, identity) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET"
        " identity = CASE WHEN s.identity = excluded.identity OR s.last_seen < clock_timestamp() - interval '30 days'"
        "                 THEN excluded.identity ELSE s.identity END,"
        " last_seen = CASE WHEN s.identity = excluded.identity OR s.last_seen < clock_timestamp() - interval '30 days'"
        "                  THEN clock_timestamp() ELSE s.last_seen END"
        " RETURNING identity"));
    q.addBindValue(m_settings.station);
    q.addBindValue(m_settings.identity);
    if (!q.exec() || !q.next())
        return;
    const QString holder = q.value(0).toString();
    ShopStatus::instance().reportStationName(m_settings, holder == m_settings.identity ? QString() : holder);
}

QString ShopDatabase::serverVersion()
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT version()")) || !q.next())
        return {};
    return q.value(0).toString();
}

bool ShopDatabase::testConnection(const ShopDbSettings &settings, QString *answer)
{
    // Asked even while the station takes the server as stalled: the operator wants its answer.
    const QString name = QStringLiteral("mixora_shop_test_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    bool ok = false;
    {
        const ShopCall call;
        QString error;
        ok = addProbeConnection(settings, name, &error);
        if (ok) {
            QSqlQuery q(QSqlDatabase::database(name, false));
            ok = q.exec(QStringLiteral("SELECT version()")) && q.next() && !call.cut();
            *answer = ok ? q.value(0).toString() : (call.cut() ? ShopCall::noAnswerText() : sqlText(q.lastError()));
        } else {
            *answer = error;
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
