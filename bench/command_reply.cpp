// Milliseconds from a command file's appearance (renamed into place, as careful writers do)
// to the complete reply file, for 100 "VERSION" commands in a row sent to a running station
// in very silent mode. command_reply_p50 is the median, command_reply_max the slowest.
// command_reply_in_place_max: the slowest of 10 commands written in place, from the moment
// their writer closed the file (the station waits its settle time of 510 ms after that).

#include "BenchData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Runs one real station process in a temporary folder and sends it commands through files, timing
// each until its reply file exists. measure() does all of this in one go, and timings() keeps the
// result for the three benchmarks. They time nothing themselves: report() picks one value out of
// the sorted lists and hands it over as manual time.
constexpr int Commands = 100;
constexpr int InPlaceCommands = 10;

QString program()
{
    const QString bin = qEnvironmentVariable("MIXORA_BIN_DIR");
    // Without MIXORA_BIN_DIR the program is looked for in a bin folder next to the benchmark's
    // own. applicationDirPath needs the application object, which runBenchmarks creates before any
    // benchmark runs.
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin)
           + QStringLiteral("/mixora");
}

// Tests the condition before the deadline, so it is checked at least once and again after the last
// sleep. The 200 microsecond pause is the resolution of the timings: a reply may be noticed that
// much late or slightly more.
bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

struct Timings
{
    std::vector<double> ms; // sorted
    std::vector<double> inPlaceMs; // sorted
    QString error;
};

Timings measure()
{
    Timings out;
    QTemporaryDir root;
    const QString dataPath = root.filePath(QStringLiteral("station")) + QLatin1Char('/');
    const QString shared = root.filePath(QStringLiteral("xdg/ORVO_SW")) + QLatin1Char('/');
    const QString busy = shared + QStringLiteral("MXITmp/0.bsy");
    const QString folder = shared + QStringLiteral("ExtCommands/");
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Moves the station's shared data under the temporary root, away from the user's own. The path
    // in shared above must match this: XDG_DATA_HOME plus ORVO_SW.
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess station;
    station.setProcessEnvironment(env);
    // Nothing here reads the station's output, and a full pipe would block it.
    station.setStandardOutputFile(QProcess::nullDevice());
    station.start(program(), {QStringLiteral("/S"), QStringLiteral("DATAPATH:") + dataPath});
    // Ready means that the busy file has appeared and then gone again. Testing only for its
    // absence would succeed at once, before the station had created it.
    if (!station.waitForStarted(10000)
        || !waitFor([&] { return QFileInfo::exists(busy) || station.state() != QProcess::Running; }, 120000)
        || !waitFor([&] { return !QFileInfo::exists(busy) || station.state() != QProcess::Running; }, 120000)
        || station.state() != QProcess::Running) {
        out.error = QStringLiteral("the station did not become ready");
        station.kill();
        station.waitForFinished(10000);
        return out;
    }
    const QString input = folder + QStringLiteral("INPUT.dat");
    const QString output = folder + QStringLiteral("OUTPUT.dat");
    // Staged in the same folder, so the rename stays within one file system and the command
    // appears whole under its final name.
    const QString staging = folder + QStringLiteral(".INPUT.dat.new");
    for (int i = 0; i < Commands; ++i) {
        // A reply left from the previous command would otherwise end the wait below immediately.
        QFile::remove(output);
        QFile file(staging);
        // VERSION is 7 characters and the line end 2, hence 9 bytes.
        if (!file.open(QIODevice::WriteOnly) || file.write("VERSION\r\n") != 9) {
            out.error = QStringLiteral("cannot write ") + staging;
            break;
        }
        file.close();
        QElapsedTimer timer;
        timer.start();
        // QFile::rename does not replace an existing file, so this also fails when the station has
        // not yet taken the previous command.
        if (!QFile::rename(staging, input)) {
            out.error = QStringLiteral("cannot rename the command file");
            break;
        }
        if (!waitFor([&] { return QFileInfo::exists(output); }, 10000)) {
            out.error = QStringLiteral("no reply to command %1").arg(i + 1);
            break;
        }
        out.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    for (int i = 0; i < InPlaceCommands && out.error.isEmpty(); ++i) {
        // Opening the file for writing truncates it, so the previous command must be gone before
        // the next is written to the same name.
        if (!waitFor([&] { return !QFileInfo::exists(input); }, 10000)) {
            out.error = QStringLiteral("the last command was never taken");
            break;
        }
        QFile::remove(output);
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write("VERSION\r\n") != 9) {
            out.error = QStringLiteral("cannot write ") + input;
            break;
        }
        // Closing flushes the command to the file; the timer starts only after that, so the
        // writing itself is not counted.
        file.close();
        QElapsedTimer timer;
        timer.start();
        if (!waitFor([&] { return QFileInfo::exists(output); }, 10000)) {
            out.error = QStringLiteral("no reply to the command written in place");
            break;
        }
        out.inPlaceMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Both lists must be sorted before they are returned: report() takes the last element as the
    // slowest and the middle ones for the median.
    std::sort(out.inPlaceMs.begin(), out.inPlaceMs.end());
    station.kill();
    station.waitForFinished(10000);
    std::sort(out.ms.begin(), out.ms.end());
    return out;
}

const Timings &timings()
{
    // The station is run once, when the first figure asks; the others read the same result, errors
    // included.
    static const Timings once = measure();
    return once;
}

enum class Figure { Median, Max, InPlaceMax };

void report(benchmark::State &state, Figure figure)
{
    if (!QFileInfo(program()).isExecutable()) {
        state.SkipWithError("program missing");
        return;
    }
    const Timings &t = timings();
    // A partial run is refused, because the median below indexes fixed positions that exist only
    // in a full list.
    if (!t.error.isEmpty() || t.ms.size() != size_t(Commands) || t.inPlaceMs.size() != size_t(InPlaceCommands)) {
        state.SkipWithError(qPrintable(t.error.isEmpty() ? QStringLiteral("incomplete run") : t.error));
        return;
    }
    // With 100 values the median is the mean of the 50th and 51st, at indexes 49 and 50: 4.0 and
    // 4.4 ms give 4.2.
    const double value = figure == Figure::Median ? (t.ms[Commands / 2 - 1] + t.ms[Commands / 2]) / 2.0
                         : figure == Figure::Max  ? t.ms.back()
                                                  : t.inPlaceMs.back();
    // Manual time is in seconds, so 4.2 ms is passed as 0.0042.
    for (auto _ : state)
        state.SetIterationTime(value / 1000.0);
}

void BM_command_reply_p50(benchmark::State &state)
{
    report(state, Figure::Median);
}

void BM_command_reply_max(benchmark::State &state)
{
    report(state, Figure::Max);
}

void BM_command_reply_in_place_max(benchmark::State &state)
{
    report(state, Figure::InPlaceMax);
}

} // namespace

// One iteration is enough, since the value is already fixed, and UseManualTime makes the library
// show it instead of the loop's own duration.
BENCHMARK(BM_command_reply_p50)->Name("command_reply_p50")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_command_reply_max)->Name("command_reply_max")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_command_reply_in_place_max)
    ->Name("command_reply_in_place_max")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
