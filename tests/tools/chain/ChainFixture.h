#pragma once

#include "support/ChainServers.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

// A chain of head office and two shops, set up by the tool as an administrator does.
namespace ChainTest
{

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// A connection of the test to one server (as its superuser, through its socket).
class Sql
{
public:
    explicit Sql(const TestShopServer::PrivateServer &server);
    ~Sql();
    Sql(const Sql &) = delete;
    Sql &operator=(const Sql &) = delete;
    // Runs it; the test fails with the server's words when it does not.
    bool exec(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row (invalid when none or failed).
    QVariant value(const QString &sql, const QVariantList &binds = {});
    qint64 count(const QString &sql, const QVariantList &binds = {}) { return value(sql, binds).toLongLong(); }
    QSqlDatabase db() const;

private:
    QString m_name;
};

class Chain : public ::testing::Test
{
protected:
    void SetUp() override;
    // A failed test shows the end of each server's log: replication says there why it waits.
    void TearDown() override;

    ToolRun tool(const QStringList &arguments) const;
    // The administrator's service file names that server too (a server of the test's own).
    void addAdminService(const QString &name, const QString &connectionLine);
    // add-shop of shop index as "Shop <index + 1>"; the test fails when the tool does.
    void addShop(int index);
    // n dispenses of station at that server, each with two lines, as the shop's report store
    // writes them (one transaction each, uid unique).
    void dose(TestShopServer::PrivateServer &server, const QString &station, int n, const QString &tag);
    static QString shopName(int index) { return QStringLiteral("Shop %1").arg(index + 1); }

    ChainServers m_servers{2};
    bool m_initHeadOffice = true;
    bool m_addShops = true;
};

// Head office initialised, no shop added yet.
class ChainBeforeShops : public Chain
{
protected:
    ChainBeforeShops() { m_addShops = false; }
};

// The servers alone, head office not initialised.
class ChainServersOnly : public Chain
{
protected:
    ChainServersOnly() { m_initHeadOffice = m_addShops = false; }
};

} // namespace ChainTest
