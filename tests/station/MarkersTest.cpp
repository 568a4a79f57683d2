#include "station/Markers.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Markers, BusyAndProcessingMarkersExistWhileHeld)
{
    QTemporaryDir dir;
    Markers markers;
    const QString busy = dir.filePath(QStringLiteral("0.bsy"));
    const QString processing = dir.filePath(QStringLiteral("PROCESS.dat"));
    const QString command = dir.filePath(QStringLiteral("INPUT.dat"));
    markers.setBusyMarkerPath(busy);
    markers.setProcessingPaths(processing, command);

    EXPECT_TRUE(markers.SetBusyMarker(true));
    EXPECT_TRUE(QFileInfo(busy).exists());
    EXPECT_EQ(QFileInfo(busy).size(), 0);
    EXPECT_TRUE(markers.SetBusyMarker(true)); // held again: still one file
    markers.SetBusyMarker(false);
    EXPECT_FALSE(QFileInfo::exists(busy));

    markers.SetProcessingMarker(true);
    TestFiles::write(command, "VERSION\r\n");
    markers.SetProcessingMarker(false, true); // a command is waiting: keep it
    EXPECT_TRUE(QFileInfo::exists(processing));
    markers.SetProcessingMarker(false, false);
    EXPECT_FALSE(QFileInfo::exists(processing));
}
