#include "external/QueueIntake.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A station's queue with its intake folder, empty.
class QueueIntakePass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(intake));
        ASSERT_TRUE(queue.open(folder)) << queue.lastError().toStdString();
    }
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("DispQueue"));
    const QString intake = folder + QStringLiteral("/DBExtToProcess");
    ZOR_DispenseQueue queue;
};

} // namespace

// One pass of the intake folder is one write to the queue: when the store refuses a later file
// of the pass, the files before it are not in the queue either and none of the pass's files is
// deleted, so the next pass takes them all once.
TEST_F(QueueIntakePass, AFileTheStoreRefusesKeepsTheWholePassForTheNext)
{
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    for (const QString &name : names) {
        QFile f(intake + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODE=F1\nBASE=IM-P\nCAN=1 L\nCANS=1\nCOLORANT=WT;1\n");
    }
    // The store refuses the second file's entry, as a full disk would.
    const QString connection = QStringLiteral("refusing-store");
    const auto refuse = [&](bool on) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(folder + QStringLiteral("/Queue.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(on ? QStringLiteral("CREATE TRIGGER refuse_b BEFORE INSERT ON entries"
                                                   " WHEN NEW.file_name = 'b.txt' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                  : QStringLiteral("DROP TRIGGER refuse_b")));
        }
        QSqlDatabase::removeDatabase(connection);
    };
    refuse(true);
    const QueueIntake::Result refused = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(refused.imported, 0);
    QStringList retried = refused.retry;
    retried.sort();
    EXPECT_EQ(retried, names);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("disk full"))) << refused.error.toStdString();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(QFile::exists(intake + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFile::exists(intake + QStringLiteral("/b.txt")));

    refuse(false);
    const QueueIntake::Result next = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(next.imported, 2);
    EXPECT_EQ(queue.count(), 2);
    EXPECT_TRUE(QDir(intake).entryList(QDir::Files).isEmpty());
}

// Names that are no plain file of the intake folder are refused by name, whatever lies behind
// them: nothing is imported, moved or deleted.
TEST_F(QueueIntakePass, NamesThatLeaveTheFolderAreRefused)
{
    ASSERT_TRUE(QDir().mkpath(intake + QStringLiteral("/sub")));
    const QByteArray formula = "CODE=F1\nBASE=IM-P\nCAN=1 L\nCANS=1\nCOLORANT=WT;1\n";
    const QStringList paths {folder + QStringLiteral("/outside.txt"), intake + QStringLiteral("/sub/inner.txt"),
                             intake + QStringLiteral("/real.txt")};
    for (const QString &path : paths) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formula);
    }
    QFile::link(folder + QStringLiteral("/outside.txt"), intake + QStringLiteral("/link.txt"));
    // A link is no dropped file even when what it points to lies in the folder itself.
    QFile::link(intake + QStringLiteral("/real.txt"), intake + QStringLiteral("/inlink.txt"));
    const QStringList names = {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../outside.txt"),
                               QStringLiteral("sub/inner.txt"), QStringLiteral("sub\\inner.txt"),
                               QStringLiteral("sub"), QStringLiteral("link.txt"), QStringLiteral("inlink.txt"),
                               QString(300, QLatin1Char('a')), QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    const QueueIntake::Result result = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(result.refused.size(), names.size()) << result.refused.join(u'|').toStdString();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/outside.txt")));
    EXPECT_TRUE(QFile::exists(intake + QStringLiteral("/sub/inner.txt")));
    EXPECT_TRUE(QFileInfo(intake + QStringLiteral("/link.txt")).isSymLink());
}

// A file the queue refuses goes aside without holding up the others of its pass, and a file
// written again while the pass read it stays for the next pass.
TEST_F(QueueIntakePass, ARefusedFileGoesAsideAndARewrittenOneStays)
{
    const QStringList names = {QStringLiteral("good.txt"), QStringLiteral("bad.txt"), QStringLiteral("again.txt")};
    for (const QString &name : names) {
        QFile f(intake + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name == QLatin1String("bad.txt") ? "NO FORMULA" : name == QLatin1String("again.txt") ? "CODE=F9\nCANS=1\n" : "CODE=F1\nCANS=1\n");
    }
    const QString again = intake + QStringLiteral("/again.txt");
    queue.setFileCheck([&](const QByteArray &bytes, QString *name, int *cans, QString *error) {
        if (!bytes.startsWith("CODE=")) {
            *error = QStringLiteral("not a formula");
            return false;
        }
        // Its program writes it again, as long as before, while the station reads it.
        if (bytes.startsWith("CODE=F9")) {
            QFile f(again);
            if (f.open(QIODevice::ReadWrite)) {
                f.write("CODE=F2\nCANS=1\n");
                f.flush(); // written before its time is set, or the close would set it again
                f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
            }
        }
        *name = QStringLiteral("F");
        *cans = 1;
        return true;
    });
    const QueueIntake::Result result = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.refused.size(), 1);
    EXPECT_TRUE(result.retry.isEmpty()) << result.retry.join(u',').toStdString();
    EXPECT_EQ(queue.count(), 2);
    EXPECT_FALSE(QFile::exists(intake + QStringLiteral("/good.txt")));
    EXPECT_FALSE(QFile::exists(intake + QStringLiteral("/bad.txt")));
    EXPECT_TRUE(QFile::exists(again)) << "written again: the next pass's formula";
}

// A file the queue already holds (its delete failed after the last pass, so the very same file
// is there again) is only removed.
TEST_F(QueueIntakePass, AFileTheQueueHoldsAlreadyIsOnlyRemoved)
{
    const QString file = intake + QStringLiteral("/order.txt");
    const QString kept = tmp.filePath(QStringLiteral("order.kept"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODE=F1\nBASE=IM-P\nCAN=1 L\nCANS=1\nCOLORANT=WT;1\n");
    }
    // A second name of the same file brings it back whole, as an undone delete would.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()), 0);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) {
            ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(file).constData()), 0);
        }
        const QueueIntake::Result result = QueueIntake::importFiles(queue, intake, {QStringLiteral("order.txt")});
        EXPECT_EQ(result.imported, pass == 1 ? 1 : 0);
        EXPECT_TRUE(result.refused.isEmpty()) << result.refused.join(u'|').toStdString();
        EXPECT_EQ(queue.count(), 1);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*efused*")}, QDir::AllEntries).isEmpty());
    }
}
