// Finding formulas by colour on the generated database of the bench scale (the same cached
// file as the formula database figures): building every formula's Lab into Main.db, the
// 20 nearest formulas over all products once the index is in memory, and a sample match's
// nearest-formula step (the index within the base's product, then each candidate loaded and
// predicted by the mixing model).

#include "BenchData.h"

#include "matching/ColourMatch.h"
#include "outside/colour/ColourScience.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Opens the generated formula database once and lets both figures work on that one connection. The
// constructor leaves connected false when the database cannot be generated or opened, and
// station() turns that into a null pointer on which each benchmark skips itself. lab_build writes
// the colour table through the connection, and searchTwenty then queries it for a fixed set of
// targets.
struct Station
{
    FormulaDbSettings settings;
    FormulaDbConnection connection;
    bool connected = false;
    Station()
    {
        const QString dataFolder = benchFormulaFolder();
        if (!ensureBenchFormulaDb())
            return;
        settings.setCustomFolder(dataFolder + QStringLiteral("MAIN/Custom"));
        connection.setDatabaseFolder(dataFolder + QStringLiteral("DB/"));
        connection.attachSettings(&settings);
        connected = connection.connect(true);
    }
};

Station *station()
{
    // Built on the first call; a failed connection is not tried again, so later calls return null
    // too.
    static std::unique_ptr<Station> s = std::make_unique<Station>();
    return s->connected ? s.get() : nullptr;
}

void searchTwenty(benchmark::State &state, Station *s)
{
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    // Done before the loop, so the cost of loading the index stays out of the search time.
    s->connection.prepareColourSearch();
    // The fixed seed gives the same 256 targets on each run, which keeps figures comparable.
    QRandomGenerator rng(42);
    QList<Colour::Lab> targets;
    for (int i = 0; i < 256; ++i)
        targets << Colour::labFromRgb(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256)));
    int i = 0;
    for (auto _ : state) {
        // The targets are used in a circle: the 257th search takes the first one again.
        const QList<FormulaDb::ColourHit> hits = s->connection.colourSearch(targets.at(i++ % targets.size()), 20);
        if (hits.size() != 20) {
            state.SkipWithError("fewer than 20 formulas found");
            break;
        }
        benchmark::DoNotOptimize(hits.constData());
    }
}

void lab_build(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!s->connection.rebuildColourTable()) {
            state.SkipWithError(qPrintable(s->connection.lastError()));
            break;
        }
    }
}
// A single rebuild is the whole figure, so the library does not repeat it to fill its minimum
// time.
BENCHMARK(lab_build)->Unit(benchmark::kSecond)->Iterations(1);

void colour_search(benchmark::State &state)
{
    searchTwenty(state, station());
}
BENCHMARK(colour_search)->Unit(benchmark::kMillisecond);

void match_nearest(benchmark::State &state)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    s->connection.prepareColourSearch();
    ColourMatch::Request request;
    for (const FormulaDb::Base &b : s->connection.bases()) {
        if (b.code == QLatin1String("IM-P"))
            request.baseId = b.id;
    }
    request.baseVolumeCc = 940.0;
    request.canCapacityCc = 1000.0;
    // Samples a pastel base can make or come near: light colours of every hue.
    QRandomGenerator rng(7);
    QList<Colour::FormulationTarget> targets;
    for (int i = 0; i < 256; ++i)
        targets << Colour::FormulationTarget::fromLab({ 60.0 + rng.bounded(35.0), rng.bounded(40.0) - 20.0,
            rng.bounded(40.0) - 20.0 });
    int i = 0;
    for (auto _ : state) {
        request.target = targets.at(i++ % targets.size());
        const ColourMatch::Result result = ColourMatch::nearest(s->connection, request);
        if (!result.ok() || result.nearest.isEmpty() || !result.nearest.first().predicted) {
            state.SkipWithError(result.ok() ? "no predicted nearest formula" : qPrintable(result.error));
            break;
        }
        benchmark::DoNotOptimize(result.nearest.constData());
    }
}
BENCHMARK(match_nearest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
