// The standard selection grid on the generated database of the bench scale: the time from a
// character typed in the grid's search to the grid model holding the rows the view shows.

#include "BenchData.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include <QApplication>
#include <QFile>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int VisibleRows = 40;

QString dataFolder()
{
    return benchFormulaFolder();
}

struct Station
{
    FormulaDbSettings settings;
    FormulaDbConnection connection;
    ZOR_FormulaSel selection;
    QString code; // a formula code in the middle of the list, typed character by character
    bool ready = false;

    Station()
    {
        if (!ensureBenchFormulaDb())
            return;
        settings.setCustomFolder(dataFolder() + QStringLiteral("MAIN/Custom"));
        connection.setDatabaseFolder(dataFolder() + QStringLiteral("DB/"));
        connection.attachSettings(&settings);
        if (!connection.connect(true) || !selection.initialise(&connection))
            return;
        selection.resize(1000, 700);
        // Down to the formulas of the first collection, as an operator would.
        if (!selection.chooseRow(0) || !selection.chooseRow(0))
            return;
        LevelRowModel *model = selection.model();
        const FormulaDb::LevelRow *middle = model->rowAt(model->rowCount() / 2);
        if (!middle)
            return;
        code = middle->code;
        ready = true;
    }
};

// Widgets must go before the application object: main() releases it.
std::unique_ptr<Station> g_station;

Station *station()
{
    if (!g_station)
        g_station = std::make_unique<Station>();
    return g_station->ready ? g_station.get() : nullptr;
}

// Touches the rows a view of the grid would paint after the search.
int visibleRows(ZOR_FormulaSel &selection)
{
    LevelRowModel *model = selection.model();
    const int first = qMax(0, selection.grid()->currentRow());
    int seen = 0;
    for (int r = first; r < qMin(model->rowCount(), first + VisibleRows); ++r)
        seen += model->data(model->index(r, LevelRowModel::CodeColumn)).toString().size();
    return seen;
}

void runKeystrokes(benchmark::State &state, bool filtered)
{
    Station *s = station();
    if (!s) {
        state.SkipWithError("no database");
        return;
    }
    SelectionGrid *grid = s->selection.grid();
    grid->setFiltered(filtered);
    grid->clearSearch();
    int typed = 0;
    for (auto _ : state) {
        typed = typed % s->code.size() + 1;
        if (typed == 1) {
            state.PauseTiming();
            grid->clearSearch();
            state.ResumeTiming();
        }
        grid->search(s->code.left(typed));
        benchmark::DoNotOptimize(visibleRows(s->selection));
    }
    state.counters["rows"] = s->selection.model()->rowCount();
    grid->setFiltered(false);
    grid->clearSearch();
}

void grid_keystroke(benchmark::State &state)
{
    runKeystrokes(state, false);
}
BENCHMARK(grid_keystroke)->Unit(benchmark::kMillisecond);

void grid_keystroke_filtered(benchmark::State &state)
{
    runKeystrokes(state, true);
}
BENCHMARK(grid_keystroke_filtered)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_station.reset();
    return 0;
}
