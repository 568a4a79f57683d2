#include "StationRun.h"

#include <csignal>

#include <sys/types.h>

// Stopped from its terminal or by the system, the station ends as a quit by command does: no
// busy marker is left to tell the shop's programs it is still at work.
TEST_F(CommandProtocolRun, AStationStoppedBySignalEndsCleanlyAndLeavesNoMarker)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_EQ(send("VERSION\r\n").value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0"));
        ASSERT_EQ(::kill(pid_t(station.processId()), signal), 0);
        ASSERT_TRUE(station.waitForFinished(20000));
        EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(busyMarker()));
        EXPECT_FALSE(QFileInfo::exists(processing()));
        if (signal == SIGTERM)
            startStation();
    }
}

// A new station waits at its first-start password question; stopped there, it leaves no busy
// marker behind (the shop's programs would take it for a station at work).
TEST(StationStart, AStationStoppedAtItsFirstQuestionLeavesNoBusyMarker)
{
    QTemporaryDir root;
    const QString marker = root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/0.bsy"));
    QProcess station;
    station.setProcessEnvironment(stationEnvironment(root));
    station.start(TestFiles::binDir() + QStringLiteral("/mixora"),
                  {QStringLiteral("DATAPATH:") + root.filePath(QStringLiteral("station")) + QLatin1Char('/')});
    ASSERT_TRUE(station.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(marker) || station.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(station.state(), QProcess::Running) << station.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(station.processId()), SIGTERM), 0);
    ASSERT_TRUE(station.waitForFinished(20000));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(marker));
}
