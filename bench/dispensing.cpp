// Dispense figures: the software time of one dispense (3 cans, 8 colorants, no simulated
// dose time, the report saved with full sync), the report window filling its list for one
// month, the export of that month to a workbook, and the two report queries on a store of the
// bench scale's dispenses (1,000,000 or 10,000,000) spread over ten years (made once into the
// benchmark data folder). Each
// stored dispense carries a whole formula, as a real one does, so the date query reads rows
// of their real size.

#include "BenchData.h"

#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportListFill.h"
#include "outside/report_store/ReportStore.h"
#include "reports/Class_ReportArgs.h"
#include "reports/DispenseStatistics.h"
#include "reports/ReportList.h"
#include "reports/ui/Frm_Report.h"
#include "settings/Class_Config.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const int Dispenses = benchScale().dispenses();
constexpr int FirstDay = 45000; // 2023-03-15
constexpr int Days = 3650;

QString storeFolder()
{
    return benchReportFolder();
}

// The first formula of the first collection of a small demo database, in its first can.
bool loadDemoFormula(FormulaDbConnection &db, Formula &formula)
{
    SelectionPath path;
    return db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id)
           && db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id)
           && formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id) && formula.selectCan(1);
}

QString jobOf(int i)
{
    return QStringLiteral("0012-%1-%2").arg(i % 9999 + 1, 4, 10, QLatin1Char('0')).arg(i / 9999, 4, 10, QLatin1Char('0'));
}

// The cached store counts only when its fill went through to the last dispense: a cancelled
// fill leaves a store with no rows, and queries on it would look fast.
bool storeComplete()
{
    const QString path = storeFolder() + QStringLiteral("Report.db");
    if (!QFile::exists(path))
        return false;
    const QString name = QStringLiteral("bench_check");
    bool complete = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            complete = q.exec(QStringLiteral("SELECT MAX(id) FROM dispenses")) && q.next()
                       && q.value(0).toInt() == Dispenses;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return complete;
}

