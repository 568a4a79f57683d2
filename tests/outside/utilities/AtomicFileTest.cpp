#include "outside/utilities/AtomicFile.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The disk fills halfway through the write: both ways of writing say so, and the file that
// was there stays whole, with nothing left beside it.
TEST(AtomicFile, AWriteThatFailsHalfwayLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.ini"));
    ASSERT_TRUE(AtomicFile::write(path, "old content"));
    const QByteArray big(8192, 'x');
    for (bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "unsynced");
        QString error;
        bool written = true;
        {
            FileSizeLimit limit(1024);
            written = synced ? AtomicFile::write(path, big, &error) : AtomicFile::writeUnsynced(path, big, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(path), QByteArray("old content"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.ini")});
    }
}
