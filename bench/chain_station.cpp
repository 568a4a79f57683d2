// Figures of a chain of shops: how soon a price head office commits is what a station of a
// shop reads, and head office's month of the whole chain's history.

#include "BenchData.h"
#include "ShopBench.h"

#include "support/ChainServers.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ChainNotices.h"
#include "outside/shop_db/ChainSchema.h"
#include "outside/shop_db/ShopDatabase.h"
#include "reports/DispenseStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace {

// The history figures are built on these: ten shops with 1,000,000 dispenses each give 10,000,000
// rows over days 45000 to 48649. That is about 274 dispenses a day per shop, or some 82,000 in a
// 30-day month of the chain.
constexpr int ChainShops = 10;
constexpr qint64 DispensesPerShop = 1000000;
constexpr int FirstDay = 45000;
constexpr int Days = 3650;
// With an even count the median taken below is the upper of the two middle values.
constexpr int Publishes = 20;

// The result of open() is not reported here, so a failed connection shows at its first use. The
// caller owns the name: it must let the returned handle and its queries go out of scope before
// removeDatabase(name), which is why the callers keep them in inner blocks.
QSqlDatabase serverConnection(const TestShopServer::PrivateServer &server, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // libpq takes a host that is an absolute path as the folder of the server's Unix socket.
    db.setHostName(server.folder());
    db.setPort(server.port());
    db.setUserName(QStringLiteral("mixora"));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.open();
    return db;
}

bool runTool(const ChainServers &servers, const QStringList &arguments, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(servers.toolEnvironment());
    p.start(QStringLiteral(MIXORA_SHOPDB),
            QStringList{QStringLiteral("--head-office-service"), ChainServers::headOfficeService()} + arguments);
    // The exit code means something only after a normal exit, so both are checked. A tool that
    // cannot start or runs past two minutes fails here too.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
        return false;
    }
    return true;
}

