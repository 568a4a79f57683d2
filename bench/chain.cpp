// Chain figures: ten shops, each its own PostgreSQL server on this machine, and head office,
// set up by mixora-shopdb chain as an administrator does. How long a dose takes to reach head
// office while all ten dose at once, and how fast head office takes in a backlog (its
// subscriptions held back, as after an outage, then let go).

#include "BenchData.h"

#include "support/ChainServers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Shops = 10;
constexpr int LagDosesPerShop = 100;
constexpr int LagIntervalMs = 50;
constexpr int BacklogDosesPerShop = 1000;

// A connection of this thread to one of the servers (its superuser, through its socket).
class Link
{
public:
    explicit Link(const TestShopServer::PrivateServer &server)
        : m_name(QStringLiteral("chain-bench-%1").arg(qintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(server.folder());
        db.setPort(server.port());
        db.setUserName(QStringLiteral("mixora"));
        db.setDatabaseName(QStringLiteral("postgres"));
        db.open();
    }
    ~Link()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql);
    }
    qint64 count(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
    // uid -> when the row was received (epoch seconds) on that server.
    QHash<QString, double> received(const QString &where = {})
    {
        QHash<QString, double> out;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("SELECT uid, extract(epoch FROM received) FROM chain.history ") + where))
            while (q.next())
                out.insert(q.value(0).toString(), q.value(1).toDouble());
        return out;
    }

private:
    QString m_name;
};

// One dose as a shop's report store writes it: the dispense and its lines in one transaction.
bool dose(Link &link, const QString &uid)
{
    QSqlDatabase db = link.db();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("WITH d AS (INSERT INTO dispenses (day, time, title, cans, formula, uid, station)"
                             " VALUES (46000, 0.5, 'Chain bench', 1, '\\x00', ?, 'Counter 1') RETURNING id)"
                             " INSERT INTO lines (dispense_id, can, line, colorant_id, required_cc, required_g,"
                             " dispensed_cc, dispensed_g, difference, difference_pct, by_scale, to_dose, left_undosed)"
                             " SELECT d.id, 1, n, n, 1, 1, 1, 1, 0, 0, 0, 1, 0 FROM d, generate_series(1, 3) n"));
    q.addBindValue(uid);
    if (!q.exec()) {
        db.rollback();
        return false;
    }
    return db.commit();
}

class Chain
{
public:
    bool start(QString *error)
    {
        if (!m_servers.start(error))
            return false;
        if (!tool({QStringLiteral("chain"), QStringLiteral("init-head-office")}, error))
            return false;
        for (int i = 0; i < Shops; ++i) {
            // The shop's own tables, as its stations would have made them.
            if (!tool({QStringLiteral("--service"), ChainServers::shopService(i), QStringLiteral("init")}, error)
                || !tool({QStringLiteral("chain"), QStringLiteral("add-shop"), QStringLiteral("--service"),
                          ChainServers::shopService(i)},
                         error))
                return false;
        }
        Link office(m_servers.headOffice());
        const bool ready = ChainServers::waitFor(
            [&] {
                return office.count(QStringLiteral("SELECT count(*) FROM pg_subscription_rel WHERE srsubstate = 'r'"))
                    == 2 * Shops;
            },
            120000);
        if (!ready)
            *error = QStringLiteral("head office's subscriptions did not get ready");
        return ready;
    }

    ChainServers &servers() { return m_servers; }

    // Every shop doses count doses at once, one every intervalMs (0: as fast as it can).
    bool doseEverywhere(int count, int intervalMs, const QString &tag)
    {
        std::vector<std::thread> threads;
        std::vector<int> done(Shops, 0);
        for (int i = 0; i < Shops; ++i)
            threads.emplace_back([&, i] {
                Link link(m_servers.shop(i));
                QElapsedTimer clock;
                clock.start();
                for (int n = 0; n < count; ++n) {
                    if (intervalMs > 0)
                        while (clock.elapsed() < qint64(n) * intervalMs)
                            QThread::msleep(1);
                    if (dose(link, QStringLiteral("%1-%2-%3").arg(tag).arg(i).arg(n)))
                        ++done[size_t(i)];
                }
            });
        for (std::thread &t : threads)
            t.join();
        return std::all_of(done.begin(), done.end(), [&](int d) { return d == count; });
    }

private:
    bool tool(const QStringList &arguments, QString *error)
    {
        QProcess p;
        p.setProcessEnvironment(m_servers.toolEnvironment());
        p.start(qEnvironmentVariable("MIXORA_BIN_DIR") + QStringLiteral("/mixora-shopdb"),
                QStringList{QStringLiteral("--head-office-service"), ChainServers::headOfficeService()} + arguments);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            *error = QStringLiteral("mixora-shopdb %1: %2").arg(arguments.join(QLatin1Char(' ')),
                                                                 QString::fromUtf8(p.readAllStandardError()));
            return false;
        }
        return true;
    }

    ChainServers m_servers{Shops};
};

