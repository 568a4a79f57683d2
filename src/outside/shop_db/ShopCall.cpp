#include "outside/shop_db/ShopCall.h"

#include "outside/shop_db/ShopStatus.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// A program that never opened a shop connection (a station on its own files) arms nothing and
// starts no watchdog.
std::atomic<bool> watched{false};

PGconn *connectionOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands out libpq's connection under the name of the struct behind PGconn.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

int socketOf(const QSqlDatabase &db)
{
    PGconn *conn = connectionOf(db);
    return conn ? PQsocket(conn) : -1;
}

// One thread for the whole program, waiting for the earliest deadline of the threads' calls.
// It is never destroyed: a call may still be armed while the program ends.
class Watchdog
{
public:
    static Watchdog &instance()
    {
        static Watchdog *dog = new Watchdog;
        return *dog;
    }

    void arm(QThread *thread, Clock::time_point deadline, std::vector<int> sockets)
    {
        std::lock_guard lock(m_mutex);
        Armed &a = m_armed[thread];
        a.deadline = deadline;
        a.sockets = std::move(sockets);
        a.cut = false;
        m_wake.notify_one();
    }

    // A connection opened during the call joins it (arming it when it had none).
    void add(QThread *thread, Clock::time_point deadline, int socket)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_armed.find(thread);
        if (it == m_armed.end()) {
            it = m_armed.insert(thread, Armed{deadline, {}, false});
            m_wake.notify_one();
        }
        if (it->cut)
            ::shutdown(socket, SHUT_RDWR);
        else
            it->sockets.push_back(socket);
    }

    // Whether the call was cut.
    bool disarm(QThread *thread)
    {
        std::lock_guard lock(m_mutex);
        const bool cut = m_armed.value(thread).cut;
        m_armed.remove(thread);
        return cut;
    }

    bool isCut(QThread *thread)
    {
        std::lock_guard lock(m_mutex);
        return m_armed.value(thread).cut;
    }

private:
    struct Armed {
        Clock::time_point deadline;
        std::vector<int> sockets;
        bool cut = false;
    };

    Watchdog()
    {
        watched = true;
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
                if (it->cut)
                    continue;
                if (it->deadline <= now) {
                    // The sockets stay open (libpq owns them): shut down, the call blocked on
                    // one sees its end at once and fails, and the connection is dropped later.
                    for (const int socket : it->sockets)
                        ::shutdown(socket, SHUT_RDWR);
                    it->cut = true;
                    // A call that had no connection yet is bounded by connect_timeout instead,
                    // and one on the station's own files is none of the server's doing.
                    if (!it->sockets.empty())
                        ShopStatus::reportStalled();
                } else if (it->deadline < next) {
                    next = it->deadline;
                }
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QThread *, Armed> m_armed;
};

// The shop connections by thread, so that a call collects the sockets of its own thread only.
struct Registry {
    std::mutex mutex;
    QHash<QString, QThread *> owners;
};

Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

thread_local int depth = 0;
thread_local Clock::time_point callDeadline;

std::vector<int> socketsOfThisThread()
{
    QThread *self = QThread::currentThread();
    QStringList names;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        for (auto it = r.owners.begin(); it != r.owners.end();) {
            if (!QSqlDatabase::contains(it.key())) {
                it = r.owners.erase(it);
                continue;
            }
            if (it.value() == self)
                names << it.key();
            ++it;
        }
    }
    std::vector<int> sockets;
    for (const QString &name : std::as_const(names)) {
        const int socket = socketOf(QSqlDatabase::database(name, false));
        if (socket >= 0)
            sockets.push_back(socket);
    }
    return sockets;
}

} // namespace

ShopCall::ShopCall(bool onShop)
    : m_active(onShop)
{
    if (!m_active || depth++ != 0)
        return;
    callDeadline = Clock::now() + std::chrono::milliseconds(boundMs());
    std::vector<int> sockets = socketsOfThisThread();
    if (!sockets.empty())
        Watchdog::instance().arm(QThread::currentThread(), callDeadline, std::move(sockets));
}

ShopCall::~ShopCall()
{
    if (m_active && --depth == 0 && watched)
        Watchdog::instance().disarm(QThread::currentThread());
}

bool ShopCall::cut() const
{
    return m_active && watched && Watchdog::instance().isCut(QThread::currentThread());
}

QString ShopCall::failureText(const QString &error) const
{
    if (!m_active || !(cut() || ShopStatus::stalled()))
        return error;
    const QString text = noAnswerText();
    ShopStatus::instance().reportAway(text);
    return text;
}

QString ShopCall::noAnswerText()
{
    return QStringLiteral("The shop database gave no answer within %1 s").arg(double(boundMs()) / 1000.0);
}

int ShopCall::boundMs()
{
    bool ok = false;
    const int seam = qEnvironmentVariableIntValue("MIXORA_SHOP_CALL_BOUND_MS", &ok);
    return ok && seam > 0 ? seam : 2500;
}

QString ShopCall::connectOptions()
{
    const int bound = boundMs();
    // Whole seconds, within the bound; libpq waits at least two, whatever it is told.
    const int connectSeconds = qMax(2, bound / 1000);
    // The server's own limits come before the watchdog's, so that a lock or a slow statement
    // ends as a refusal on a connection that stays usable. Notices ("already exists, skipping"
    // when two stations set up the schema at once) are no news on a station's error output.
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=5;keepalives_interval=1;keepalives_count=2;"
                          "tcp_user_timeout=%2;options='-c statement_timeout=%3 -c lock_timeout=%4 -c client_min_messages=warning'")
        .arg(connectSeconds)
        .arg(bound)
        .arg(bound * 5 / 6)
        .arg(bound * 2 / 3);
}

void ShopCall::watch(const QSqlDatabase &db)
{
    QThread *self = QThread::currentThread();
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        r.owners.insert(db.connectionName(), self);
    }
    if (depth > 0) {
        const int socket = socketOf(db);
        if (socket >= 0)
            Watchdog::instance().add(self, callDeadline, socket);
    }
}

bool ShopCall::closedByServer(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return true;
    PGconn *conn = connectionOf(db);
    if (!conn)
        return false;
    if (PQstatus(conn) == CONNECTION_BAD || PQsocket(conn) < 0)
        return true;
    // A server that ends a connection sends its reason first: the hang-up of its side tells,
    // whatever still waits to be read.
    pollfd p{PQsocket(conn), POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}
