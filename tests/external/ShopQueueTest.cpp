/*
 * Runs several queues as stations of one PostgreSQL shop database and checks that an entry is in
 * the hands of one station at a time, also when a station dies, the server restarts or it stops
 * answering. The fixture gives each test a fresh database, builds station settings from its
 * connection line, fills the queue through the intake folder and can end the connections that hold
 * entries. A station's list is what it last read, so tests reload before they look for another
 * station's changes. Tests with a server of their own replace the connection line before they open
 * the first station.
 */
#include "external/QueueIntake.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "outside/shop_db/ShopStatus.h"
#include "support/TestShopServer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace shopqueue {

// An entry queued from this text has one can, so a single dispensed(1) finishes it and takes it
// off the queue.
const QByteArray shopFormulaText = "CODE=F1\nBASE=IM-P\nCAN=1 L\nCANS=1\nCOLORANT=WT;1\n";

class ShopQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, so without a server these
        // tests count as skipped, not failed.
        if (TestShopServer::connectionLine().isEmpty())
            GTEST_SKIP() << "MIXORA_TEST_PG is not set: scripts/test starts a PostgreSQL server for this test";
        QString error;
        line = TestShopServer::freshDatabase(&error);
        ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    }

    // Reads the connection line at each call: a test that assigns a new line moves the stations
    // opened afterwards, not those already open.
    ShopDbSettings station(const QString &name) const
    {
        ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
        s.enabled = true;
        s.station = name;
        return s;
    }

    // Files dropped into the intake folder of the first station and taken into the shop's queue.
    void fill(ZOR_DispenseQueue &queue, int files)
    {
        // A failed ASSERT in this helper returns from the helper only; the failure is recorded,
        // but the calling test goes on.
        const QString intake = tmp.filePath(QStringLiteral("intake"));
        ASSERT_TRUE(QDir().mkpath(intake));
        QStringList names;
        for (int n = 0; n < files; ++n) {
            // The names start at f0.txt on each call. Imported files leave the folder, so a second
            // fill can use the same names again.
            names << QStringLiteral("f%1.txt").arg(n);
            QFile f(QDir(intake).filePath(names.last()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(shopFormulaText);
        }
        const QueueIntake::Result r = QueueIntake::importFiles(queue, intake, names);
        ASSERT_EQ(r.imported, files) << r.error.toStdString();
    }

    // Ends the connections that hold queue entries, as the station's end would.
    void killHolders()
    {
        {
            const ShopDbSettings s = station(QStringLiteral("admin"));
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("queue-admin"));
            admin.setHostName(s.host);
            admin.setPort(s.port);
            admin.setDatabaseName(s.dbName);
            admin.setUserName(s.user);
            ASSERT_TRUE(admin.open());
            // pg_locks lists the locks of the whole server, hence the filter on the current
            // database, which must be the one the stations use. An objsubid of 2 marks advisory
            // locks taken with two 32-bit keys instead of one 64-bit key.
            QSqlQuery q(admin);
            // With a timeout the call waits until the connection is gone, and its locks with it.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_locks WHERE locktype = 'advisory'"
                                              " AND objsubid = 2 AND granted AND database = (SELECT oid FROM pg_database"
                                              " WHERE datname = current_database())")));
            // Fails when no entry is held, so a test must have a station take one first. Only the
            // first row is checked, though the query ends the connection of every lock it finds.
            ASSERT_TRUE(q.next());
            EXPECT_TRUE(q.value(0).toBool());
            admin.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("queue-admin"));
    }

    QTemporaryDir tmp;
    QString line;
};

} // namespace shopqueue

using shopqueue::ShopQueueTest;

