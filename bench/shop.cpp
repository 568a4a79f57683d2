// Shop figures, on the PostgreSQL server bench/run starts for them: ten stations dispensing at
// once through one server (each dose's record and job number on the server), the report
// window's month query over the dispenses of twenty stations, and ten stations taking from
// the shop's queue at once.

#include "BenchData.h"
#include "ShopBench.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Both ten-station figures start this many stations, and each checks its total against the
// product: 10 stations with 100 doses or 100 takes each must give exactly 1000.
constexpr int Stations = 10;
constexpr int DosesPerStation = 100;
constexpr int TakesPerStation = 100;
// This number is also what the marker row is compared with, so changing it makes the next run fill
// the store again. A change to MonthStations, FirstDay or Days alone does not: a store already
// marked keeps the rows it has.
constexpr int MonthDispenses = 2000000;
constexpr int MonthStations = 20;
// Dispenses are spread evenly from this day: 2,000,000 over 3650 days is about 548 a day, the last
// falling on day 48650.
constexpr int FirstDay = 45000;
constexpr int Days = 3650;

// Runs a statement on the shop connection of this thread; false with *error otherwise.
bool exec(ShopDatabase &db, const QString &sql, QString *error, const QVariantList &values = {})
{
    QSqlQuery q(db.database());
    // The server prepares no DDL: only a statement with values goes through prepare.
    bool ok = false;
    // Values are bound to the ? places by position, so the list must follow their order in the
    // statement.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    // *error is written on failure and left alone on success, so calls joined with && keep the
    // text of the first one that failed.
    if (ok)
        return true;
    *error = q.lastError().text() + QStringLiteral(" in: ") + sql.left(60);
    return false;
}

