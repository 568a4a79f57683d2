// How long the dispense queue takes to import a burst of files another program drops into
// its intake folder: from the files being there to the last one being an entry, through the
// folder watch, the file check and the store.
#include "BenchData.h"

#include "external/QueueIntake.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/ext_formula/ExtFormulaFormat.h"
#include "outside/file_watch/ZOR_FileEvent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Both the number of files written and the number of entries waited for.
constexpr int Files = 1000;

void queue_import(benchmark::State &state)
{
    for (auto _ : state) {
        // Each pass gets a new folder and queue, so no entries carry over. Preparing them and
        // writing the files stays off the clock.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DispQueue"));
        const QString intake = folder + QStringLiteral("/DBExtToProcess");
        QDir().mkpath(intake);
        ZOR_DispenseQueue queue;
        if (!queue.open(folder)) {
            state.SkipWithError("queue does not open");
            return;
        }
        // Turns the file's bytes into the entry's name and number of cans. On a parse error it
        // returns false, with the parser's message in error.
        queue.setFileCheck([](const QByteArray &bytes, QString *name, int *cans, QString *error) {
            ExtFormulaData data;
            if (!ExtFormulaFormat::standard().parse(bytes, data, error))
                return false;
            *name = data.code;
            *cans = data.cans;
            return true;
        });
        ZOR_FileEvent watch;
        watch.setFolder(intake);
        watch.setInterval(5000);
        QEventLoop loop;
        // The burst may arrive in several signals, so the loop is left only when the queue holds
        // all the entries.
        QObject::connect(&watch, &ZOR_FileEvent::NewFiles, &loop, [&](const QStringList &names) {
            QueueIntake::importFiles(queue, intake, names);
            if (queue.count() >= Files)
                loop.quit();
        });
        // The files are written before the watch is enabled, so it meets the whole burst at once.
        for (int i = 0; i < Files; ++i) {
            QFile f(intake + QStringLiteral("/order%1.txt").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("CODE=%1\nBASE=IM-P\nCAN=1 L\nCANS=1\nCOLORANT=WT;1.5\nCOLORANT=KX;0.2\n")
                        .arg(i)
                        .toUtf8());
        }
        state.ResumeTiming();
        // Enabled after the clock resumes, so that noticing the files is timed too.
        watch.setEnabled(true);
        // Ends the wait after 60 seconds if files are missing; the count below then reports it.
        // With the loop as its context, the timer dies with the loop.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        if (queue.count() != Files) {
            state.SkipWithError("not every file was imported");
            return;
        }
    }
}
BENCHMARK(queue_import)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
