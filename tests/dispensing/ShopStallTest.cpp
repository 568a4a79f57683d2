// A shop server that stops answering without refusing (a machine that hangs, a lock held
// elsewhere, a network that drops packets): every dose still ends, its record waits on the
// station, and everything reaches the server once when it answers again.

#include "DispenseFixture.h"
#include "StallingProxy.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/DispenseRecovery.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopStatus.h"
#include "station/ShopReconnect.h"
#include "support/TestShopServer.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{

// Each test makes one dose while the server answers, disturbs the server, doses again, and then
// lets ShopReconnect deliver what waited. The pending and journal folders show where a record is
// meanwhile, and expectStoredOnce reads the server at the end.
class ShopStallTest : public DispenseFixture
{
protected:
    // TearDown runs even when this returns early, so it must not count on the private server
    // having started.
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        DispenseFixture::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The process-wide word on the server goes with the test's server.
        ShopStatus::clearStall();
        ShopStatus::instance().reportReached();
        DispenseFixture::TearDown();
    }

    // Has to be called before the first dose. The line decides the route: given a proxy's port,
    // the doses pass through the proxy.
    void useShop(const QString &line)
    {
        const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
        app.config->ShopDatabaseEnabled = true;
        app.config->ShopDatabaseHost = shop.host;
        app.config->ShopDatabasePort = shop.port;
        app.config->ShopDatabaseUser = shop.user;
        app.config->ShopDatabaseDbName = shop.dbName;
        app.config->ShopDatabaseStation = QStringLiteral("north");
    }

    QString reportFolder() const { return app.paths.reportFolder(); }

    // One dose on the operator's road; its job number.
    QString dose()
    {
        // DispenseFormula writes the job number into the formula it is given, so it is read back
        // from the same object afterwards.
        Formula formula = firstFormula(1);
        int cans = 0;
        EXPECT_TRUE(DispenseFormula(app, formula, true, cans, false)) << "the dose itself always ends";
        return formula.jobNumber();
    }

    // Counts the records waiting for the server, one JSON file each; a folder not made yet counts
    // as 0.
    int pending() const
    {
        return int(QDir(reportFolder() + QStringLiteral("Pending")).entryList({QStringLiteral("*.json")}, QDir::Files).size());
    }
    int journals() const
    {
        return int(QDir(DispenseJournal::folderFor(reportFolder())).entryList({QStringLiteral("*.ini")}, QDir::Files).size());
    }

    // Every job number stored on the server exactly once, and nothing else.
    void expectStoredOnce(const QStringList &jobs)
    {
        // A store with its own folder and a direct line to the server, so neither the station's
        // waiting files nor a proxy can affect the count.
        ReportStore store;
        ASSERT_TRUE(store.openShop(tmp.path() + QStringLiteral("/check/"), ShopDbSettings::fromConnectionLine(server.connectionLine())))
            << store.lastError().toStdString();
        // Both checks are needed: if job A were stored twice and job B not at all, the total of 2
        // would still match, and only the count per job would fail.
        EXPECT_EQ(store.queryByDates(0, 1000000, QString()).size(), jobs.size());
        for (const QString &job : jobs)
            EXPECT_EQ(store.queryByJobNumber(job).size(), 1) << job.toStdString();
    }

    // The station's next probe, as its timer makes it.
    void serverBack(ShopReconnect &reconnect)
    {
        // checkNow works on the calling thread: when it returns true, the waiting records have
        // already been delivered, so the folder can be counted at once.
        ASSERT_TRUE(reconnect.checkNow());
        EXPECT_FALSE(ShopStatus::stalled());
        EXPECT_EQ(pending(), 0);
    }

    // Declared before the server, so it is constructed first and destroyed last.
    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
};

// Another session of the server, holding what the test tells it to.
struct OtherSession {
    // Opens a transaction and leaves it open: locks taken through run last until it is rolled
    // back. The connection name is fixed, so only one such session can exist at a time.
    explicit OtherSession(const QString &line)
    {
        const ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name());
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setDatabaseName(s.dbName);
        ok = db.open() && db.transaction();
    }
    // A failed assertion can leave the test before release, so the rollback is made here if still
    // due. The inner scope drops the handle before the connection is removed.
    ~OtherSession()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            if (!released)
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool run(const QString &statement) { return QSqlQuery(QSqlDatabase::database(name(), false)).exec(statement); }
    void release()
    {
        QSqlDatabase::database(name(), false).rollback();
        released = true;
    }
    static QString name() { return QStringLiteral("shop_stall_other_session"); }
    bool ok = false;
    bool released = false;
};

} // namespace

