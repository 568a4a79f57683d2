#pragma once

#include "support/TestShopServer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A chain of shops for a test: head office and n shops, each a throwaway PostgreSQL server of
// its own on the loopback with wal_level=logical and bounded slots (max_slot_wal_keep_size).
// Each can be halted and resumed mid-test.
//
// Each server is named by a service: "head-office", "shop1", "shop2", ... Two service files
// hold the same names, as on a real chain: the administrator's (toolEnvironment(): the tool
// connects as the superuser through the server's socket) and the servers' own (what a
// subscription's "service=" reads: the replication role over TCP, with its password in a
// password file, the only place it is written).
class ChainServers
{
public:
    explicit ChainServers(int shops = 2);
    ~ChainServers();
    ChainServers(const ChainServers &) = delete;
    ChainServers &operator=(const ChainServers &) = delete;

    // Starts every server; false with *error (the reason of the first that failed).
    bool start(QString *error);

    int shopCount() const { return int(m_servers.size()) - 1; }
    TestShopServer::PrivateServer &headOffice() { return *m_servers.front(); }
    TestShopServer::PrivateServer &shop(int index) { return *m_servers.at(size_t(index) + 1); }
    static QString headOfficeService() { return QStringLiteral("head-office"); }
    static QString shopService(int index) { return QStringLiteral("shop%1").arg(index + 1); }

    // The environment of a process that acts as the administrator (PGSERVICEFILE).
    QProcessEnvironment toolEnvironment() const;
    // The replication role's password, as the servers' password file holds it.
    static QString replicationPassword() { return QStringLiteral("chain-test-secret"); }

    // Polls until check() holds or the bound passes; true when it held.
    static bool waitFor(const std::function<bool()> &check, int boundMs = 20000);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<std::unique_ptr<TestShopServer::PrivateServer>> m_servers;
};
