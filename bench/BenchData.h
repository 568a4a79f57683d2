#pragma once

#include <QString>

#include <benchmark/benchmark.h>

// Where benchmarks keep generated data between runs (set by bench/run).
inline QString benchDataDir()
{
    const QString dir = qEnvironmentVariable("MIXORA_BENCH_DATA");
    return dir.isEmpty() ? QStringLiteral("/tmp/mixora-benchdata") : dir;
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
