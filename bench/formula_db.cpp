// Formula database figures on the generated database of the bench scale (500,000 or 5,000,000
// formulas, made once into the benchmark data folder and reused): opening it, loading a formula, the incremental search of
// a selection grid, and building and querying the advanced search.

#include "BenchData.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Callers append MAIN/Custom and DB/ directly to this path, so it has to end with a separator.
QString dataFolder()
{
    return benchFormulaFolder();
}

bool ensureDatabase()
{
    return ensureBenchFormulaDb();
}

// Member order matters: the connection keeps working with the settings whose address it is given,
// and members are destroyed in reverse, so the connection goes first.
struct Station
{
    FormulaDbSettings settings;
    FormulaDbConnection connection;
    // Set by station() and not by the constructor, so a Station made directly, as in db_open,
    // leaves it false even while its connection is open.
    bool connected = false;
    // Only sets the folders and the settings. Connecting is left to the caller, so that db_open
    // can time it apart from the construction.
    Station()
    {
        settings.setCustomFolder(dataFolder() + QStringLiteral("MAIN/Custom"));
        connection.setDatabaseFolder(dataFolder() + QStringLiteral("DB/"));
        connection.attachSettings(&settings);
    }
};

// Kept at namespace scope so that the exit routine, a plain function without captures, can reach
// it.
std::unique_ptr<Station> sharedStation;

// One connected station shared by the benchmarks that do not measure the opening. It closes
// with the application: at exit, Qt's database registry is already gone.
Station *station()
{
    std::unique_ptr<Station> &s = sharedStation;
    // The station is stored before its connection is tried. After a failure the later calls find
    // it here, do not try again and return null, so each benchmark that needs it is skipped.
    if (!s) {
        s = std::make_unique<Station>();
        // Registered inside this branch, hence once. Qt runs the routine while the application
        // object is being destroyed, when closing the connection still works.
        qAddPostRoutine([] { sharedStation.reset(); });
        s->connected = ensureDatabase() && s->connection.connect(true);
    }
    return s->connected ? s.get() : nullptr;
}

// Loading a standard formula takes both the path to its collection and its id, so the two are kept
// together.
struct Target
{
    SelectionPath path;
    qint64 formulaId;
};

// Formulas spread over the whole database, each with its selection path.
QList<Target> targets(FormulaDbConnection &c, int count)
{
    QList<Target> out;
    QList<SelectionPath> leaves;
    // Walks levels 1 and 2 to collect each product and collection pair as a leaf, reading at most
    // 1000 rows per list. The formulas themselves are level 3 and are not listed here.
    for (const FormulaDb::LevelRow &product : c.levelRows(SelectionPath(), 1, 0, 1000)) {
        SelectionPath p;
        c.chooseLevel(p, 1, product.id);
        for (const FormulaDb::LevelRow &collection : c.levelRows(p, 2, 0, 1000)) {
            // Each collection starts from a copy of the product's path, so that the choice made
            // for one does not carry over to the next.
            SelectionPath leaf = p;
            c.chooseLevel(leaf, 2, collection.id);
            leaves << leaf;
        }
    }
    // The fixed seed makes the same picks on each run over the same database, which keeps the
    // figures comparable.
    QRandomGenerator rng(42);
    // Without leaves the result is an empty list, since there would be nothing to draw from. The
    // same formula may be drawn more than once.
    while (out.size() < count && !leaves.isEmpty()) {
        const SelectionPath &leaf = leaves.at(int(rng.bounded(int(leaves.size()))));
        const int rows = c.levelRowCount(leaf, 3);
        // An empty collection has no row to pick, so another leaf is drawn and the list does not
        // grow.
        if (rows == 0)
            continue;
        // Fetches just the one row at the random offset: with 300 rows the offset is 0 to 299, so
        // the row exists.
        const QList<FormulaDb::LevelRow> row = c.levelRows(leaf, 3, int(rng.bounded(rows)), 1);
        out.append({leaf, row.at(0).id});
    }
    return out;
}

void db_open(benchmark::State &state)
{
    if (!ensureDatabase()) {
        state.SkipWithError("no database");
        return;
    }
    // Uses its own station: the shared one may already be connected, and then there would be no
    // opening to measure.
    Station s;
    for (auto _ : state) {
        if (!s.connection.connect(true)) {
            state.SkipWithError(qPrintable(s.connection.lastError()));
            break;
        }
        benchmark::DoNotOptimize(s.connection.colorants().size());
        // Disconnects so that the next pass opens again from the start. This is inside the loop,
        // so its time is part of the figure.
        s.connection.connect(false);
    }
}
BENCHMARK(db_open)->Unit(benchmark::kMillisecond);

