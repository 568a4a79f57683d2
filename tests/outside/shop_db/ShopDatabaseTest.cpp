/*
 * Tests connecting to the shop's PostgreSQL server: reading and writing the connection line, two
 * stations preparing the schema at once, and losing the server and finding it again. Apart from
 * the first, the tests need a test server and are skipped without one. Opening also updates the
 * process-wide ShopStatus, which the tests read to see whether the rest of the program would learn
 * of the change.
 */
#include "support/TestShopServer.h"

#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

TEST(ShopDbSettings, ConnectionLineRoundTrip)
{
    // Repeated blanks, the unknown key and the password are dropped, and the line is written in a
    // fixed order, with dbname before user whatever the order read.
    const ShopDbSettings s = ShopDbSettings::fromConnectionLine(
        QStringLiteral("host=/tmp/pg port=5433  user=mixora dbname=shop password=never unknown=x"));
    EXPECT_EQ(s.host, QStringLiteral("/tmp/pg"));
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.user, QStringLiteral("mixora"));
    EXPECT_EQ(s.dbName, QStringLiteral("shop"));
    EXPECT_EQ(s.connectionLine(), QStringLiteral("host=/tmp/pg port=5433 dbname=shop user=mixora"))
        << "a password is never carried";
    // With a service name the line holds nothing else, so no default host or port can override
    // what the service defines.
    ShopDbSettings service;
    service.service = QStringLiteral("shop");
    EXPECT_EQ(service.connectionLine(), QStringLiteral("service=shop"));
}

TEST(ShopDatabase, TwoStationsStartingAtOnceBothFindTheSchemaReady)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    // Atomic because both threads count into them.
    std::atomic<int> opened { 0 };
    std::atomic<int> versions { 0 };
    QList<QThread *> threads;
    for (int n = 0; n < 2; ++n) {
        // n is captured by value since the loop changes it while the thread may still be starting.
        // The database is created, opened and dropped inside the thread because a Qt SQL
        // connection may be used only in the thread that made it.
        threads << QThread::create([&, n] {
            ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
            s.station = QStringLiteral("station-%1").arg(n);
            ShopDatabase db(s);
            if (db.open())
                ++opened;
            if (db.storedVersion() == ShopDatabase::SchemaVersion)
                ++versions;
            db.drop();
        });
        threads.last()->start();
    }
    for (QThread *t : threads) {
        // The threads use local variables of this test by reference, so they must have ended
        // before it returns.
        t->wait();
        delete t;
    }
    EXPECT_EQ(opened.load(), 2);
    EXPECT_EQ(versions.load(), 2);
}

TEST(ShopDatabase, ServerAwaySaysWhyAndAReturnIsNoticed)
{
    SKIP_WITHOUT_TEST_SERVER();
    QTemporaryDir dir;
    ShopDbSettings away = ShopDbSettings::fromConnectionLine(TestShopServer::connectionLine());
    // An existing folder with no server socket in it; the error has to name it so that the user
    // can see where the connection was tried.
    away.host = dir.path();
    ShopDatabase missing(away);
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(QString(missing.lastError()).contains(dir.path())) << missing.lastError().toStdString();
    EXPECT_TRUE(ShopStatus::instance().away());
    QString answer;
    EXPECT_FALSE(ShopDatabase::testConnection(away, &answer));
    EXPECT_EQ(answer, missing.lastError());

    const ShopDbSettings there = ShopDbSettings::fromConnectionLine(TestShopServer::connectionLine());
    EXPECT_TRUE(ShopDatabase::testConnection(there, &answer));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("PostgreSQL"))) << answer.toStdString();
}

TEST(ShopDatabase, AServerRestartIsBridgedByTheNextOpen)
{
    SKIP_WITHOUT_TEST_SERVER();
    // A server of its own, so that halting it does not take the shared one away from other tests.
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ShopDatabase db(ShopDbSettings::fromConnectionLine(server.connectionLine()));
    ASSERT_TRUE(db.open()) << db.lastError().toStdString();
    ASSERT_TRUE(server.halt());
    EXPECT_FALSE(db.open());
    EXPECT_TRUE(ShopStatus::instance().away());
    ASSERT_TRUE(server.resume());
    // The same object is used throughout: open() must notice that its old connection is dead and
    // make a new one, instead of taking it for still open.
    EXPECT_TRUE(db.open()) << "the dropped connection is replaced: " << db.lastError().toStdString();
    EXPECT_FALSE(ShopStatus::instance().away());
    db.drop();
}
