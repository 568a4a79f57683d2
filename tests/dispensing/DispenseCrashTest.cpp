// The program killed at random moments while it doses: every dose that reached the
// machine is in the report store exactly once, and the tanks lost exactly what the store
// says was dispensed.

#include "outside/driver/DriverComponents.h"
#include "outside/driver/DriverTanks.h"
#include "outside/report_store/ReportStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kDispenses = 50;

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

} // namespace

TEST(DispenseCrash, KilledAtRandomEveryDoseIsRecordedOnceAndMatchesTheTanks)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString runner = QStringLiteral(DISPENSE_RUNNER);
    // Pour slowly enough (ms per cc) that the kills land inside doses on an idle machine too;
    // at machine speed the 50 dispenses end between a handful of kills.
    const QStringList args{tmp.path(), QString::number(kDispenses), QStringLiteral("20")};
    QRandomGenerator random(20261214);

    int kills = 0;
    bool finished = false;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!finished && elapsed.elapsed() < 100000) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(runner, args);
        ASSERT_TRUE(process.waitForStarted());
        // Start-up and the recovery of the last run are part of what may be cut too, but
        // the kill aims mostly at the doses.
        QByteArray out;
        while (!out.contains("ready") && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
        }
        const int wait = int(random.bounded(20, 600));
        if (process.waitForFinished(wait)) {
            ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(process.exitCode(), 0);
            finished = true;
            break;
        }
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        ++kills;
    }
    ASSERT_TRUE(finished) << "the dispenses did not end in time";
    EXPECT_GT(kills, 5);

    ReportStore store;
    ASSERT_TRUE(store.open(tmp.path() + QStringLiteral("/data/Report/")));
    const QList<ReportRecord> records = store.queryByDates(0, 1000000, QString());
    EXPECT_GE(records.size(), kDispenses);
    QHash<QString, int> byJob;
    QHash<qint32, double> dispensed;
    for (const ReportRecord &record : records) {
        ++byJob[record.jobNumber];
        for (const ReportCan &can : store.cans(record.id))
            for (const ReportLine &line : can.lines)
                dispensed[line.colorantId] += line.dispensedCc;
    }
    for (auto it = byJob.cbegin(); it != byJob.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "job " << it.key().toStdString() << " stored more than once";

    const QString driverFolder = tmp.path() + QStringLiteral("/data/Driver/TESSA");
    const QHash<qint32, double> before = levelsById(driverFolder, tmp.path() + QStringLiteral("/initial-Tanks.ini"));
    const QHash<qint32, double> after = levelsById(driverFolder, driverFolder + QStringLiteral("/Settings/Tanks.ini"));
    ASSERT_FALSE(before.isEmpty());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_NEAR(it.value() - after.value(it.key()), dispensed.value(it.key()), 1e-3)
            << "colorant id " << it.key();
    EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/data/Report/DispenseJournal.ini")));
}
