#include "outside/file_watch/ZOR_FileEvent.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

void runEvents(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

bool waitFor(const std::function<bool()> &done, int milliseconds = 3000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

// Writes the file the way careful writers do: under a hidden name, then renamed into place.
void replaceAtomically(const QString &path, const QByteArray &bytes)
{
    const QString staging = QFileInfo(path).path() + QStringLiteral("/.") + QFileInfo(path).fileName() + QStringLiteral(".new");
    TestFiles::write(staging, bytes);
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(staging, path));
}

struct Seen
{
    int kind;
    QString path;
    QByteArray content; // read at the moment of the event
};

class FileEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&watcher, &ZOR_FileEvent::FileEvent, [this](int kind, const QString &path) {
            events.append({kind, path, TestFiles::read(path)});
            if (consume)
                QFile::remove(path);
        });
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ZOR_FileEvent watcher;
    QList<Seen> events;
    bool consume = false;
};

} // namespace

// A long poll interval: only change notifications can be this quick.
TEST_F(FileEventTest, ReportsEachVersionOfAFileOnceAndFollowsAtomicReplacements)
{
    const QString input = file(QStringLiteral("INPUT.dat"));
    watcher.setFile(input);
    watcher.setInterval(60000);
    watcher.setEnabled(true);

    replaceAtomically(input, "VERSION\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0].kind, ZOR_FileEvent::NewFile);
    EXPECT_EQ(events[0].path, input);
    runEvents(150);
    EXPECT_EQ(events.size(), 1) << "a file that stays is not reported again";

    replaceAtomically(input, "SETTINGS\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1].kind, ZOR_FileEvent::ChangedFile);
    EXPECT_EQ(events[1].content, QByteArray("SETTINGS\r\n"));

    // Taken away and written again with the very same bytes: a new file.
    QFile::remove(input);
    runEvents(60);
    replaceAtomically(input, "SETTINGS\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 3; }));
    EXPECT_EQ(events[2].kind, ZOR_FileEvent::NewFile);
}

// A writer that holds its file open and pauses far beyond the settle time, or closes it and
// opens it again to go on, is waited for: only its whole file is handed over. An empty file
// is never handed over.
TEST_F(FileEventTest, WaitsForTheWriterHoweverItPauses)
{
    const QString input = file(QStringLiteral("INPUT.dat"));
    watcher.setFile(input);
    watcher.setSettleTime(150);
    watcher.setInterval(510);
    watcher.setEnabled(true);

    QFile writer(input);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    runEvents(700);
    EXPECT_TRUE(events.isEmpty()) << "an empty file was handed over";
    writer.write("PURGE\r\n");
    writer.flush();
    runEvents(700);
    EXPECT_TRUE(events.isEmpty()) << "a file still open for writing was handed over";
    writer.write("3\r\n");
    writer.close();
    // Closed, then opened again before the settle time ran out.
    runEvents(50);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    writer.write("7\r\n");
    writer.close();
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    runEvents(300);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].content, QByteArray("PURGE\r\n3\r\n7\r\n"));
}

// A file renamed into place is complete at once, whatever the settle time; one written in
// place waits for it after its writer closed it.
TEST_F(FileEventTest, ARenamedFileGoesAtOnceAnInPlaceOneAfterTheSettleTime)
{
    const QString input = file(QStringLiteral("INPUT.dat"));
    watcher.setFile(input);
    watcher.setSettleTime(400);
    watcher.setInterval(510);
    watcher.setEnabled(true);
    consume = true;

    QElapsedTimer clock;
    clock.start();
    replaceAtomically(input, "VERSION\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_LT(clock.elapsed(), 300);

    clock.restart();
    TestFiles::write(input, "SETTINGS\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(events[1].content, QByteArray("SETTINGS\r\n"));
}

TEST_F(FileEventTest, SwitchedOffItIsSilentAndSwitchedOnItReportsWhatArrivedMeanwhile)
{
    const QString input = file(QStringLiteral("INPUT.dat"));
    watcher.setFile(input);
    watcher.setInterval(510);
    consume = true;

    TestFiles::write(input, "MAIN\r\n");
    runEvents(100);
    EXPECT_TRUE(events.isEmpty()) << "never enabled";

    watcher.setEnabled(true);
    watcher.setInterval(0);
    runEvents(100);
    EXPECT_TRUE(events.isEmpty()) << "interval 0 is off";

    watcher.setInterval(510);
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0].content, QByteArray("MAIN\r\n"));
    EXPECT_FALSE(QFile::exists(input));
}

// Nothing announces a folder that did not exist when the watch began: polling finds it.
TEST_F(FileEventTest, PollingFindsWhatNoNotificationAnnounces)
{
    const QString input = file(QStringLiteral("later/INPUT.dat"));
    watcher.setFile(input);
    watcher.setInterval(100);
    watcher.setEnabled(true);
    runEvents(30);
    QDir().mkpath(file(QStringLiteral("later")));
    TestFiles::write(input, "VERSION\r\n");
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }, 2000));
    EXPECT_EQ(events[0].content, QByteArray("VERSION\r\n"));
}

TEST_F(FileEventTest, AFolderReportsEveryDroppedFileOnceAndSkipsHiddenOnes)
{
    const QString folder = file(QStringLiteral("drop"));
    QDir().mkpath(folder);
    watcher.setFolder(folder);
    watcher.setInterval(5000);
    watcher.setSettleTime(100);
    watcher.setEnabled(true);
    QStringList announced;
    QObject::connect(&watcher, &ZOR_FileEvent::NewFiles, [&](const QStringList &names) { announced += names; });

    for (int i = 0; i < 200; ++i)
        TestFiles::write(folder + QStringLiteral("/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
    TestFiles::write(folder + QStringLiteral("/.partial"), "y");
    ASSERT_TRUE(waitFor([&] { return announced.size() >= 200; }));
    runEvents(200);
    EXPECT_EQ(announced.size(), 200);
    EXPECT_EQ(QSet<QString>(announced.cbegin(), announced.cend()).size(), 200);
    EXPECT_FALSE(announced.contains(QStringLiteral(".partial")));
    EXPECT_EQ(events.size(), 200);
    EXPECT_EQ(watcher.path(), folder + QLatin1Char('/'));
}