TEST_F(ShopStallTest, AStoppedServerHoldsNoDoseAndEveryDoseArrivesOnceAfterIt)
{
    useShop(server.connectionLine());
    ShopReconnect reconnect(app);
    // This dose reaches the server directly, which is why only two of the three jobs are pending
    // later.
    QStringList jobs{dose()};
    EXPECT_EQ(pending(), 0);

    ASSERT_TRUE(server.freeze());
    jobs << dose() << dose();
    EXPECT_TRUE(ShopStatus::stalled());
    EXPECT_TRUE(jobs.last().contains(QStringLiteral("-L-"))) << "a number of the station's own: " << jobs.last().toStdString();
    EXPECT_EQ(pending(), 2) << "each record waits on the station";
    EXPECT_EQ(journals(), 0) << "a record that waits as its pending copy needs its journal no more";
    // A restart during the absence re-files nothing.
    EXPECT_FALSE(RecoverInterruptedDispense(app));
    EXPECT_EQ(pending(), 2);

    // A failed probe must leave the two waiting records where they are for the next one.
    EXPECT_FALSE(reconnect.checkNow()) << "still stopped";
    ASSERT_TRUE(server.thaw());
    // The timer's probe, off this thread; the delivery comes back to it.
    QSignalSpy delivered(&reconnect, &ShopReconnect::delivered);
    // The spy is connected before the probe starts so the signal cannot be missed, and its wait
    // runs the event loop that brings the result back to this thread.
    reconnect.probeInBackground();
    ASSERT_TRUE(delivered.wait(20000));
    EXPECT_EQ(delivered.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(ShopStatus::stalled());
    EXPECT_EQ(pending(), 0);
    expectStoredOnce(jobs);
    EXPECT_TRUE(logText().contains(QStringLiteral("2 dispense(s) that waited are stored"))) << logText().right(600).toStdString();
}

TEST_F(ShopStallTest, ALockHeldElsewhereHoldsNeitherTheJobNumberNorTheRecord)
{
    useShop(server.connectionLine());
    ShopReconnect reconnect(app);
    QStringList jobs{dose()};
    struct Case {
        const char *name;
        const char *lock;
        bool localNumber;
    };
    // With the number row locked, the dose takes a number of the station's own, marked "-L-". With
    // the dispense table locked, the number still comes from the shop and only storing the record
    // is blocked. FOR UPDATE locks only rows it finds, so a row must exist by then.
    const Case cases[] = {
        {"the job-number row", "SELECT * FROM job_numbers FOR UPDATE", true},
        {"the dispense table", "LOCK TABLE dispenses IN ACCESS EXCLUSIVE MODE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtherSession other(server.connectionLine());
        ASSERT_TRUE(other.ok);
        ASSERT_TRUE(other.run(QString::fromLatin1(c.lock)));
        jobs << dose();
        EXPECT_EQ(jobs.last().contains(QStringLiteral("-L-")), c.localNumber) << jobs.last().toStdString();
        EXPECT_FALSE(ShopStatus::stalled()) << "a server that refuses is not a stopped one";
        EXPECT_EQ(journals(), 0);
        // The lock has to go before the probe, or the delivery would run into it again.
        other.release();
        ASSERT_TRUE(reconnect.checkNow());
        EXPECT_EQ(pending(), 0);
    }
    expectStoredOnce(jobs);
}

TEST_F(ShopStallTest, AConnectionThatDropsEveryPacketHoldsNoDose)
{
    StallingProxy proxy(server.port());
    ASSERT_GT(proxy.port(), 0);
    QString line = server.tcpLine();
    // Only the port changes, so the station talks to the proxy while expectStoredOnce still reads
    // the server directly.
    line.replace(QStringLiteral("port=%1").arg(server.port()), QStringLiteral("port=%1").arg(proxy.port()));
    useShop(line);
    ShopReconnect reconnect(app);
    QStringList jobs{dose()};

    // The first dose went through while the proxy was passing data, so the stall strikes a shop
    // already in use and not a first contact.
    proxy.stall();
    jobs << dose();
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(journals(), 0);

    proxy.resume();
    serverBack(reconnect);
    // A dose after the recovery shows that the station stores directly again, which makes three
    // jobs to find on the server.
    jobs << dose();
    EXPECT_EQ(pending(), 0) << "the connection cut by the watchdog is opened anew";
    expectStoredOnce(jobs);
}
