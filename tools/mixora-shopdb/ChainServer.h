#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One server of the chain as the chain commands talk to it: reached by a service of the
// administrator's pg_service.conf, and with no bound on a statement (a shop's history copied
// once, a subscription that creates its slot on the other server).
class ChainServer
{
public:
    // what: how the messages name the server ("head office", "the shop \"Rome\"").
    ChainServer(const QString &service, const QString &what);
    ~ChainServer();
    ChainServer(const ChainServer &) = delete;
    ChainServer &operator=(const ChainServer &) = delete;

    // False with error() when the server does not answer or refuses.
    bool open();
    const QString &error() const { return m_error; }
    const QString &what() const { return m_what; }
    const QString &service() const { return m_service; }
    QSqlDatabase db() const;

    // One statement; false with error() ("<what>: <the server's words>").
    bool exec(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, or an invalid value: no row when error() is empty.
    QVariant value(const QString &sql, const QVariantList &binds = {});
    // A statement that takes no parameters (CREATE SUBSCRIPTION, CREATE ROLE ...), put together
    // on the server by format(): names (%I) and literals (%L) are quoted there, so that no name
    // or connection string given on the command line can change what the statement does.
    bool execFormatted(const QString &format, const QVariantList &arguments);
    // A server setting (SHOW).
    QString setting(const QString &name);
    bool exists(const QString &sql, const QVariantList &binds = {});

    // Takes a replication slot of this server away, after ending the walsender that holds it
    // (a subscriber that is going). True when it is gone or never was.
    bool dropSlot(const QString &slot);
    // Drops a subscription of this server without a word to its publisher, which may be away:
    // the slot on the publisher is left to dropSlot() there. True when it is gone or never was.
    bool dropSubscription(const QString &name);

private:
    QString m_service;
    QString m_what;
    QString m_connection;
    QString m_error;
};
