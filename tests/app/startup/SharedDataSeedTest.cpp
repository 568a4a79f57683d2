#include "app/startup/SharedDataSeed.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &data, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.flush(); // a write after the time is set would set it again
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Format files are no dictionaries: a new station gets them whole, an older copy is brought up
// to date, an integrator's newer edit stays.
TEST(SharedDataSeed, PlainFilesAreCopiedWholeAndNewerEditsStay)
{
    QTemporaryDir tmp;
    const QString shipped = tmp.filePath(QStringLiteral("shipped"));
    const QString station = tmp.filePath(QStringLiteral("station"));
    QDir().mkpath(shipped);
    QDir().mkpath(station);
    const QDateTime release = QDateTime::currentDateTime().addDays(-10);
    writeFile(shipped + QStringLiteral("/Standard.fmt"), "shipped standard", release);
    writeFile(shipped + QStringLiteral("/CSV.fmt"), "shipped csv", release);
    writeFile(shipped + QStringLiteral("/Old.fmt"), "shipped old", release);
    writeFile(station + QStringLiteral("/CSV.fmt"), "integrator's csv", release.addDays(3));
    writeFile(station + QStringLiteral("/Old.fmt"), "stale copy", release.addDays(-3));
    writeFile(shipped + QStringLiteral("/notes.txt"), "not a format", release);

    SharedDataSeed::seed(shipped, station, QStringLiteral("*.fmt"), SharedDataSeed::Kind::PlainFiles);

    EXPECT_EQ(readFile(station + QStringLiteral("/Standard.fmt")), "shipped standard");
    EXPECT_EQ(readFile(station + QStringLiteral("/CSV.fmt")), "integrator's csv");
    EXPECT_EQ(readFile(station + QStringLiteral("/Old.fmt")), "shipped old");
    EXPECT_FALSE(QFile::exists(station + QStringLiteral("/notes.txt")));
}
