/*
 * Runs SQL on one server over its own Qt connection and keeps the last failure as text. open() has
 * to succeed first, since it sets up the connection that the other methods fetch by name. Reads go
 * through value(), which clears the error beforehand; exec() leaves an older text standing when it
 * succeeds, so error() tells something only after a failure or after value(). execFormatted() and
 * the two drop methods are built on these.
 */
#include "ChainServer.h"

#include "outside/shop_db/ShopDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace {

// The server prepares only queries and row changes: DDL goes as it stands.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty())
        return q.exec(sql);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

// The random suffix keeps the names apart in Qt's process-wide list of connections, where head
// office and a shop are open side by side. Nothing connects before open().
ChainServer::ChainServer(const QString &service, const QString &what)
    : m_service(service)
    , m_what(what)
    , m_connection(QStringLiteral("chain-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

ChainServer::~ChainServer()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The temporary handle is gone at the end of this statement, so it is no longer in use
        // when removeDatabase() runs; a copy from db() must not outlive this object either.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool ChainServer::open()
{
    ShopDbSettings settings;
    settings.service = m_service;
    QString why;
    if (!ShopDatabase::addProbeConnection(settings, m_connection, &why)) {
        m_error = QStringLiteral("%1 (service \"%2\") does not answer: %3").arg(m_what, m_service, why);
        return false;
    }
    // The shop's stations keep their calls short; an administrator's command waits its turn.
    return exec(QStringLiteral("SET statement_timeout = 0")) && exec(QStringLiteral("SET lock_timeout = '30s'"))
        && exec(QStringLiteral("SET client_min_messages = warning"));
}

QSqlDatabase ChainServer::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool ChainServer::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    if (run(q, sql, binds))
        return true;
    m_error = QStringLiteral("%1: %2").arg(m_what, q.lastError().databaseText().trimmed().isEmpty()
                                                        ? q.lastError().text()
                                                        : q.lastError().databaseText().trimmed());
    return false;
}

QVariant ChainServer::value(const QString &sql, const QVariantList &binds)
{
    // Cleared so that an invalid result with an empty error means "no row", which dropSlot() and
    // callers of exists() rely on.
    m_error.clear();
    QSqlQuery q(db());
    if (!run(q, sql, binds)) {
        m_error = QStringLiteral("%1: %2").arg(m_what, q.lastError().databaseText().trimmed().isEmpty()
                                                            ? q.lastError().text()
                                                            : q.lastError().databaseText().trimmed());
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

bool ChainServer::exists(const QString &sql, const QVariantList &binds)
{
    return value(sql, binds).isValid();
}

bool ChainServer::execFormatted(const QString &format, const QVariantList &arguments)
{
    // Two arguments give SELECT format(?, ?::text, ?::text); without the casts the server could
    // not tell the parameters' types. Even with no arguments the text passes through format(), so
    // a literal percent sign has to be doubled.
    QString placeholders;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        placeholders += QStringLiteral(", ?::text");
    const QVariant statement = value(QStringLiteral("SELECT format(?") + placeholders + QLatin1Char(')'),
                                     QVariantList{format} + arguments);
    if (!statement.isValid())
        return false;
    // Statements such as CREATE SUBSCRIPTION refuse a prepared form and a transaction block.
    QSqlQuery q(db());
    if (q.exec(statement.toString()))
        return true;
    m_error = QStringLiteral("%1: %2").arg(m_what, q.lastError().databaseText().trimmed().isEmpty()
                                                        ? q.lastError().text()
                                                        : q.lastError().databaseText().trimmed());
    return false;
}

QString ChainServer::setting(const QString &name)
{
    return value(QStringLiteral("SELECT current_setting(?)"), {name}).toString();
}

bool ChainServer::dropSlot(const QString &slot)
{
    // The walsender of a subscriber that just went may hold the slot a moment longer.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // An idle slot has a NULL active_pid, read here as 0, so an invalid value is left to mean
        // no row or a failed query.
        const QVariant found = value(QStringLiteral("SELECT coalesce(active_pid, 0) FROM pg_replication_slots"
                                                    " WHERE slot_name = ?"),
                                     {slot});
        if (!found.isValid())
            return m_error.isEmpty();
        if (found.toInt() != 0) {
            // This only signals the walsender, hence the pause and a fresh look; 100 rounds of 50
            // ms give it about five seconds.
            exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {found.toInt()});
            QThread::msleep(50);
            continue;
        }
        if (exec(QStringLiteral("SELECT pg_drop_replication_slot(?)"), {slot}))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool ChainServer::dropSubscription(const QString &name)
{
    if (!exists(QStringLiteral("SELECT 1 FROM pg_subscription WHERE subname = ?"
                               " AND subdbid = (SELECT oid FROM pg_database WHERE datname = current_database())"),
                {name}))
        return true;
    // The order matters: PostgreSQL takes slot_name = NONE only on a disabled subscription, and a
    // DROP with a slot still named would connect to the publisher to remove it there.
    return execFormatted(QStringLiteral("ALTER SUBSCRIPTION %I DISABLE"), {name})
        && execFormatted(QStringLiteral("ALTER SUBSCRIPTION %I SET (slot_name = NONE)"), {name})
        && execFormatted(QStringLiteral("DROP SUBSCRIPTION %I"), {name});
}
