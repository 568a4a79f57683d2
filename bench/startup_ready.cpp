// The time from starting the program to its ready main window (the busy marker gone), on a
// station whose standard database holds 500,000 generated formulas.

#include "BenchData.h"

#include "outside/formula_db/demo/DemoDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Formulas = 500000;

// The same file the formula database benchmarks use.
QString benchDatabaseFolder()
{
    return benchDataDir() + QStringLiteral("/formuladb/DB/BENCH");
}

bool ensureDatabase()
{
    static const bool ready = [] {
        const QString mainDb = benchDatabaseFolder() + QStringLiteral("/Main.db");
        if (QFile::exists(mainDb))
            return true;
        std::fprintf(stderr, "Generating %d formulas...\n", Formulas);
        QString error;
        if (!DemoDatabase::generate(mainDb, {Formulas, 1}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        return true;
    }();
    return ready;
}

QString program()
{
    const QString bin = qEnvironmentVariable("MIXORA_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin)
           + QStringLiteral("/mixora");
}

void BM_startup_ready(benchmark::State &state)
{
    if (!ensureDatabase() || !QFileInfo(program()).isExecutable()) {
        state.SkipWithError("program or database missing");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir root;
        const QString station = root.filePath(QStringLiteral("station/"));
        QDir().mkpath(station + QStringLiteral("DB"));
        QFile::link(benchDatabaseFolder(), station + QStringLiteral("DB/BENCH"));
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString busy = root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/0.bsy"));

        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(program(), {QStringLiteral("DATAPATH:") + station});
        bool seen = false;
        bool ready = false;
        while (timer.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
            const bool exists = QFileInfo::exists(busy);
            seen = seen || exists;
            if (seen && !exists) {
                ready = true;
                break;
            }
            p.waitForFinished(1);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        p.kill();
        p.waitForFinished(10000);
        if (!ready) {
            state.SkipWithError("the main window did not become ready");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

BENCHMARK(BM_startup_ready)->Name("startup_ready")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