// Reads the first column of the first row. A failed query or an empty result gives -1, which
// matches none of the figures the callers compare with, so it can't pass for a good count.
qint64 count(ShopDatabase &db, const QString &sql)
{
    QSqlQuery q(db.database());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Times the stations' doses, then proves the result before reporting it: what the stations printed
// and what the tables hold must both come to one record and one job number per dose.
void shop_dispense_stations(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        // The checks below expect exactly 1000 rows in dispenses, so this figure needs a database
        // without records from an earlier run.
        const QString line = benchShopDatabase(QStringLiteral("bench_dispense"), true, &error);
        if (line.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QTemporaryDir tmp;
        BenchStations stations;
        if (!stations.start(Stations, QStringLiteral("dispense"),
                            {tmp.path(), line, QString::number(DosesPerStation)}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // The stations make the schema on their first open; the same connection counts the
        // records after.
        QElapsedTimer wall;
        // The clock starts after start() and just before go(), so bringing the stations up is left
        // out, and it runs until finish() has the output of the slowest one.
        wall.start();
        stations.go();
        std::vector<QStringList> outputs;
        if (!stations.finish(&outputs, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const double seconds = double(wall.nsecsElapsed()) / 1e9;

        // The set and the counter are both needed: a job number given twice raises printed but not
        // the size of the set, which tells a repeated number from a missing dose.
        QSet<QString> jobs;
        int printed = 0;
        for (const QStringList &lines : outputs) {
            for (const QString &l : lines) {
                if (l.startsWith(QLatin1String("job "))) {
                    jobs.insert(l.mid(4));
                    ++printed;
                }
            }
        }
        ShopDatabase db(ShopDbSettings::fromConnectionLine(line), QStringLiteral("bench"));
        if (!db.open()) {
            state.SkipWithError(qPrintable(db.lastError()));
            return;
        }
        const int expected = Stations * DosesPerStation;
        const qint64 stored = count(db, QStringLiteral("SELECT count(*) FROM dispenses"));
        const qint64 uids = count(db, QStringLiteral("SELECT count(DISTINCT uid) FROM dispenses"));
        const qint64 storedJobs = count(db, QStringLiteral("SELECT count(DISTINCT job_number) FROM dispenses"));
        // The inner query keeps a station when it has exactly 100 records, so the outer count is
        // 10 when no station recorded too few or too many. A right total alone would not show one
        // station's record stored under another.
        const qint64 perStation = count(
            db, QStringLiteral("SELECT count(*) FROM (SELECT station FROM dispenses GROUP BY station HAVING count(*) = %1) s")
                    .arg(DosesPerStation));
        db.drop();
        // The first broken rule names the failure, so the order matters: doses never made would
        // otherwise be reported as lost records. For doubles, 1003 rows with 1000 distinct uids
        // give 3, and 1000 rows with 998 distinct uids give 2.
        QString wrong;
        if (printed != expected)
            wrong = QStringLiteral("%1 doses made of %2").arg(printed).arg(expected);
        else if (stored < expected)
            wrong = QStringLiteral("%1 records lost").arg(expected - stored);
        else if (stored > expected || uids != stored)
            wrong = QStringLiteral("%1 records twice").arg(stored - std::min(uids, qint64(expected)));
        else if (jobs.size() != expected || storedJobs != expected)
            wrong = QStringLiteral("job numbers not unique: %1 given, %2 stored for %3 doses")
                        .arg(jobs.size())
                        .arg(storedJobs)
                        .arg(expected);
        else if (perStation != Stations)
            wrong = QStringLiteral("only %1 stations recorded all their doses").arg(perStation);
        if (!wrong.isEmpty()) {
            state.SkipWithError(qPrintable(wrong));
            return;
        }
        // A station's dose, while the other nine dose too.
        state.SetIterationTime(seconds / DosesPerStation);
    }
}
// Manual time makes the reported figure the one given to SetIterationTime: a run of 20 s with 100
// doses per station reads as 200 ms. One iteration is enough, as it already holds 1000 doses.
BENCHMARK(shop_dispense_stations)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The month's store is made once on the server; the marker row, written in the fill's own
// transaction, tells a complete fill from a cancelled one.
bool ensureMonthStore(const QString &line, QString *error)
{
    ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    {
        // Opening the store first puts the dispenses and lines tables in place, which the fill
        // truncates and writes to but does not create. The scope closes this store before the fill
        // begins.
        ReportStore store;
        QTemporaryDir pending;
        if (!store.openShop(pending.path(), shop)) {
            *error = store.lastError();
            return false;
        }
    }
    ShopDatabase db(shop, QStringLiteral("bench_fill"));
    if (!db.open()) {
        *error = db.lastError();
        return false;
    }
    // Filling two million dispenses is the benchmark's own work, not a station's call: the
    // stations' statement bound is lifted for it.
    if (!exec(db, QStringLiteral("SET statement_timeout = 0"), error)
        || !exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS bench_marker (dispenses INTEGER NOT NULL)"), error))
        return false;
    // A new marker table has no rows, and coalesce turns its missing maximum into 0, which leads
    // on to the fill.
    if (count(db, QStringLiteral("SELECT coalesce(max(dispenses), 0) FROM bench_marker")) == MonthDispenses)
        return true;

    QTemporaryDir tmp;
    FormulaDbConnection formulas;
    Formula formula;
    SelectionPath path;
    if (!DemoDatabase::generate(tmp.filePath(QStringLiteral("DB/DEMO/Main.db")), {200, 1}, error))
        return false;
    formulas.setDatabaseFolder(tmp.filePath(QStringLiteral("DB")));
    // The order is fixed: the rows of each level are read through the path that the choice before
    // it has set, and the can is selected once the formula is loaded.
    if (!formulas.connect(true) || !formulas.chooseLevel(path, 1, formulas.levelRows(path, 1, 0, 1).value(0).id)
        || !formulas.chooseLevel(path, 2, formulas.levelRows(path, 2, 0, 1).value(0).id)
        || !formula.loadStandard(formulas, path, formulas.levelRows(path, 3, 0, 1).value(0).id)
        || !formula.selectCan(1)) {
        *error = QStringLiteral("no demo formula");
        return false;
    }
    // One can, to agree with the 1 that the insert below writes into the cans column.
    formula.setNumberOfCans(1);

    // In the rows made below, i = 1,000,000 gets day 45000 + 1825 = 46825, job number
    // 0012-0101-0100 and station S01. The bigint cast is needed because 2,000,000 * 3650 does not
    // fit 32 bits. The doubled percent signs become single ones after the arg calls, leaving SQL's
    // modulo.
    std::fprintf(stderr, "Generating %d shop dispenses...\n", MonthDispenses);
    QElapsedTimer timer;
    timer.start();
    // Made by the server itself from a series: far faster than rows sent one by one.
    const bool ok =
        db.database().transaction()
        && exec(db, QStringLiteral("TRUNCATE dispenses, lines, bench_marker"), error)
        && exec(db,
                QStringLiteral("INSERT INTO dispenses (id, day, time, job_number, customer, operator, title, cans,"
                               " formula, uid, station)"
                               " SELECT i, %1 + (i::bigint * %2 / %3)::int, (i %% 1000) / 1000.0,"
                               " '0012-' || lpad((i %% 9999 + 1)::text, 4, '0') || '-' || lpad((i / 9999)::text, 4, '0'),"
                               " 'Customer ' || (i %% 300), 'Anna', ?, 1, ?, 'bench-' || i,"
                               " 'S' || lpad((i %% %4 + 1)::text, 2, '0')"
                               " FROM generate_series(1, %3) AS i")
                    .arg(FirstDay)
                    .arg(Days)
                    .arg(MonthDispenses)
                    .arg(MonthStations)
                    .replace(QLatin1String("%%"), QLatin1String("%")),
                error, {formula.title(), formula.toBytes()})
        && exec(db,
                QStringLiteral("INSERT INTO lines SELECT d, 1, l, l + 1, 1.5, 2.0, 1.5, 2.0, 0, 0, 0, 1, 0, 0, 0, 0, 0"
                               " FROM generate_series(1, %1) AS d, generate_series(1, 3) AS l")
                    .arg(MonthDispenses),
                error)
        && exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('dispenses', 'id'), %1)").arg(MonthDispenses),
                error)
        && exec(db, QStringLiteral("INSERT INTO bench_marker VALUES (%1)").arg(MonthDispenses), error)
        && db.database().commit();
    // The rollback undoes the TRUNCATE too, so the tables return to what they held before. An
    // empty *error here means that the transaction's begin or commit failed, as those don't write
    // to it.
    if (!ok) {
        db.database().rollback();
        if (error->isEmpty())
            *error = db.database().lastError().text();
        return false;
    }
    // Fresh statistics let the server plan the month query for the filled tables. The result is
    // not checked because the rows are already committed, so *error may hold text although true is
    // returned.
    exec(db, QStringLiteral("ANALYZE"), error);
    std::fprintf(stderr, "Generated %d shop dispenses in %.1f s\n", MonthDispenses, double(timer.elapsed()) / 1000.0);
    db.drop();
    return true;
}

void shop_report_month(benchmark::State &state)
{
    QString error;
    // Unlike the other two figures this one passes false, as its store has to last from run to run
    // for the marker to be of use.
    const QString line = benchShopDatabase(QStringLiteral("bench_report"), false, &error);
    if (line.isEmpty() || !ensureMonthStore(line, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QTemporaryDir pending;
    ReportStore store;
    if (!store.openShop(pending.path(), ShopDbSettings::fromConnectionLine(line))) {
        state.SkipWithError(qPrintable(store.lastError()));
        return;
    }
    int month = 0;
    for (auto _ : state) {
        // Each pass asks for another month, so the figure is not that of one range read over and
        // over. The counter wraps after 3650 / 30 = 121 months, with first days from 45000 to
        // 48600, all inside the filled span. This line must stay above the filter, which hides the
        // counter by taking its name.
        const qint32 first = FirstDay + 30 * (month++ % (Days / 30));
        // The month whole, as the report window's list reads it (headers, no formulas).
        ReportStore::ListFilter month;
        month.firstDay = first;
        month.lastDay = first + 30;
        const QList<ReportRecord> records = store.listPage(month, nullptr, -1);
        // Without this check a query that finds nothing would count as a very fast one.
        if (records.isEmpty()) {
            state.SkipWithError("month not found");
            return;
        }
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(shop_report_month)->Unit(benchmark::kMillisecond);

// Reports the median time of a single take, as measured and printed by the stations themselves,
// not the wall time of the run.
void shop_queue_take(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        const QString line = benchShopDatabase(QStringLiteral("bench_queue"), true, &error);
        if (line.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
        {
            // The queue is filled with 1500 entries, 500 in each of the priorities 0 to 2, before
            // any station starts, so no take competes with the fill.
            ShopDatabase db(shop, QStringLiteral("bench_fill"));
            // Half again as many entries as are taken: the last takes still find a choice.
            if (!db.open()
                || !exec(db,
                         QStringLiteral("INSERT INTO queue_entries (kind, name, priority, cans, file_name, file_data)"
                                        " SELECT 2, 'Entry ' || i, i % 3, 1, 'entry' || i || '.txt', '\\x00'::bytea"
                                        " FROM generate_series(1, %1) AS i")
                             .arg(Stations * TakesPerStation * 3 / 2),
                         &error)) {
                // An empty error means that open() failed, as exec is the one that writes to it.
                state.SkipWithError(qPrintable(error.isEmpty() ? db.lastError() : error));
                return;
            }
            db.drop();
        }
        QTemporaryDir tmp;
        BenchStations stations;
        if (!stations.start(Stations, QStringLiteral("queue"), {tmp.path(), line, QString::number(TakesPerStation)},
                            &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        stations.go();
        std::vector<QStringList> outputs;
        if (!stations.finish(&outputs, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        std::vector<qint64> takes;
        for (const QStringList &lines : outputs)
            for (const QString &l : lines)
                if (l.startsWith(QLatin1String("take ")))
                    takes.push_back(l.mid(5).toLongLong());
        // Checked before the median is taken: it ensures that the list is not empty and that no
        // station's missing takes flatter the figure.
        if (takes.size() != size_t(Stations * TakesPerStation)) {
            state.SkipWithError("a station took fewer entries than asked");
            return;
        }
        // Puts the value at index 500 of the 1000 in its sorted place without sorting the rest.
        // SetIterationTime wants seconds, so a printed 2500 becomes 0.0025 s and shows as 2.5 ms.
        std::nth_element(takes.begin(), takes.begin() + takes.size() / 2, takes.end());
        state.SetIterationTime(double(takes[takes.size() / 2]) / 1e6);
    }
}
BENCHMARK(shop_queue_take)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // No widget is made here, so the core application object is enough; Qt needs one before it
    // loads its SQL drivers.
    return runBenchmarks<QCoreApplication>(argc, argv);
}