TEST_F(ShopQueueTest, TwoStationsTakingAtOnceTakeEachEntryOnce)
{
    constexpr int Entries = 60;
    {
        // This station only fills the queue and is gone before the threads start, so the two below
        // compete with nobody else.
        ZOR_DispenseQueue first;
        ASSERT_TRUE(first.openShop(tmp.filePath(QStringLiteral("a")), station(QStringLiteral("a"))))
            << first.lastError().toStdString();
        fill(first, Entries);
        EXPECT_EQ(first.count(), Entries);
    }
    // Guards the two lists below, which both threads append to.
    QMutex mutex;
    QList<qint64> taken;
    QStringList errors;
    QList<QThread *> threads;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        threads << QThread::create([&, name] {
            // Each thread opens a queue of its own, because a Qt database connection belongs to
            // the thread that created it.
            ZOR_DispenseQueue queue;
            if (!queue.openShop(tmp.filePath(name), station(name))) {
                QMutexLocker lock(&mutex);
                errors << queue.lastError();
                return;
            }
            // Positions count from 1, so 0 ends the loop, whether the queue is empty or the take
            // failed.
            while (const int position = queue.takeNext()) {
                // The number is read before dispensed(1), which takes the finished entry off the
                // list and leaves its position to another one.
                const qint64 number = queue.entry(position).number;
                queue.dispensed(1);
                // Locked only after the queue calls, so that the stations really compete in the
                // database and do not take turns on the mutex.
                QMutexLocker lock(&mutex);
                taken << number;
                // A finished entry leaves no current position. One that is still current, with an
                // error set, means its can was not recorded.
                if (!queue.lastError().isEmpty() && queue.currentPosition() != 0)
                    errors << queue.lastError();
            }
        });
        threads.last()->start();
    }
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(int(taken.size()), Entries) << "an entry taken twice, or one left";
    // Needed beside the plain count: one entry taken twice and another left over still makes 60
    // taken, but only 59 different numbers.
    EXPECT_EQ(int(QSet<qint64>(taken.begin(), taken.end()).size()), Entries);

    // A third station reads the queue afresh, so this sees what the database holds and not what a
    // thread's list showed.
    ZOR_DispenseQueue after;
    ASSERT_TRUE(after.openShop(tmp.filePath(QStringLiteral("c")), station(QStringLiteral("c"))));
    EXPECT_EQ(after.count(), 0);
}

TEST_F(ShopQueueTest, AStationThatDiesLetsGoOfItsEntry)
{
    ZOR_DispenseQueue a, b;
    ASSERT_TRUE(a.openShop(tmp.filePath(QStringLiteral("a")), station(QStringLiteral("a"))));
    ASSERT_TRUE(b.openShop(tmp.filePath(QStringLiteral("b")), station(QStringLiteral("b"))));
    fill(a, 1);
    ASSERT_TRUE(b.reload());
    ASSERT_EQ(b.count(), 1);

    ASSERT_TRUE(a.take(1)) << a.lastError().toStdString();
    EXPECT_FALSE(b.take(1));
    EXPECT_EQ(b.lastError(), QStringLiteral("Another station is dispensing this queue entry."));
    EXPECT_EQ(b.takeNext(), 0);
    ASSERT_TRUE(b.reload());
    EXPECT_TRUE(b.entry(1).takenElsewhere);
    EXPECT_FALSE(b.remove(1)) << "an entry is not removed from under the station dispensing it";

    // The station's connection ends as it would when the station is killed.
    killHolders();

    // Only the holder's connection has ended, not the server, so the entry is free at once,
    // without the grace that follows a restart.
    ASSERT_TRUE(b.reload());
    EXPECT_FALSE(b.entry(1).takenElsewhere);
    // b takes the entry before a makes its next call; otherwise a could reconnect and take its
    // hold back first.
    ASSERT_TRUE(b.take(1)) << b.lastError().toStdString();
    // The dead station, back, finds the entry in other hands rather than dispensing it again.
    a.reload();
    EXPECT_FALSE(a.take(1));
    b.dispensed(1);
    ASSERT_TRUE(a.reload());
    EXPECT_EQ(a.count(), 0);
}

