#pragma once

#include <QString>

// Where benchmarks keep generated data between runs (set by bench/run).
inline QString benchDataDir()
{
    const QString dir = qEnvironmentVariable("MIXORA_BENCH_DATA");
    return dir.isEmpty() ? QStringLiteral("/tmp/mixora-benchdata") : dir;
}