// Started by the first figure that needs it, stopped before the program ends.
std::unique_ptr<Chain> chain;

Chain *theChain(QString *error)
{
    if (!chain) {
        chain = std::make_unique<Chain>();
        if (!chain->start(error)) {
            chain.reset();
            return nullptr;
        }
    }
    return chain.get();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// A dose's lag: from the moment the shop's trigger copied it into the shop's history to the
// moment head office's apply worker stored it (both servers on this machine's clock).
void chain_history_lag(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        Chain *chain = theChain(&error);
        if (!chain) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        if (!chain->doseEverywhere(LagDosesPerShop, LagIntervalMs, QStringLiteral("lag"))) {
            state.SkipWithError("a shop could not dose");
            return;
        }
        Link office(chain->servers().headOffice());
        const int expected = Shops * LagDosesPerShop;
        const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history WHERE uid LIKE 'lag-%'");
        if (!ChainServers::waitFor([&] { return office.count(arrived) >= expected; }, 60000)) {
            state.SkipWithError("not every dose reached head office");
            return;
        }
        const QHash<QString, double> atOffice = office.received(QStringLiteral("WHERE uid LIKE 'lag-%'"));
        std::vector<double> lags;
        for (int i = 0; i < Shops; ++i) {
            Link shop(chain->servers().shop(i));
            const QHash<QString, double> atShop = shop.received(QStringLiteral("WHERE uid LIKE 'lag-%'"));
            for (auto it = atShop.cbegin(); it != atShop.cend(); ++it)
                lags.push_back(atOffice.value(it.key()) - it.value());
        }
        if (int(atOffice.size()) != expected || int(lags.size()) != expected) {
            state.SkipWithError("a dose arrived twice or not at all");
            return;
        }
        state.counters["p95_ms"] = percentile(lags, 0.95) * 1000;
        state.counters["max_ms"] = percentile(lags, 1.0) * 1000;
        state.SetIterationTime(percentile(lags, 0.5));
    }
}
BENCHMARK(chain_history_lag)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The memory of head office's apply workers (their own pages, not the shared buffers).
double applyWorkerMegabytes(Link &office)
{
    QSqlQuery q(office.db());
    std::vector<double> sizes;
    if (q.exec(QStringLiteral("SELECT pid FROM pg_stat_subscription WHERE pid IS NOT NULL AND relid IS NULL")))
        while (q.next()) {
            QFile status(QStringLiteral("/proc/%1/status").arg(q.value(0).toInt()));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("RssAnon:"))
                    sizes.push_back(line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0);
        }
    return sizes.empty() ? 0 : percentile(sizes, 0.5);
}

// Head office takes in a backlog: the ten shops dose while its subscriptions are held back,
// then all ten are let go at once. Time per dose stored at head office.
void chain_history_catch_up(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        Chain *chain = theChain(&error);
        if (!chain) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        Link office(chain->servers().headOffice());
        const auto each = [&](const char *command) {
            for (int i = 0; i < Shops; ++i)
                office.exec(QStringLiteral("ALTER SUBSCRIPTION mixora_history_shop%1 %2").arg(i + 1).arg(QLatin1String(command)));
        };
        each("DISABLE");
        if (!chain->doseEverywhere(BacklogDosesPerShop, 0, QStringLiteral("backlog"))) {
            state.SkipWithError("a shop could not dose");
            return;
        }
        const int expected = Shops * BacklogDosesPerShop;
        const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history WHERE uid LIKE 'backlog-%'");
        QElapsedTimer took;
        took.start();
        each("ENABLE");
        if (!ChainServers::waitFor([&] { return office.count(arrived) >= expected; }, 120000)) {
            state.SkipWithError("the backlog did not reach head office");
            return;
        }
        const double seconds = double(took.nsecsElapsed()) / 1e9;
        state.counters["apply_worker_MB"] = applyWorkerMegabytes(office);
        state.counters["doses_per_s"] = expected / seconds;
        state.SetIterationTime(seconds / expected);
    }
}
BENCHMARK(chain_history_catch_up)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    chain.reset();
    benchmark::Shutdown();
    return 0;
}
