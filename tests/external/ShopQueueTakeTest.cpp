#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "support/TestShopServer.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class ShopQueueTake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestShopServer::connectionLine().isEmpty())
            GTEST_SKIP() << "MIXORA_TEST_PG is not set: scripts/test starts a PostgreSQL server for this test";
        QString error;
        line = TestShopServer::freshDatabase(&error);
        ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    }
    bool openStation(ZOR_DispenseQueue &queue, const QString &name)
    {
        ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
        s.enabled = true;
        s.station = name;
        return queue.openShop(tmp.filePath(name), s);
    }
    void drop(ZOR_DispenseQueue &queue, const QString &name)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CODE=" + name.toUtf8() + "\nCANS=1\n");
        f.close();
        ASSERT_EQ(queue.importDropped(path), ZOR_DispenseQueue::Import::Added) << queue.lastError().toStdString();
    }
    QTemporaryDir tmp;
    QString line;
};
} // namespace

// A station holds one entry at a time: taking another, by hand or as the next, frees the one before
// for the other stations; with every entry held, the next says there is none free.
TEST_F(ShopQueueTake, TakingAnotherEntryLetsGoOfTheOneBefore)
{
    ZOR_DispenseQueue a;
    ZOR_DispenseQueue b;
    ASSERT_TRUE(openStation(a, QStringLiteral("a"))) << a.lastError().toStdString();
    ASSERT_TRUE(openStation(b, QStringLiteral("b"))) << b.lastError().toStdString();
    drop(a, QStringLiteral("one.txt"));
    drop(a, QStringLiteral("two.txt"));
    ASSERT_TRUE(b.reload());
    ASSERT_EQ(b.count(), 2);

    ASSERT_TRUE(a.take(1)) << a.lastError().toStdString();
    EXPECT_FALSE(b.take(1));
    EXPECT_TRUE(b.entry(1).takenElsewhere) << "the list greys what another station holds";
    a.release();
    EXPECT_EQ(a.takeNext(), 1) << "an entry let go of is free for its own station too";
    EXPECT_FALSE(a.takeLostHold()) << "letting go of an entry is no lost hold";
    ASSERT_TRUE(a.take(2)) << a.lastError().toStdString();
    ASSERT_TRUE(b.take(1)) << "entry 1 is still held by a: " << b.lastError().toStdString();
    EXPECT_EQ(a.takeNext(), 0);
    EXPECT_EQ(a.lastError(), QStringLiteral("No queue entry is free"));

    b.release();
    EXPECT_EQ(a.takeNext(), 1);
    EXPECT_TRUE(b.take(2)) << "entry 2 is still held by a: " << b.lastError().toStdString();
}

// An entry another station queued after this one last read the queue is taken as the next all the same.
TEST_F(ShopQueueTake, TheNextEntryMayBeOneThisStationHasNotReadYet)
{
    ZOR_DispenseQueue a;
    ZOR_DispenseQueue b;
    ASSERT_TRUE(openStation(a, QStringLiteral("a"))) << a.lastError().toStdString();
    ASSERT_TRUE(openStation(b, QStringLiteral("b"))) << b.lastError().toStdString();
    EXPECT_EQ(a.count(), 0);
    drop(b, QStringLiteral("late.txt"));
    const qint64 number = b.entry(1).number;
    ASSERT_EQ(a.takeNext(), 1) << a.lastError().toStdString();
    EXPECT_EQ(a.entry(1).number, number);
    EXPECT_EQ(a.entry(1).name, QStringLiteral("late.txt"));
    EXPECT_EQ(a.currentPosition(), 1);
}

// The cans are counted on the entry taken, in the list too; a finished entry leaves it, and one
// another station removed meanwhile goes from the list when taken, the others staying.
TEST_F(ShopQueueTake, DispensingCountsOnTheTakenEntryAndAGoneOneLeavesTheList)
{
    ZOR_DispenseQueue a;
    ZOR_DispenseQueue b;
    ASSERT_TRUE(openStation(a, QStringLiteral("a"))) << a.lastError().toStdString();
    ASSERT_TRUE(openStation(b, QStringLiteral("b"))) << b.lastError().toStdString();
    a.setFileCheck([](const QByteArray &, QString *, int *cans, QString *) {
        *cans = 2;
        return true;
    });
    for (const char *name : {"one.txt", "two.txt", "three.txt", "four.txt"})
        drop(a, QLatin1String(name));
    ASSERT_TRUE(b.reload());
    ASSERT_EQ(b.count(), 4);

    ASSERT_TRUE(a.take(1)) << a.lastError().toStdString();
    a.dispensed(1);
    EXPECT_EQ(a.entry(1).dosedCans, 1);
    EXPECT_EQ(a.entry(3).dosedCans, 0);
    a.dispensed(1);
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(a.entry(1).name, QStringLiteral("two.txt"));
    EXPECT_EQ(a.currentPosition(), 0);

    ASSERT_TRUE(a.remove(1));
    EXPECT_FALSE(b.take(2)) << "two.txt was removed by a";
    ASSERT_EQ(b.count(), 3);
    EXPECT_EQ(b.entry(1).name, QStringLiteral("one.txt"));
    EXPECT_EQ(b.entry(2).name, QStringLiteral("three.txt"));
}

// A station switched between the shop's queue and its own store reads the one it is on, and a
// queue that goes leaves no connection behind.
TEST_F(ShopQueueTake, SwitchingBetweenTheShopsQueueAndTheStationsOwn)
{
    const QStringList before = QSqlDatabase::connectionNames();
    {
        ZOR_DispenseQueue queue;
        const QString own = tmp.filePath(QStringLiteral("own"));
        ASSERT_TRUE(queue.open(own)) << queue.lastError().toStdString();
        ASSERT_TRUE(openStation(queue, QStringLiteral("a"))) << queue.lastError().toStdString();
        EXPECT_TRUE(queue.shared());
        EXPECT_EQ(queue.folder(), tmp.filePath(QStringLiteral("a")));
        drop(queue, QStringLiteral("shop.txt"));

        ASSERT_TRUE(queue.open(own)) << queue.lastError().toStdString();
        EXPECT_FALSE(queue.shared());
        EXPECT_EQ(queue.count(), 0);
        drop(queue, QStringLiteral("own.txt"));
        ZOR_DispenseQueue again;
        ASSERT_TRUE(again.open(own));
        ASSERT_EQ(again.count(), 1);
        EXPECT_EQ(again.entry(1).name, QStringLiteral("own.txt"));

        ZOR_DispenseQueue b;
        ASSERT_TRUE(openStation(b, QStringLiteral("b"))) << b.lastError().toStdString();
        ASSERT_EQ(b.count(), 1);
        EXPECT_EQ(b.entry(1).name, QStringLiteral("shop.txt"));
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}
