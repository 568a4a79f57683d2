#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The PostgreSQL server of the tests: scripts/test starts one and names it in MIXORA_TEST_PG
// ("host=<socket folder> port=<port> user=mixora dbname=postgres"). A test binary run by hand
// without it skips its server tests (see SKIP_WITHOUT_TEST_SERVER).
namespace TestShopServer
{

// The connection line of the running test server; empty when none was started.
QString connectionLine();
// A new empty database on that server, for one test; its connection line (empty on failure,
// with the reason in *error).
QString freshDatabase(QString *error);

// A server of the test's own, for a test that stops it mid-run (the shared one serves tests
// running at the same time).
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    bool start(QString *error);
    // What the server's processes see (set before start(); resume() starts them with it again):
    // PG_TEST_SERVER_CONF and PG_TEST_SERVER_HBA of scripts/pg-test-server, PGSERVICEFILE.
    void setEnvironment(const QProcessEnvironment &environment) { m_environment = environment; }
    // The folder the server's files live in (its socket, its log).
    QString folder() const { return m_dir; }
    bool halt();
    bool resume();
    // Every process of the server stopped (SIGSTOP): connections are accepted by the kernel and
    // never answered, as with a machine that hangs; thaw() lets it go on.
    bool freeze();
    bool thaw();
    QString connectionLine() const { return m_line; }
    // The same server over TCP on the loopback, and its port.
    QString tcpLine() const;
    int port() const;

private:
    bool run(const QString &action, QString *output);
    std::unique_ptr<QTemporaryDir> m_parent;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QString m_dir;
    QString m_line;
};

// A short bound on the station's shop calls for the life of one test, so that a stopped
// server costs the test little (the shipped bound is the README's).
struct ShortShopBound {
    ShortShopBound() { qputenv("MIXORA_SHOP_CALL_BOUND_MS", "800"); }
    ~ShortShopBound() { qunsetenv("MIXORA_SHOP_CALL_BOUND_MS"); }
    ShortShopBound(const ShortShopBound &) = delete;
    ShortShopBound &operator=(const ShortShopBound &) = delete;
};

} // namespace TestShopServer

#define SKIP_WITHOUT_TEST_SERVER()                                                                                     \
    do {                                                                                                               \
        if (TestShopServer::connectionLine().isEmpty())                                                                \
            GTEST_SKIP() << "MIXORA_TEST_PG is not set: scripts/test starts a PostgreSQL server for this test";        \
    } while (false)
