// The program killed while it doses or while it recovers: every dose that reached the
// machine is in the report store exactly once, the tanks lost exactly what the store says
// was dispensed, and each recorded dose has its end in the log and its sale document once.
// First at each named step of the dose and of the recovery, then at random moments.

#include "dispensing/DispenseJournal.h"
#include "outside/driver/DriverComponents.h"
#include "outside/driver/DriverTanks.h"
#include "outside/report_store/ReportStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <cstdlib>

namespace {

// Levels by the colorant id the report store records, read from the machine's files
// without touching them.
QHash<qint32, double> levelsById(const QString &driverFolder, const QString &tanksFile)
{
    DriverComponents components;
    components.setFileName(driverFolder + QStringLiteral("/Settings/Components.ini"));
    components.LoadData();
    DriverTanks tanks(&components);
    tanks.setFileName(tanksFile);
    tanks.LoadData();
    QHash<qint32, double> levels;
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
        if (const DriverComponent *component = tanks.Item(circuit).cComponent())
            levels[component->ID] += tanks.Item(circuit).CurrentLevel();
    return levels;
}

enum class Run { Finished, Killed, Failed };

// One start of the runner; killAt names the step it dies at (empty: none).
Run runStation(const QString &root, int dispenses, const QString &msPerCC, const QString &killAt)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("MIXORA_KILL_AT"));
    if (!killAt.isEmpty())
        env.insert(QStringLiteral("MIXORA_KILL_AT"), killAt);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(DISPENSE_RUNNER), {root, QString::number(dispenses), msPerCC});
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return Run::Failed;
    if (process.exitStatus() == QProcess::CrashExit)
        return Run::Killed;
    return process.exitCode() == 0 ? Run::Finished : Run::Failed;
}

int countInLog(const QString &driverFolder, const QString &event)
{
    QDir dir(driverFolder + QStringLiteral("/Log"));
    int count = 0;
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            count += int(f.readAll().count(QByteArray(QByteArray("\tDispenser\t") + event.toUtf8() + '\t')));
    }
    return count;
}

// What must hold after any sequence of kills once a run has finished. At the named steps
// the steps after the store are also done exactly once per dose; a random kill can land
// between such a step and its note in the journal, and the step is then done again.
void expectConsistent(const QString &root, int dispenses, bool stepsOnce)
{
    const QString reportFolder = root + QStringLiteral("/data/Report/");
    ReportStore store;
    ASSERT_TRUE(store.open(reportFolder));
    const QList<ReportRecord> records = store.queryByDates(0, 1000000, QString());
    EXPECT_GE(records.size(), dispenses);
    QHash<QString, int> byJob;
    QHash<qint32, double> dispensed;
    int cans = 0;
    for (const ReportRecord &record : records) {
        ++byJob[record.jobNumber];
        for (const ReportCan &can : store.cans(record.id)) {
            ++cans;
            for (const ReportLine &line : can.lines)
                dispensed[line.colorantId] += line.dispensedCc;
        }
    }
    for (auto it = byJob.cbegin(); it != byJob.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "job " << it.key().toStdString() << " stored more than once";

    const QString driverFolder = root + QStringLiteral("/data/Driver/TESSA");
    const QHash<qint32, double> before = levelsById(driverFolder, root + QStringLiteral("/initial-Tanks.ini"));
    const QHash<qint32, double> after = levelsById(driverFolder, driverFolder + QStringLiteral("/Settings/Tanks.ini"));
    ASSERT_FALSE(before.isEmpty());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_NEAR(it.value() - after.value(it.key()), dispensed.value(it.key()), 1e-3) << "colorant id " << it.key();

    EXPECT_TRUE(QDir(DispenseJournal::folderFor(reportFolder)).entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(reportFolder + QStringLiteral("LastDispense.txt")));
    if (!stepsOnce)
        return;
    // Every dose started is ended once in the log (a dose cut before anything was poured
    // too), each can recorded has its line, and each ended dose its sale document.
    const int ends = countInLog(driverFolder, QStringLiteral("EndFormula"));
    EXPECT_EQ(ends, countInLog(driverFolder, QStringLiteral("StartFormula")));
    EXPECT_EQ(countInLog(driverFolder, QStringLiteral("Dispensed")), cans);
    EXPECT_EQ(QDir(reportFolder + QStringLiteral("Outbox")).entryList({QStringLiteral("*.json")}, QDir::Files).size(), ends);
}

struct KillCase
{
    const char *name;
    // Where the first run dies, and where the recovering one dies (empty: it does not).
    const char *dose;
    const char *recovery;
};

constexpr KillCase kKillCases[] = {
    {"AfterTheJournal", "dose-journal", ""},
    {"AfterTheFirstCan", "dose-can", ""},
    {"AfterThePour", "dose-poured", ""},
    {"AfterTheStore", "record-stored", ""},
    {"AfterTheFiles", "record-files", ""},
    {"AfterTheSaleDocument", "record-sale", ""},
    {"RecoveryOnFindingTheJournal", "dose-poured", "recovery-found"},
    {"RecoveryAfterTheStore", "dose-poured", "recovery-stored"},
    {"RecoveryAfterTheFiles", "dose-poured", "recovery-files"},
    {"RecoveryAfterTheSaleDocument", "record-stored", "recovery-sale"},
};

void PrintTo(const KillCase &kill, std::ostream *out)
{
    *out << kill.name;
}

class DispenseKillPoint : public ::testing::TestWithParam<KillCase>
{
};

} // namespace

