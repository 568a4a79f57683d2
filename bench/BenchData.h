#pragma once

#include "outside/formula_db/demo/DemoDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>

// Where benchmarks keep generated data between runs (set by bench/run).
inline QString benchDataDir()
{
    const QString dir = qEnvironmentVariable("MIXORA_BENCH_DATA");
    return dir.isEmpty() ? QStringLiteral("/tmp/mixora-benchdata") : dir;
}

// The size of the generated data (MIXORA_BENCH_SCALE, set by bench/run): the default of
// 500,000 formulas and 1,000,000 dispenses, or "5m", ten times as much. Data of the larger
// scale live in folders of their own, so both stay cached side by side.
struct BenchScale
{
    int factor = 1;
    QString tag; // empty at the default scale, else "5m"
    int formulas() const { return 500000 * factor; }
    int dispenses() const { return 1000000 * factor; }
    // A data folder name of this scale: "formuladb", "formuladb5m".
    QString folder(const QString &name) const { return name + tag; }
};

inline BenchScale benchScale()
{
    BenchScale scale;
    if (qEnvironmentVariable("MIXORA_BENCH_SCALE").compare(QLatin1String("5m"), Qt::CaseInsensitive) == 0) {
        scale.factor = 10;
        scale.tag = QStringLiteral("5m");
    }
    return scale;
}

// The folder of the generated standard database of this scale ("<folder>/DB/BENCH/Main.db"),
// with a trailing separator.
inline QString benchFormulaFolder()
{
    return benchDataDir() + QLatin1Char('/') + benchScale().folder(QStringLiteral("formuladb")) + QLatin1Char('/');
}

// Generates the standard database of this scale once; later runs reuse it.
// The report store of the bench scale's dispenses (made by the dispensing benchmarks).
inline QString benchReportFolder()
{
    return benchDataDir() + QStringLiteral("/report%1m_formulas/").arg(benchScale().dispenses() / 1000000);
}

inline bool ensureBenchFormulaDb()
{
    static const bool ready = [] {
        const QString mainDb = benchFormulaFolder() + QStringLiteral("DB/BENCH/Main.db");
        if (QFile::exists(mainDb))
            return true;
        const int formulas = benchScale().formulas();
        std::fprintf(stderr, "Generating %d formulas...\n", formulas);
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!DemoDatabase::generate(mainDb, {formulas, 1}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        std::fprintf(stderr, "Generated %d formulas in %.1f s\n", formulas, double(timer.elapsed()) / 1000.0);
        return true;
    }();
    return ready;
}

// The main of a benchmark executable: its benchmarks run inside a Qt application of type App.
template <typename App>
int runBenchmarks(int argc, char **argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