// Head office commits a new price of a colorant; the station of a shop reads it once its
// notice arrives (the station's event loop turns as a waiting station's does). The figure is
// the median over the publishes.
void chain_price_propagation(benchmark::State &state)
{
    // The servers, the shop and its station are set up inside the iteration but stay out of the
    // figure, since only the time given to SetIterationTime counts.
    for (auto _ : state) {
        ChainServers servers(1);
        QString error;
        if (!servers.start(&error) || !runTool(servers, {QStringLiteral("chain"), QStringLiteral("init-head-office")}, &error)
            || !runTool(servers, {QStringLiteral("chain"), QStringLiteral("add-shop"), QStringLiteral("--service"),
                                  ChainServers::shopService(0), QStringLiteral("--name"), QStringLiteral("Shop 1")},
                        &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        {
            QSqlDatabase shop = serverConnection(servers.shop(0), QStringLiteral("bench-chain-shop"));
            if (!ChainNotices::install(shop, &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-chain-shop"));
        QTemporaryDir dir;
        DemoDatabase::Options options;
        options.formulas = 50;
        if (!DemoDatabase::generate(dir.path() + QStringLiteral("/DB/DEMO/Main.db"), options, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // The station keeps to objects declared before it: locals are destroyed in reverse order,
        // so the station goes first, then the settings it was attached to, then its folder and the
        // servers.
        FormulaDbSettings settings;
        settings.setCustomFolder(dir.path() + QStringLiteral("/Custom"));
        FormulaDbConnection station;
        station.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        station.attachSettings(&settings);
        ShopDbSettings shop = ShopDbSettings::fromConnectionLine(servers.shop(0).connectionLine());
        shop.station = QStringLiteral("Counter 1");
        station.setShopDatabase(shop);
        if (!station.connect(true)) {
            state.SkipWithError(qPrintable(station.lastError()));
            return;
        }
        std::vector<qint64> micros;
        {
            QSqlDatabase office = serverConnection(servers.headOffice(), QStringLiteral("bench-chain-office"));
            QSqlQuery q(office);
            for (int n = 1; n <= Publishes; ++n) {
                // Kind 0 and item 1 are what station.prices(0, 1) asks for below. The first
                // publish inserts the row and the later ones take the conflict branch, which
                // changes price1 alone.
                q.prepare(QStringLiteral("INSERT INTO chain.prices VALUES ('DEMO', 0, 1, ?, 1, 1)"
                                         " ON CONFLICT (folder, kind, item_id) DO UPDATE SET price1 = excluded.price1"));
                // Each publish has a price of its own, 1001 to 1020, so the value left by the one
                // before cannot end the wait early. Whole numbers of this size are exact in a
                // double, which lets the loop compare with !=.
                q.addBindValue(1000.0 + n);
                QElapsedTimer timer;
                // Started before the statement, so the figure includes the commit: no transaction
                // is open, and exec() returns once the server has committed the row.
                timer.start();
                if (!q.exec()) {
                    state.SkipWithError(qPrintable(q.lastError().text()));
                    return;
                }
                while (station.prices(0, 1).price1 != 1000.0 + n) {
                    if (timer.elapsed() > 20000) {
                        state.SkipWithError("a station never read head office's price");
                        return;
                    }
                    // The station lives in this thread, so its notices are handled only while
                    // events are processed here. The call does not sleep when nothing is pending;
                    // 5 ms just bounds one round, after which the price and the 20 s limit are
                    // checked again.
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
                micros.push_back(timer.nsecsElapsed() / 1000);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-chain-office"));
        // Only the middle element has to be in place: of 20 values, index 10 is the 11th smallest.
        // Microseconds divided by 1e6 give the seconds SetIterationTime expects.
        std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
        state.SetIterationTime(double(micros[micros.size() / 2]) / 1e6);
    }
}
BENCHMARK(chain_price_propagation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Head office's server with ten shops' history of ten years, a million dispenses each, one
// line record each, as the subscriptions deliver it; made once per bench data folder.
bool ensureChainHistory(const QString &line, QString *error)
{
    ShopDatabase db(ShopDbSettings::fromConnectionLine(line), QStringLiteral("bench_chain_fill"));
    if (!db.open()) {
        *error = db.lastError();
        return false;
    }
    if (!ChainSchema::migrate(db.database(), error))
        return false;
    QSqlQuery q(db.database());
    // Counting ten million rows takes longer than a station's call may.
    q.exec(QStringLiteral("SET statement_timeout = 0"));
    // Only the exact total counts as done. Any other number of rows, as after an interrupted fill,
    // leads to emptying both tables and filling them again.
    if (q.exec(QStringLiteral("SELECT count(*) FROM chain.history")) && q.next()
        && q.value(0).toLongLong() == ChainShops * DispensesPerShop)
        return true;
    Formula formula;
    formula.editInCan().addLine({3, QStringLiteral("KX"), 50.0, 60.0});
    formula.setNumberOfCans(1);
    QElapsedTimer timer;
    timer.start();
    // Success is read from *error, so it must be empty when the fill begins; one failure makes
    // every later call report false as well.
    const auto run = [&](const QString &sql) {
        if (!q.exec(sql))
            *error = q.lastError().text();
        return error->isEmpty();
    };
    // The formula's bytes are bound once into a one-row temporary table, which the big insert then
    // joins. It must hold exactly one row, as each further row would multiply the dispenses.
    if (!run(QStringLiteral("TRUNCATE chain.history, chain.history_lines"))
        || !run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS bench_formula (formula BYTEA)"))
        || !run(QStringLiteral("TRUNCATE bench_formula")))
        return false;
    q.prepare(QStringLiteral("INSERT INTO bench_formula VALUES (?)"));
    q.addBindValue(formula.toBytes());
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    const qint64 total = ChainShops * DispensesPerShop;
    // Row g = 1234567 becomes Shop 7, Counter 0 (123456 % 3) on day 45000 + 123456 * 3650 /
    // 1000000 = 45450. The series is bigint because that product reaches about 3.6 billion, beyond
    // a 32-bit integer. The modulo signs need the space after them, or arg() could take them for
    // place markers.
    if (!run(QStringLiteral("INSERT INTO chain.history (uid, shop, station, day, time, title, cans, formula)"
                            " SELECT 'd' || g, 'Shop ' || (g % %1), 'Counter ' || (g / %1 % 3),"
                            " %2 + (g / %1) * %3 / %4, (g % 997) / 997.0, 'Chain', 1, f.formula"
                            " FROM generate_series(0::bigint, %5) g, bench_formula f")
                 .arg(ChainShops)
                 .arg(FirstDay)
                 .arg(Days)
                 .arg(DispensesPerShop)
                 .arg(total - 1))
        || !run(QStringLiteral("INSERT INTO chain.history_lines (uid, can, line, colorant_id, required_cc, required_g,"
                               " dispensed_cc, dispensed_g, difference, difference_pct, by_scale, to_dose, left_undosed)"
                               " SELECT uid, 1, 1, 3, 50, 60, 50, 60, 0, 0, 0, 1, 0 FROM chain.history"))
        || !run(QStringLiteral("VACUUM ANALYZE chain.history")) || !run(QStringLiteral("VACUUM ANALYZE chain.history_lines")))
        return false;
    std::fprintf(stderr, "Generated %lld chain dispenses in %.1f s\n", total, double(timer.elapsed()) / 1000.0);
    db.drop();
    return true;
}

// The pending folder is declared before the store, so it is removed only after the store is
// destroyed.
struct HeadOffice {
    QTemporaryDir pending;
    ReportStore store;
    QString error;
    bool open()
    {
        // Not fresh: the filled database is kept, so later opens find the full count and skip the
        // fill.
        const QString line = benchShopDatabase(QStringLiteral("bench_chain_report"), false, &error);
        if (line.isEmpty() || !ensureChainHistory(line, &error))
            return false;
        if (!store.openShop(pending.path(), ShopDbSettings::fromConnectionLine(line)) || !store.isHeadOffice()) {
            error = store.lastError().isEmpty() ? QStringLiteral("not head office") : store.lastError();
            return false;
        }
        return true;
    }
};

// Days / 30 - 1 is 120, so n repeats after 120 months. The last one covers days 48570 to 48599,
// still inside the filled range, and no month comes up empty.
ReportStore::ListFilter monthOf(int n)
{
    ReportStore::ListFilter month;
    month.firstDay = FirstDay + 30 * (n % (Days / 30 - 1));
    month.lastDay = month.firstDay + 29;
    return month;
}

// The report window on a month of the whole chain: its count and its first page.
void chain_report_month(benchmark::State &state)
{
    // Opened before the loop, so neither a first fill nor the connection is timed.
    HeadOffice office;
    if (!office.open()) {
        state.SkipWithError(qPrintable(office.error));
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const ReportStore::ListFilter month = monthOf(n++);
        const int count = office.store.countListed(month);
        const QList<ReportRecord> page = office.store.listPage(month, nullptr, 200);
        // A month holds far more than 200 dispenses, so a shorter page means a failed read, not a
        // quiet month.
        if (count <= 0 || page.size() != 200) {
            state.SkipWithError(qPrintable(QStringLiteral("month not found: %1").arg(office.store.lastError())));
            return;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(chain_report_month)->Unit(benchmark::kMillisecond);

// The statistics of a month of the whole chain (per day, what was poured).
void chain_statistics_month(benchmark::State &state)
{
    HeadOffice office;
    if (!office.open()) {
        state.SkipWithError(qPrintable(office.error));
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const ReportStore::ListFilter month = monthOf(n++);
        // Day numbers count from 30 December 1899: day 45000 is 15 March 2023.
        const QDate epoch(1899, 12, 30);
        const DispenseStatistics::Summary s = DispenseStatistics::compute(
            office.store, epoch.addDays(month.firstDay), epoch.addDays(month.lastDay), DispenseStatistics::Period::Day);
        if (!s.error.isEmpty() || s.dispenses == 0) {
            state.SkipWithError(qPrintable(QStringLiteral("no statistics: %1").arg(s.error)));
            return;
        }
        benchmark::DoNotOptimize(s.litres);
    }
}
BENCHMARK(chain_statistics_month)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The application object has to exist before a figure runs, as the price figure turns its event
// loop.
int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
