#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QSqlDatabase>
#include <QString>

// The connection of the calling thread to the shop database (QPSQL; one QSqlDatabase per
// thread and station, as QtSql connections must not cross threads). A connection that the
// server dropped (restart, network) is noticed by a probe and opened again; when that fails
// the database is away and the shop status says so with the reason.
class ShopDatabase
{
public:
    // The shop schema: one version for every shared store, migrated in one transaction.
    static constexpr int SchemaVersion = 6;

    // A purpose gives a connection of its own: the queue's session locks must not go with a
    // connection that another store drops after a failure.
    explicit ShopDatabase(const ShopDbSettings &settings, const QString &purpose = {});

    // Opens (or re-opens) the connection and brings the schema to SchemaVersion. False when
    // the server is away or refuses; lastError() says why.
    bool open();
    // Connects without touching the schema (for a look at what the server holds); false with
    // lastError() when the server is away or refuses.
    bool reach();
    // The open connection (check open() first).
    QSqlDatabase database() const;
    QString connectionName() const { return m_connection; }
    QString lastError() const { return m_error; }
    const ShopDbSettings &settings() const { return m_settings; }
    // The version the server's schema is at; -1 when it cannot be read, 0 before init.
    int storedVersion();
    // The server's own answer to "who are you", e.g. "PostgreSQL 15.4 on ...".
    QString serverVersion();
    // Forgets this thread's connection, so that the next open() connects anew.
    void drop();

    // Opens a connection once to tell the operator what the server answers: the server's
    // version, or the reason it cannot be reached (in *answer).
    static bool testConnection(const ShopDbSettings &settings, QString *answer);

    // Opens a connection of its own under that name (a store that keeps one open beside the
    // thread's, e.g. for its own search path or notifications). False with *error otherwise; the
    // caller removes the name either way when done.
    // While the server is stalled (ShopStatus) it fails at once without trying.
    static bool addConnection(const ShopDbSettings &settings, const QString &name, QString *error);
    // The same, tried even while the server is stalled: the probe that hears it come back.
    static bool addProbeConnection(const ShopDbSettings &settings, const QString &name, QString *error);

private:
    bool connect();
    bool migrate();
    void claimStationName();

    ShopDbSettings m_settings;
    QString m_connection;
    QString m_error;
};