void db_load_formula(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    // Picked before the loop, so the level queries that find the formulas are not timed.
    const QList<Target> list = targets(s->connection, 512);
    int i = 0;
    for (auto _ : state) {
        // Cycles through the targets: with 512 of them, pass 512 is back at target 0.
        const Target &t = list.at(i++ % list.size());
        // A new object for each pass, so that nothing loaded by the previous one is reused.
        Formula f;
        if (!f.loadStandard(s->connection, t.path, t.formulaId)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(f.inCan().lineCount());
    }
}
BENCHMARK(db_load_formula)->Unit(benchmark::kMillisecond);

// What a grid does on each keystroke of an incremental search in the largest list: find the
// first match, count the filtered rows and fetch the first page.
void db_prefix_search(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    FormulaDbConnection &c = s->connection;
    SelectionPath leaf;
    c.chooseLevel(leaf, 1, c.levelRows(SelectionPath(), 1, 0, 1).at(0).id);
    // Level 2 is listed through the path that already holds the level 1 choice, so these two lines
    // cannot change places.
    c.chooseLevel(leaf, 2, c.levelRows(leaf, 2, 0, 1).at(0).id);
    // Used in turn, so the figure is an average over short prefixes and longer, narrower ones.
    const QStringList prefixes = {QStringLiteral("C"), QStringLiteral("CW-"), QStringLiteral("CW-2"),
                                  QStringLiteral("CW-27"), QStringLiteral("CW-271"), QStringLiteral("CW-0")};
    int i = 0;
    for (auto _ : state) {
        const QString &prefix = prefixes.at(i++ % prefixes.size());
        const int first = c.levelFirstMatch(leaf, 3, prefix);
        // The count and the page share this one query, so both see the same filter. The first
        // match above is looked up in the unfiltered list.
        const FormulaDb::RowQuery query{FormulaDb::SortBy::Code, prefix, false};
        const int count = c.levelRowCount(leaf, 3, query);
        const QList<FormulaDb::LevelRow> page = c.levelRows(leaf, 3, 0, 50, query);
        benchmark::DoNotOptimize(first + count + page.size());
    }
    // The size of the whole list without a prefix, to read the time against.
    state.counters["rows"] = c.levelRowCount(leaf, 3);
}
BENCHMARK(db_prefix_search)->Unit(benchmark::kMillisecond);

void advsearch_build(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!s->connection.createAdvancedSearch()) {
            state.SkipWithError(qPrintable(s->connection.lastError()));
            break;
        }
    }
}
// Builds once per run. The result stays in the database, so the advanced search benchmarks after
// it find it built.
BENCHMARK(advsearch_build)->Unit(benchmark::kSecond)->Iterations(1);

// The station with its advanced search built; null (the figure skipped) when it cannot be.
Station *stationWithAdvancedSearch(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return nullptr;
    }
    // Builds only when the database does not report it as built, for example when a filter on the
    // command line leaves out advsearch_build.
    if (!s->connection.databaseInfo().advancedSearchBuilt && !s->connection.createAdvancedSearch()) {
        state.SkipWithError(qPrintable(s->connection.lastError()));
        return nullptr;
    }
    return s;
}

void advsearch_query(benchmark::State &state)
{
    Station *s = stationWithAdvancedSearch(state);
    if (!s)
        return;
    const QStringList queries = {QStringLiteral("light blue"), QStringLiteral("ob-01"), QStringLiteral("velvet"),
                                 QStringLiteral("exterior green meadow"), QStringLiteral("sc 2"),
                                 QStringLiteral("deep red")};
    int i = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        const QList<FormulaDb::SearchHit> found = s->connection.advancedSearch(queries.at(i++ % queries.size()), 200);
        hits += found.size();
        benchmark::DoNotOptimize(found.size());
    }
    // The library divides the sum by the number of passes: 1200 hits over 600 passes are shown as
    // 2.
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(advsearch_query)->Unit(benchmark::kMillisecond);

// One custom formula changed and saved: its file and its entry in the advanced search.
void advsearch_update(benchmark::State &state)
{
    Station *s = stationWithAdvancedSearch(state);
    if (!s)
        return;
    const QList<Target> list = targets(s->connection, 1);
    Formula f;
    if (list.isEmpty() || !f.loadStandard(s->connection, list.at(0).path, list.at(0).formulaId)) {
        state.SkipWithError("load failed");
        return;
    }
    f.addKey(QStringLiteral("Bench"));
    bool saved = false;
    // The first save is made before the loop, so the timed passes save a formula that is already a
    // custom one. Both the return value and the flag have to be true for a save to count.
    if (!f.saveAsCustom(s->connection, false, &saved) || !saved) {
        state.SkipWithError(qPrintable(s->connection.lastError()));
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The number gives each pass a different key, Bench 1, Bench 2 and so on, so there is a
        // real change to save each time.
        f.setKey(1, QStringLiteral("Bench %1").arg(++i));
        if (!f.saveAsCustom(s->connection, false, &saved) || !saved) {
            state.SkipWithError(qPrintable(s->connection.lastError()));
            break;
        }
    }
    // Reached after a failed pass too, so the custom formula does not stay in the reused database.
    f.deleteCustom(s->connection);
    // The word comes from the key added above, so a hit here means that the deletion left an entry
    // in the advanced search.
    if (s->connection.advancedSearch(QStringLiteral("bench")).size() > 0)
        state.SkipWithError("the deleted formula is still found");
}
BENCHMARK(advsearch_update)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
