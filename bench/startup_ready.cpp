// The time from starting the program to its ready main window (the busy marker gone), on a
// station whose standard database holds the generated formulas of the bench scale and whose
// report store holds the bench scale's dispenses (when the dispensing benchmarks have made
// them). The station is the one a shop restarts every morning: it has run before, and the
// operator left a formula in the middle of the database selected, so the start brings that
// collection and formula back.

#include "BenchData.h"

#include "mainwindow/LatestSettings.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginDialogs.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"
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
#include <memory>
#include <optional>

namespace {

constexpr int ReadyTimeoutMs = 60000;

// The same file the formula database benchmarks use.
QString benchDatabaseFolder()
{
    return benchFormulaFolder() + QStringLiteral("DB/BENCH");
}

bool ensureDatabase()
{
    return ensureBenchFormulaDb();
}

QString program()
{
    const QString bin = qEnvironmentVariable("MIXORA_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin)
           + QStringLiteral("/mixora");
}

// The selection an operator leaves: the middle product line, its middle collection and the
// middle formula of that collection.
std::optional<LatestSelection> middleSelection()
{
    FormulaDbConnection db;
    db.setDatabaseFolder(QFileInfo(benchDatabaseFolder()).path());
    if (!db.connect(true))
        return std::nullopt;
    const int levels = db.databaseInfo().levelCount;
    if (levels < 1)
        return std::nullopt;
    LatestSelection last;
    SelectionPath path;
    for (int level = 1; level <= levels; ++level) {
        const int count = db.levelRowCount(path, level);
        const QList<FormulaDb::LevelRow> rows = db.levelRows(path, level, count / 2, 1);
        if (rows.isEmpty())
            return std::nullopt;
        if (level == levels) {
            last.stdId = rows.first().id;
        } else {
            if (!db.chooseLevel(path, level, rows.first().id))
                return std::nullopt;
            last.stdSel.append(rows.first().id);
        }
    }
    last.tab = 1;
    return last;
}


// What the shop answers when a new station asks for its Administrator password: one
// password, and no Supervisor one.
class ShopAnswers : public LoginDialogs
{
public:
    ShopAnswers() : m_previous(LoginDialogs::installed()) { LoginDialogs::install(this); }
    ~ShopAnswers() override { LoginDialogs::install(m_previous); }

    std::optional<LevelLoginAnswer> askLevelLogin(const LoginSetup &, const QList<LevelChoice> &, qint32) override
    {
        return std::nullopt;
    }
    std::optional<OperatorLoginAnswer> askOperatorLogin(const LoginSetup &, const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<NewPasswordAnswer> askNewPassword(const LoginSetup &, const NewPasswordRequest &) override
    {
        if (m_answered++ > 0)
            return NewPasswordAnswer{{}, {}, {}, true}; // the Supervisor level: skipped
        return NewPasswordAnswer{{}, QStringLiteral("Bench-Admin-2026"), QStringLiteral("Bench-Admin-2026"), false};
    }
    void organise(LoginOrganiser &) override {}

private:
    LoginDialogs *m_previous;
    int m_answered = 0;
};

class Station
{
public:
    Station()
    {
        m_dataPath = m_root.filePath(QStringLiteral("station")) + QLatin1Char('/');
        QDir().mkpath(m_dataPath + QStringLiteral("DB"));
        QFile::link(benchDatabaseFolder(), m_dataPath + QStringLiteral("DB/BENCH"));
        // Its years of dispenses, when the dispensing benchmarks have made them.
        if (QFileInfo::exists(benchReportFolder() + QStringLiteral("Report.db")))
            QFile::link(QDir(benchReportFolder()).absolutePath(), m_dataPath + QStringLiteral("Report"));
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_lockFile = runtime + QStringLiteral("/mixora.lock");
        m_busyMarker = m_root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/0.bsy"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("xdg")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // A first, untimed start sets the station up (settings, dictionaries, layouts, login
    // store); then the operator's last selection is written where the program keeps it.
    bool prepare(QString *error)
    {
        // A shop's station has its Administrator password; a fresh one would stop at the
        // first-start question, which nobody answers here. It is set the way the program
        // sets it, through the login component.
        {
            ShopAnswers answers;
            LoginComponent login;
            const QString appData = m_dataPath + QStringLiteral("MAIN/AppData");
            QDir().mkpath(appData);
            if (!login.setDatabaseFile(appData + QStringLiteral("/Login.db"))
                || login.protectNewStation(false) == LoginComponent::Protection::Refused) {
                *error = QStringLiteral("cannot set the Administrator password: ") + login.lastError();
                return false;
            }
            login.close();
        }
        if (!runOnce(error))
            return false;
        const std::optional<LatestSelection> last = middleSelection();
        if (!last) {
            *error = QStringLiteral("no formula to select in the database");
            return false;
        }
        const QString latest = LatestSettings::fileName(m_dataPath + QStringLiteral("MAIN/AppData"));
        if (!LatestSettings::write(latest, *last)) {
            *error = QStringLiteral("cannot write ") + latest;
            return false;
        }
        return true;
    }

    // Starts the program and stops it as soon as its main window is ready; the milliseconds
    // from the start to the moment the busy marker went away.
    std::optional<double> runOnce(QString *error)
    {
        // A closed program leaves neither its busy marker nor its instance lock; the kill
        // below does, and a marker left over would read as the one the start holds.
        QFile::remove(m_busyMarker);
        QFile::remove(m_lockFile);

        QProcess p;
        p.setProcessEnvironment(m_env);
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(program(), {QStringLiteral("DATAPATH:") + m_dataPath});
        bool seen = false;
        bool ready = false;
        while (timer.elapsed() < ReadyTimeoutMs && p.state() != QProcess::NotRunning) {
            const bool exists = QFileInfo::exists(m_busyMarker);
            seen = seen || exists;
            if (seen && !exists) {
                ready = true;
                break;
            }
            p.waitForFinished(1);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const bool running = p.state() != QProcess::NotRunning;
        if (ready)
            m_residentMB = residentMB(p.processId());
        p.kill();
        p.waitForFinished(10000);
        if (!ready) {
            *error = running ? QStringLiteral("the main window did not become ready")
                             : QStringLiteral("the program ended with code %1: %2")
                                   .arg(p.exitCode())
                                   .arg(QString::fromLocal8Bit(p.readAllStandardError().trimmed()));
            return std::nullopt;
        }
        return ms;
    }

    // Resident memory of the program when it last became ready.
    double residentMB() const { return m_residentMB; }

private:
    static double residentMB(qint64 pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return 0.0;
    }
    double m_residentMB = 0.0;
    QTemporaryDir m_root;
    QString m_dataPath;
    QString m_lockFile;
    QString m_busyMarker;
    QProcessEnvironment m_env;
};

void BM_startup_ready(benchmark::State &state)
{
    if (!ensureDatabase() || !QFileInfo(program()).isExecutable()) {
        state.SkipWithError("program or database missing");
        return;
    }
    Station station;
    QString error;
    if (!station.prepare(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        const std::optional<double> ms = station.runOnce(&error);
        if (!ms) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
    state.counters["resident_MB"] = station.residentMB();
}

} // namespace

BENCHMARK(BM_startup_ready)->Name("startup_ready")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
