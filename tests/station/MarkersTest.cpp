/*
 * Checks the marker files that tell other programs the station is busy or processing a command.
 * Markers creates a file when a marker is set and removes it on release or when the object is
 * destroyed. The processing marker has an exception: it can stay behind while a command file is
 * waiting.
 */
#include "station/Markers.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // The second argument makes the release look for a waiting command. With false, as in the next
    // release, the marker goes even though INPUT.dat is still there.
    markers.SetProcessingMarker(false, true); // a command is waiting: keep it
    EXPECT_TRUE(QFileInfo::exists(processing));
    markers.SetProcessingMarker(false, false);
    EXPECT_FALSE(QFileInfo::exists(processing));
}

// Held again, a marker is the same file all along (a program looking at that instant never
// sees it missing); at the program's end the processing marker stays while a command waits.
TEST(Markers, HeldAgainNeverVanishesAndAWaitingCommandKeepsItAtExit)
{
    QTemporaryDir dir;
    const QString busy = dir.filePath(QStringLiteral("0.bsy"));
    const QString processing = dir.filePath(QStringLiteral("PROCESS.dat"));
    const QString command = dir.filePath(QStringLiteral("INPUT.dat"));
    // Returns the file's inode number, or -1 if it can't be read. Checking existence alone would
    // not tell a kept file from one deleted and created again.
    const auto inode = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
    };
    {
        Markers markers;
        markers.setBusyMarkerPath(busy);
        markers.setProcessingPaths(processing, command);
        ASSERT_TRUE(markers.SetProcessingMarker(true));
        const qint64 first = inode(processing);
        ASSERT_TRUE(markers.SetProcessingMarker(true));
        EXPECT_EQ(inode(processing), first);
        ASSERT_TRUE(markers.SetBusyMarker(true));
        TestFiles::write(command, "VERSION\r\n");
    }
    // Leaving the block destroyed the object with both markers held. INPUT.dat keeps the
    // processing marker, but has no effect on the busy one.
    EXPECT_TRUE(QFileInfo::exists(processing));
    EXPECT_FALSE(QFileInfo::exists(busy));

    QFile::remove(command);
    {
        Markers markers;
        markers.setProcessingPaths(processing, command);
        // PROCESS.dat is still there from the first block, and setting the marker over it
        // succeeds. With the command gone, destroying this object removes it.
        ASSERT_TRUE(markers.SetProcessingMarker(true));
    }
    EXPECT_FALSE(QFileInfo::exists(processing));
}