TEST_F(ShopQueueTest, TheListShowsAnEntryAnotherStationHoldsGreyed)
{
    ZOR_DispenseQueue a, b;
    ASSERT_TRUE(a.openShop(tmp.filePath(QStringLiteral("a")), station(QStringLiteral("a"))));
    ASSERT_TRUE(b.openShop(tmp.filePath(QStringLiteral("b")), station(QStringLiteral("b"))));
    fill(a, 2);
    ASSERT_TRUE(a.take(1)) << a.lastError().toStdString();
    ASSERT_TRUE(b.reload());
    // Declared after b, so the view is destroyed before the queue whose pointer it was given.
    ZOR_QueueView view;
    view.setQueue(&b);
    QTableWidget *t = view.table();
    ASSERT_EQ(t->rowCount(), 2);
    // A free row shows the header text of column 0 in its first cell, so the header gives the
    // expected text.
    const QString dose = t->horizontalHeaderItem(0)->text();
    // Row 1 is the free entry. An invalid foreground means the cell sets no colour of its own and
    // is drawn in the table's normal one.
    const QVariant plain = t->item(1, 2)->data(Qt::ForegroundRole);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("Taken by another station"));
    EXPECT_EQ(t->item(1, 0)->text(), dose);
    EXPECT_FALSE(plain.isValid());
    for (int c = 0; c < t->columnCount(); ++c)
        EXPECT_EQ(t->item(0, c)->data(Qt::ForegroundRole).value<QColor>(),
                  view.palette().color(QPalette::Disabled, QPalette::Text))
            << "column " << c;

    // Let go of, it shows as any other entry on the next refresh.
    a.release();
    ASSERT_TRUE(b.reload());
    view.refresh();
    // The cells are fetched again after the refresh instead of being kept from before, since a
    // refresh may replace the items.
    EXPECT_EQ(t->item(0, 0)->text(), dose);
    EXPECT_FALSE(t->item(0, 2)->data(Qt::ForegroundRole).isValid());
}

// Two shops on one server: an entry one shop's station holds is not "taken" in the other
// shop, whose entries are numbered the same.
TEST_F(ShopQueueTest, AnotherShopOnTheSameServerDoesNotHoldThisShopsEntries)
{
    QString error;
    const QString otherShop = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(otherShop.isEmpty()) << error.toStdString();
    ZOR_DispenseQueue here, there;
    ASSERT_TRUE(here.openShop(tmp.filePath(QStringLiteral("here")), station(QStringLiteral("here"))));
    // Built by hand because station() would give the settings of the first shop's database.
    ShopDbSettings elsewhere = ShopDbSettings::fromConnectionLine(otherShop);
    elsewhere.station = QStringLiteral("there");
    ASSERT_TRUE(there.openShop(tmp.filePath(QStringLiteral("there")), elsewhere));
    fill(here, 1);
    fill(there, 1);
    ASSERT_TRUE(there.take(1)) << there.lastError().toStdString();
    ASSERT_TRUE(here.reload());
    // Both first entries have the same number, so a search of the server's locks by number alone
    // would find this one held.
    EXPECT_FALSE(here.entry(1).takenElsewhere);
    EXPECT_TRUE(here.take(1)) << here.lastError().toStdString();
}

TEST_F(ShopQueueTest, WithTheServerAwayTakingSaysWhy)
{
    ShopDbSettings away = station(QStringLiteral("a"));
    // PostgreSQL's client takes a host that starts with a slash as the folder of a Unix socket.
    // This folder has none, so connecting fails at once, and the path turns up in the reason
    // checked below.
    away.host = tmp.path();
    ZOR_DispenseQueue queue;
    EXPECT_FALSE(queue.openShop(tmp.filePath(QStringLiteral("a")), away));
    // A failed openShop must not make the queue look merely empty: the take returns 0, but with
    // the reason instead of a message that no entry is free.
    EXPECT_EQ(queue.takeNext(), 0);
    EXPECT_TRUE(queue.lastError().startsWith(
        QStringLiteral("The dispense queue is kept in the shop database, which does not answer: ")))
        << queue.lastError().toStdString();
    EXPECT_TRUE(queue.lastError().contains(tmp.path())) << "the server's own reason is told";
}

