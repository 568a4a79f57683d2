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