TEST_P(DispenseKillPoint, TheNextStartsRecordTheDoseOnce)
{
    const KillCase &kill = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Two dispenses, the first of them cut.
    ASSERT_EQ(runStation(tmp.path(), 2, QStringLiteral("0"), QString::fromLatin1(kill.dose)), Run::Killed);
    if (*kill.recovery)
        ASSERT_EQ(runStation(tmp.path(), 2, QStringLiteral("0"), QString::fromLatin1(kill.recovery)), Run::Killed);
    ASSERT_EQ(runStation(tmp.path(), 2, QStringLiteral("0"), QString()), Run::Finished);
    expectConsistent(tmp.path(), 2, true);
}

INSTANTIATE_TEST_SUITE_P(Steps, DispenseKillPoint, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

TEST(DispenseCrash, KilledAtRandomEveryDoseIsRecordedOnceAndMatchesTheTanks)
{
    constexpr int kDispenses = 50;
    constexpr int kKills = 15;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString runner = QStringLiteral(DISPENSE_RUNNER);
    // Pour slowly enough (ms per cc) that the kills land inside doses on an idle machine too;
    // at machine speed the 50 dispenses end between a handful of kills.
    const QStringList args{tmp.path(), QString::number(kDispenses), QStringLiteral("20")};
    const char *given = std::getenv("MIXORA_CRASH_SEED");
    const quint32 seed = given ? quint32(std::strtoul(given, nullptr, 10)) : QRandomGenerator::global()->generate();
    // A failure names its seed: MIXORA_CRASH_SEED=<seed> runs the same kills again.
    std::printf("crash test seed %u\n", seed);
    SCOPED_TRACE("MIXORA_CRASH_SEED=" + std::to_string(seed));
    QRandomGenerator random(seed);

    // A fixed number of kills, not a time budget, so that a slower machine tests as much.
    bool finished = false;
    for (int kill = 0; kill < kKills && !finished; ++kill) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(runner, args);
        ASSERT_TRUE(process.waitForStarted());
        // One kill in three falls in the start-up and the recovery of the last run; the
        // others are aimed at the doses.
        if (random.bounded(3) != 0) {
            QByteArray out;
            while (!out.contains("ready") && process.state() == QProcess::Running) {
                process.waitForReadyRead(50);
                out += process.readAllStandardOutput();
            }
        }
        const int wait = int(random.bounded(5, 600));
        if (process.waitForFinished(wait)) {
            ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(process.exitCode(), 0);
            finished = true;
            break;
        }
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
    }
    if (!finished)
        ASSERT_EQ(runStation(tmp.path(), kDispenses, QStringLiteral("0"), QString()), Run::Finished);
    expectConsistent(tmp.path(), kDispenses, false);
}
