/*
 * Puts the chain under load and stops its servers to see that each dose still reaches head office
 * exactly once. Doses are written into a shop's own database, through ReportStore or the fixture's
 * dose(), and turn up in head office's chain.history by replication, so the tests poll with
 * waitFor before they compare. In the last two tests the order of halt, write and resume makes the
 * fault: what is written in between has to be caught up afterwards.
 */
#include "ChainFixture.h"

#include "outside/report_store/ReportStore.h"

#include <QTemporaryDir>

namespace ChainTest
{
namespace {

// Joins the uids in sorted order, so two servers' histories compare equal whatever order the rows
// arrived in. The text in where follows FROM directly: it starts with a table name and may go on
// with a condition. No rows give an empty string, and two empty histories would compare equal, so
// the callers check the counts too.
QString historyOf(Sql &sql, const QString &where)
{
    return sql.value(QStringLiteral("SELECT string_agg(uid, ',' ORDER BY uid) FROM ") + where).toString();
}

// Each shop's stations store their doses through the report store, as on the counter.
TEST_F(Chain, EachShopsThousandDispensesReachHeadOfficeOnceWithShopAndStation)
{
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir folder;
        ShopDbSettings settings = ShopDbSettings::fromConnectionLine(m_servers.shop(i).connectionLine());
        settings.station = QStringLiteral("Counter %1").arg(i + 1);
        ReportStore store;
        ASSERT_TRUE(store.openShop(folder.filePath(QStringLiteral("Report")), settings)) << store.lastError().toStdString();
        for (int n = 0; n < 1000; ++n) {
            ReportHeader header;
            // Integer division spreads the 1000 doses over ten days, 46000 to 46009, with 100 on
            // each.
            header.date = 46000 + n / 100;
            header.time = 0.5;
            header.station = settings.station;
            ReportCan can;
            can.number = 1;
            for (int line = 1; line <= 2; ++line) {
                ReportLine l;
                l.can = 1;
                l.line = line;
                l.colorantId = line;
                l.requiredCc = l.dispensedCc = 1.5;
                can.lines << l;
            }
            header.cans << can;
            ASSERT_TRUE(store.save(header)) << store.lastError().toStdString();
        }
        store.close();
    }
    Sql office(m_servers.headOffice());
    // Waits for "at least" and not for "equal": a dose received twice ends the wait and then fails
    // the exact count below, instead of running into the time limit.
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history")) >= 2000; },
                                      60000));
    ASSERT_TRUE(ChainServers::waitFor(
        [&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")) >= 4000; }, 30000));
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history")), 2000);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")), 4000);
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = ? AND station = ?"),
                               {shopName(i), QStringLiteral("Counter %1").arg(i + 1)}),
                  1000);
        // A right total could still hide one dose lost and another doubled; the uids show it.
        EXPECT_EQ(historyOf(office, QStringLiteral("chain.history WHERE shop = '%1'").arg(shopName(i))),
                  historyOf(shop, QStringLiteral("dispenses")));
    }
}

// The first five doses prove that replication runs before head office stops. Then 5 + 150 + 150
// makes 305 doses, and two lines each make 610.
TEST_F(Chain, ShopsDosingWhileHeadOfficeIsDownAreAllReceivedOnceWhenItIsBack)
{
    Sql office(m_servers.headOffice());
    const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history");
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 5, QStringLiteral("before"));
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) == 5; }));
    // The connection would not outlive the server's stop, so it is closed here and a new Sql is
    // made after the resume.
    office.db().close();

    ASSERT_TRUE(m_servers.headOffice().halt());
    // dose() numbers its uids from 0 in each call; the tag "away" keeps these apart from the
    // "before" ones of the same station.
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 150, QStringLiteral("away"));
    dose(m_servers.shop(1), QStringLiteral("Counter 9"), 150, QStringLiteral("away"));
    ASSERT_TRUE(m_servers.headOffice().resume());

    Sql back(m_servers.headOffice());
    ASSERT_TRUE(ChainServers::waitFor([&] { return back.count(arrived) >= 305; }, 30000)) << back.count(arrived);
    ASSERT_TRUE(ChainServers::waitFor(
        [&] { return back.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")) >= 610; }));
    EXPECT_EQ(back.count(arrived), 305);
    EXPECT_EQ(back.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")), 610);
    EXPECT_EQ(back.count(QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 2' AND station = 'Counter 9'")),
              150);
    // And head office's own publishing goes on.
    ASSERT_TRUE(back.exec(QStringLiteral("INSERT INTO chain.price_settings VALUES ('Demo', 'Vat', '22')")));
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        EXPECT_TRUE(ChainServers::waitFor(
            [&] { return shop.value(QStringLiteral("SELECT value FROM chain.price_settings")).toString() == QLatin1String("22"); },
            30000))
            << "shop " << i;
    }
}

TEST_F(Chain, AShopStoppedWhileHeadOfficePublishesCatchesUpBothWays)
{
    Sql office(m_servers.headOffice());
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 20, QStringLiteral("before"));
    // Stopped the moment it dosed: what it had not sent yet waits in its WAL.
    ASSERT_TRUE(m_servers.shop(0).halt());
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 2, 7, 3.25, 3.5, 1)")));
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.colours (folder, id, key1, data) VALUES ('Demo', 1, 'RED 1', '{}')")));
    {
        // Once the other shop has the colour, head office has surely published it while shop 0 was
        // down, so shop 0 can get it only by catching up.
        Sql other(m_servers.shop(1));
        EXPECT_TRUE(ChainServers::waitFor(
            [&] { return other.count(QStringLiteral("SELECT count(*) FROM chain.colours WHERE key1 = 'RED 1'")) == 1; }));
    }
    // The row was inserted with 3.25, so seeing 3.75 in the shop means that both the insert and
    // this update were replayed.
    ASSERT_TRUE(office.exec(QStringLiteral("UPDATE chain.prices SET price1 = 3.75 WHERE item_id = 7")));
    ASSERT_TRUE(m_servers.shop(0).resume());

    Sql shop(m_servers.shop(0));
    EXPECT_TRUE(ChainServers::waitFor(
        [&] { return shop.value(QStringLiteral("SELECT price1 FROM chain.prices WHERE item_id = 7")).toDouble() == 3.75; },
        30000));
    // Needs no wait of its own: the colour was committed before the price update, and a
    // subscription applies commits in their order.
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM chain.colours WHERE key1 = 'RED 1'")), 1);
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 20, QStringLiteral("after"));
    const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 1'");
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) >= 40; }, 30000)) << office.count(arrived);
    EXPECT_EQ(office.count(arrived), 40);
    // Head office's history needs no condition here, as only shop 0 doses in this test.
    EXPECT_EQ(historyOf(office, QStringLiteral("chain.history")), historyOf(shop, QStringLiteral("dispenses")));
}

} // namespace
} // namespace ChainTest