// Written straight into the store's tables in one transaction: the store's own save is
// what dispense_overhead measures.
bool fillStore()
{
    QDir(storeFolder()).removeRecursively();
    {
        ReportStore store;
        if (!store.open(storeFolder()))
            return false;
    }
    QTemporaryDir tmp;
    FormulaDbConnection formulas;
    Formula formula;
    if (!DemoDatabase::generate(tmp.filePath(QStringLiteral("DB/DEMO/Main.db")), {200, 1}))
        return false;
    formulas.setDatabaseFolder(tmp.filePath(QStringLiteral("DB")));
    if (!formulas.connect(true) || !loadDemoFormula(formulas, formula))
        return false;
    formula.setNumberOfCans(1);
    const QByteArray bytes = formula.toBytes();
    const QString title = formula.title();

    const QString name = QStringLiteral("bench_fill");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(storeFolder() + QStringLiteral("Report.db"));
        ok = db.open();
        QSqlQuery q(db);
        // A half-written store is told by its count (storeComplete), so no journal is needed.
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        q.exec(QStringLiteral("PRAGMA cache_size=-200000"));
        ok = ok && db.transaction();
        QSqlQuery h(db), l(db);
        h.prepare(QStringLiteral("INSERT INTO dispenses (id, day, time, job_number, customer, operator, title, cans,"
                                 " formula) VALUES (?,?,?,?,?,?,?,1,?)"));
        l.prepare(QStringLiteral("INSERT INTO lines VALUES (?,1,?,?,1.5,2.0,1.5,2.0,0,0,0,1,0,0,0,0,0)"));
        for (int i = 1; ok && i <= Dispenses; ++i) {
            const int day = FirstDay + int(qint64(i) * Days / Dispenses);
            h.addBindValue(i);
            h.addBindValue(day);
            h.addBindValue(double(i % 1000) / 1000.0);
            h.addBindValue(jobOf(i));
            h.addBindValue(QStringLiteral("Customer %1").arg(i % 300));
            h.addBindValue(QStringLiteral("Anna"));
            h.addBindValue(title);
            h.addBindValue(bytes);
            ok = h.exec();
            for (int line = 1; ok && line <= 3; ++line) {
                l.addBindValue(i);
                l.addBindValue(line);
                l.addBindValue(line + 1);
                ok = l.exec();
            }
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A store generated before the list table existed gets it as a station's would, filled here
// whole before anything is measured (a station fills it in the background).
bool ensureList()
{
    ReportListFill::setBackgroundEnabled(false);
    ReportStore store;
    if (!store.open(storeFolder()))
        return false;
    if (store.listComplete())
        return true;
    std::fprintf(stderr, "Filling the list table of %d dispenses...\n", Dispenses);
    QElapsedTimer timer;
    timer.start();
    for (bool complete = false; !complete;)
        if (!store.fillListChunk(20000, &complete))
            return false;
    std::fprintf(stderr, "Filled the list table in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return true;
}

bool ensureStore()
{
    static const bool ready = [] {
        if (storeComplete())
            return ensureList();
        std::fprintf(stderr, "Generating %d dispenses...\n", Dispenses);
        QElapsedTimer timer;
        timer.start();
        const bool ok = fillStore() && storeComplete();
        std::fprintf(stderr, "Generated %d dispenses in %.1f s\n", Dispenses, double(timer.elapsed()) / 1000.0);
        return ok && ensureList();
    }();
    return ready;
}

// The month the report figures ask for: the middle of the ten years.
constexpr int MonthFirst = FirstDay + Days / 2;
constexpr int MonthLast = MonthFirst + 30;

ReportStore::ListFilter monthFilter()
{
    ReportStore::ListFilter month;
    month.firstDay = MonthFirst;
    month.lastDay = MonthLast;
    return month;
}

// The big store, made once, open in store; false (the figure skipped) when it cannot be.
bool openBigStore(benchmark::State &state, ReportStore &store)
{
    if (!ensureStore() || !store.open(storeFolder())) {
        state.SkipWithError("no store");
        return false;
    }
    return true;
}

void report_query_dates(benchmark::State &state)
{
    ReportStore store;
    if (!openBigStore(state, store))
        return;
    const ReportStore::ListFilter month = monthFilter();
    for (auto _ : state) {
        // The month as the report list asks for it: how many, and the first page of headers.
        const int total = store.countListed(month);
        const QList<ReportRecord> records = store.listPage(month, nullptr, ReportList::PageSize);
        benchmark::DoNotOptimize(total + records.size());
    }
}
BENCHMARK(report_query_dates)->Unit(benchmark::kMillisecond);

// Every header of the month at once, which no window asks for any more (the list reads pages,
// the export and the statistics walk the month): kept to follow the cost per listed row.
void report_month_headers(benchmark::State &state)
{
    ReportStore store;
    if (!openBigStore(state, store))
        return;
    const ReportStore::ListFilter month = monthFilter();
    for (auto _ : state) {
        const QList<ReportRecord> records = store.listPage(month, nullptr, -1);
        benchmark::DoNotOptimize(records.size());
    }
}
BENCHMARK(report_month_headers)->Unit(benchmark::kMillisecond);

void report_query_job(benchmark::State &state)
{
    ReportStore store;
    if (!openBigStore(state, store))
        return;
    int i = 1;
    for (auto _ : state) {
        const QList<ReportRecord> records = store.queryByJobNumber(jobOf(i));
        benchmark::DoNotOptimize(records.size());
        i = (i * 7919) % Dispenses + 1;
    }
}
BENCHMARK(report_query_job)->Unit(benchmark::kMillisecond);

void dispense_overhead(benchmark::State &state)
{
    QTemporaryDir tmp;
    Application app;
    app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
    app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
    app.paths.ProgramPath = tmp.path() + QStringLiteral("/bin/");
    app.paths.derive();
    app.config = std::make_unique<Class_Config>();
    app.config->StoreNumber = QStringLiteral("12");
    const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
    QString error;
    if (!DemoDatabase::generate(dbFolder + QStringLiteral("DEMO/Main.db"), {200, 1}, &error)) {
        state.SkipWithError("no database");
        return;
    }
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(dbFolder);
    app.db->attachSettings(app.dbSettings.get());
    app.db->connect(true);
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
    if (!app.driver || !app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA"))) {
        state.SkipWithError("no driver");
        return;
    }
    app.driver->cParameters().MsPerCC = 0;
    app.driver->cParameters().MsPerCan = 0;
    app.driver->cParameters().MsPerAgitationSecond = 0;

    Formula formula;
    if (!loadDemoFormula(*app.db, formula)) {
        state.SkipWithError("no formula");
        return;
    }
    formula.setNumberOfCans(3);
    formula.editInCan().clearLines();
    for (qint32 id = 1; id <= 8; ++id)
        formula.editInCan().addColorant(*app.db->colorant(id), 0.5);

    int n = 0;
    for (auto _ : state) {
        if (++n % 200 == 0) {
            state.PauseTiming();
            for (int c = 1; c <= app.driver->cTanks().Count(); ++c)
                app.driver->cTanks().Item(c).setCurrentLevel(app.driver->cTanks().Item(c).Capacity);
            state.ResumeTiming();
        }
        Formula copy = formula;
        int cans = 0;
        if (!DispenseFormula(app, copy, true, cans, false) || cans != 3) {
            state.SkipWithError("dispense failed");
            return;
        }
    }
}
BENCHMARK(dispense_overhead)->Unit(benchmark::kMillisecond);

// The report window sees the big store through a data folder whose "Report" is that store;
// false (the figure skipped) when there is none.
bool reportDataFolder(benchmark::State &state, const QTemporaryDir &tmp, Application &app)
{
    if (!ensureStore()) {
        state.SkipWithError("no store");
        return false;
    }
    app.paths.DataPath = tmp.path() + QStringLiteral("/");
    app.config = std::make_unique<Class_Config>();
    if (!QFile::link(QDir(storeFolder()).absolutePath(), tmp.path() + QStringLiteral("/Report"))) {
        state.SkipWithError("no data folder");
        return false;
    }
    return true;
}

void report_window_month(benchmark::State &state)
{
    QTemporaryDir tmp;
    Application app;
    if (!reportDataFolder(state, tmp, app))
        return;
    Class_ReportArgs args;
    Frm_Report window(app, args);
    window.DT_From->setDate(FormulaDb::fromOleDate(MonthFirst).date());
    window.DT_To->setDate(FormulaDb::fromOleDate(MonthLast).date());
    for (auto _ : state) {
        window.Btn_Calculate_Click();
        if (window.list().total() < 5000) {
            state.SkipWithError("month not found");
            return;
        }
    }
}
BENCHMARK(report_window_month)->Unit(benchmark::kMillisecond);

// Opening the report window on the big history: the store, the station box, the first list.
void report_window_open(benchmark::State &state)
{
    QTemporaryDir tmp;
    Application app;
    if (!reportDataFolder(state, tmp, app))
        return;
    for (auto _ : state) {
        Class_ReportArgs args;
        Frm_Report window(app, args);
        benchmark::DoNotOptimize(window.list().total());
    }
}
BENCHMARK(report_window_open)->Unit(benchmark::kMillisecond);

void report_export_month(benchmark::State &state)
{
    if (!ensureStore()) {
        state.SkipWithError("no store");
        return;
    }
    QTemporaryDir tmp;
    ReportAdvExporter exporter(storeFolder());
    for (auto _ : state) {
        const ReportListExport::Result result = exporter.exportReport(
            0, MonthFirst, MonthLast, QStringLiteral("S-1"), QString(), 0, tmp.filePath(QStringLiteral("month.xlsx")));
        if (result != ReportListExport::Result::Written) {
            state.SkipWithError("export failed");
            return;
        }
    }
}
BENCHMARK(report_export_month)->Unit(benchmark::kSecond)->Iterations(3);

// The statistics window's figures of a span of the big store (the month the other report
// figures use, or the year around it), as the window adds them up.
void statisticsOf(benchmark::State &state, int days)
{
    ReportStore store;
    if (!openBigStore(state, store))
        return;
    const QDate from = FormulaDb::fromOleDate(MonthFirst).date();
    const QDate to = FormulaDb::fromOleDate(MonthFirst + days).date();
    for (auto _ : state) {
        const DispenseStatistics::Summary s = DispenseStatistics::compute(store, from, to, DispenseStatistics::Period::Day);
        if (s.dispenses < 5000 || s.colorants.isEmpty()) {
            state.SkipWithError("span not found");
            return;
        }
    }
}

void report_statistics_month(benchmark::State &state)
{
    statisticsOf(state, 30);
}
BENCHMARK(report_statistics_month)->Unit(benchmark::kMillisecond);

void report_statistics_year(benchmark::State &state)
{
    statisticsOf(state, 364);
}
BENCHMARK(report_statistics_year)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