// A restart of the server drops every session lock while the station holding an entry may
// still be dosing it: the others keep off it until that station is back, or dead, or late.
TEST_F(ShopQueueTest, AnEntryHeldThroughAServerRestartStaysItsStations)
{
    // A server of its own, because stopping the shared one would disturb whatever else uses it.
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    line = server.connectionLine();
    ZOR_DispenseQueue a, b;
    ASSERT_TRUE(a.openShop(tmp.filePath(QStringLiteral("a")), station(QStringLiteral("a"))));
    ASSERT_TRUE(b.openShop(tmp.filePath(QStringLiteral("b")), station(QStringLiteral("b"))));
    fill(a, 2);
    ASSERT_EQ(a.takeNext(), 1) << a.lastError().toStdString();
    // Entries are compared by number from here on, since a position is only a place in one
    // station's current list.
    const qint64 held = a.entry(1).number;
    const qint64 other = a.entry(2).number;

    // From here until its reload further down a makes no call, like a station busy dosing, so b
    // must respect a hold that no lock backs any more.
    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    // The connection the restart dropped is opened again on the first use, which succeeds.
    ASSERT_TRUE(b.reload()) << b.lastError().toStdString();
    EXPECT_TRUE(b.entry(1).takenElsewhere);
    const int next = b.takeNext();
    ASSERT_NE(next, 0) << b.lastError().toStdString();
    EXPECT_EQ(b.entry(next).number, other) << "the entry dosed through the restart is taken twice";
    EXPECT_FALSE(b.take(1));
    EXPECT_EQ(b.lastError(), QStringLiteral("Another station is dispensing this queue entry."));

    // The holder's next call takes its lock again: its death now frees the entry at once.
    ASSERT_TRUE(a.reload()) << a.lastError().toStdString();
    EXPECT_FALSE(a.takeLostHold());
    EXPECT_EQ(a.entry(a.currentPosition()).number, held);
    // b lets go first, so that a is the only holder and killHolders leaves b's connection alone.
    b.release();
    killHolders();
    ASSERT_TRUE(b.reload());
    ASSERT_TRUE(b.take(1)) << b.lastError().toStdString();
    // The result is not checked; what counts is that this call makes a notice that b has its
    // entry.
    a.reload();
    EXPECT_TRUE(a.takeLostHold());
    EXPECT_TRUE(a.lastError().contains(QStringLiteral("another station took the queue entry")))
        << a.lastError().toStdString();
    EXPECT_EQ(a.currentPosition(), 0);
    // a has no current entry now, so this must change nothing. Counted on the one-can entry, it
    // would finish it and leave b with 1 entry instead of 2.
    a.dispensed(1);
    ASSERT_TRUE(b.reload());
    EXPECT_EQ(b.count(), 2) << "the cans of an entry lost to another station are not counted";

    // A holder that does not come back within the grace loses the entry after it.
    b.release();
    ASSERT_TRUE(a.take(1)) << a.lastError().toStdString();
    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    // Set on b, the station that has to decide whether a's hold still counts. With a grace of 0 it
    // is over at once, so the test need not wait.
    b.setRestartGrace(0);
    ASSERT_TRUE(b.reload()) << b.lastError().toStdString();
    EXPECT_FALSE(b.entry(1).takenElsewhere);
    EXPECT_TRUE(b.take(1)) << b.lastError().toStdString();
    a.reload();
    EXPECT_TRUE(a.takeLostHold());
}

// A server that stops answering (not refusing): a take answers within the bound with the
// reason, and once the server is heard again the entry is taken once, by the station that asks.
TEST_F(ShopQueueTest, AStoppedServerHoldsNoTakeAndTheEntryIsTakenOnceAfterIt)
{
    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    line = server.connectionLine();
    ZOR_DispenseQueue a;
    ASSERT_TRUE(a.openShop(tmp.filePath(QStringLiteral("a")), station(QStringLiteral("a"))));
    fill(a, 1);

    // A frozen server keeps its connections open and refuses nothing, so only a time limit on the
    // station's side can end the take.
    ASSERT_TRUE(server.freeze());
    EXPECT_EQ(a.takeNext(), 0);
    EXPECT_TRUE(a.lastError().contains(QStringLiteral("does not answer"))) << a.lastError().toStdString();
    EXPECT_TRUE(ShopStatus::stalled());
    EXPECT_EQ(a.takeNext(), 0) << "still stopped";

    ASSERT_TRUE(server.thaw());
    // The stall is kept in ShopStatus, not in the queue, so it is cleared there before a asks
    // again.
    ShopStatus::clearStall();
    // Also shows that the takes given up while the server was frozen left no hold behind that
    // would block this one.
    ASSERT_EQ(a.takeNext(), 1) << a.lastError().toStdString();
    a.dispensed(1);
    ZOR_DispenseQueue b;
    ASSERT_TRUE(b.openShop(tmp.filePath(QStringLiteral("b")), station(QStringLiteral("b"))));
    EXPECT_EQ(b.count(), 0);
    // ShopStatus outlives this test, so the server is reported as reached instead of leaving the
    // outage to the tests that follow.
    ShopStatus::instance().reportReached();
}
