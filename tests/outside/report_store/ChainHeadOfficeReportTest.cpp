// The report store on head office's server of a chain: the shops' history as their
// subscriptions deliver it into chain.history and chain.history_lines, listed and counted for
// the whole chain or one shop and station.

#include "support/TestChainHistory.h"
#include "support/TestShopServer.h"

#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDatabase.h"
#include "reports/DispenseStatistics.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate HeadOfficeEpoch(1899, 12, 30);

class HeadOfficeReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        QString error;
        const QString line = TestShopServer::freshDatabase(&error);
        ASSERT_FALSE(line.isEmpty()) << error.toStdString();
        m_settings = ShopDbSettings::fromConnectionLine(line);
        m_settings.station = QStringLiteral("office");
        // The shops' dispenses are made by a shop's store on this server, then moved into the
        // chain's tables as each shop's publication delivers them.
        ReportStore shop;
        ASSERT_TRUE(shop.openShop(m_dir.path(), m_settings)) << shop.lastError().toStdString();
        ASSERT_TRUE(TestChainHistory::createChainTables(m_settings));
        struct Made {
            const char *shop;
            const char *station;
            int count;
            int cans;
        };
        for (const Made &m : {Made{"Verona", "till-1", 3, 1}, Made{"Verona", "till-2", 2, 2}, Made{"Milano", "till-1", 4, 1}}) {
            for (int i = 0; i < m.count; ++i) {
                ReportHeader h = dispense(QDate(2026, 11, 2 + i), m.cans);
                h.station = QString::fromLatin1(m.station);
                ASSERT_TRUE(shop.save(h)) << shop.lastError().toStdString();
            }
            ASSERT_TRUE(TestChainHistory::moveToChain(m_settings, QString::fromLatin1(m.shop)));
        }
    }

    static ReportHeader dispense(const QDate &day, int cans)
    {
        ReportHeader h;
        h.formula.editInCan().addLine({3, QString(), 500.0, 500.0});
        h.formula.setNumberOfCans(cans);
        h.date = qint32(HeadOfficeEpoch.daysTo(day));
        for (int c = 1; c <= cans; ++c) {
            ReportLine line;
            line.can = c;
            line.line = 1;
            line.colorantId = 3;
            line.dispensedCc = 500.0;
            h.cans << ReportCan{c, {line}};
        }
        return h;
    }

    ReportStore::ListFilter november(const QString &station = QString()) const
    {
        ReportStore::ListFilter f;
        f.firstDay = qint32(HeadOfficeEpoch.daysTo(QDate(2026, 11, 1)));
        f.lastDay = qint32(HeadOfficeEpoch.daysTo(QDate(2026, 11, 30)));
        f.station = station;
        return f;
    }

    QTemporaryDir m_dir;
    ShopDbSettings m_settings;
};

} // namespace

// The whole chain, one shop, one station of a shop, a station name of every shop: the list,
// its count, its line records and the statistics agree on each.
TEST_F(HeadOfficeReport, ListsAndCountsTheWholeChainOrOneShopAndStation)
{
    ReportStore store;
    ASSERT_TRUE(store.openShop(m_dir.path(), m_settings)) << store.lastError().toStdString();
    ASSERT_TRUE(store.isHeadOffice());
    EXPECT_EQ(store.chainShops(), (QStringList{QStringLiteral("Milano"), QStringLiteral("Verona")}));
    EXPECT_EQ(store.chainStations(QStringLiteral("Verona")), (QStringList{QStringLiteral("till-1"), QStringLiteral("till-2")}));
    EXPECT_EQ(store.chainStations(QStringLiteral("Milano")), QStringList{QStringLiteral("till-1")});
    EXPECT_EQ(store.stations(), (QStringList{QStringLiteral("till-1"), QStringLiteral("till-2")}));

    struct Case {
        const char *shop;
        const char *scopeStation; // the statistics' filter
        const char *listStation;  // the report list's own station filter
        int dispenses;
        int cans;
    };
    const Case cases[] = {
        {"", "", "", 9, 11},
        {"Verona", "", "", 5, 7},
        {"Verona", "till-2", "", 2, 4},
        {"Verona", "", "till-1", 3, 3},
        {"", "", "till-1", 7, 7},
        {"Milano", "till-2", "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shop << "/" << c.scopeStation << "/" << c.listStation);
        ASSERT_TRUE(store.setChainScope(QString::fromLatin1(c.shop), QString::fromLatin1(c.scopeStation)));
        const ReportStore::ListFilter filter = november(QString::fromLatin1(c.listStation));
        EXPECT_EQ(store.countListed(filter), c.dispenses);
        EXPECT_EQ(store.countListedLines(filter), c.cans);
        const QList<ReportRecord> page = store.listPage(filter, nullptr, -1);
        ASSERT_EQ(page.size(), c.dispenses);
        for (const ReportRecord &r : page) {
            if (*c.listStation)
                EXPECT_EQ(r.station, QString::fromLatin1(c.listStation));
            if (*c.scopeStation)
                EXPECT_EQ(r.station, QString::fromLatin1(c.scopeStation));
        }
        if (*c.listStation)
            continue; // the statistics take no station of their own, only the scope
        const DispenseStatistics::Summary s = DispenseStatistics::compute(store, QDate(2026, 11, 1), QDate(2026, 11, 30),
                                                                          DispenseStatistics::Period::Month);
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.dispenses, c.dispenses);
        EXPECT_DOUBLE_EQ(s.litres, c.cans * 0.5);
    }
    // Another window's store keeps a scope of its own.
    ASSERT_TRUE(store.setChainScope(QStringLiteral("Milano"), QString()));
    {
        ReportStore other;
        ASSERT_TRUE(other.openShop(m_dir.path(), m_settings));
        EXPECT_EQ(other.countListed(november()), 9);
        ASSERT_TRUE(other.setChainScope(QStringLiteral("Verona"), QStringLiteral("till-2")));
        EXPECT_EQ(store.countListed(november()), 4);
    }
    EXPECT_EQ(store.countListed(november()), 4);
    ASSERT_TRUE(store.setChainScope(QString(), QString()));
    const QList<ReportRecord> all = store.listPage(november(), nullptr, -1);
    ASSERT_FALSE(all.isEmpty());
    bool ok = false;
    const QList<ReportCan> cans = store.cans(all.first().id, &ok);
    ASSERT_TRUE(ok) << store.lastError().toStdString();
    ASSERT_EQ(cans.size(), 1);
    EXPECT_EQ(cans.first().lines.value(0).dispensedCc, 500.0);

    // Head office records no dispense of its own: the chain's history is the shops'.
    ReportHeader mine = dispense(QDate(2026, 11, 20), 1);
    EXPECT_FALSE(store.save(mine));
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("head office")));
}

// A shop's server holds the chain's tables too, with its own name in chain.this_shop: its
// stations read the shop's own history as before.
TEST_F(HeadOfficeReport, AShopsServerIsNoHeadOffice)
{
    QSqlQuery q(ShopDatabase(m_settings).database());
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO chain.this_shop (name) VALUES ('Verona')")));
    ReportStore store;
    ASSERT_TRUE(store.openShop(m_dir.path(), m_settings)) << store.lastError().toStdString();
    EXPECT_FALSE(store.isHeadOffice());
    EXPECT_EQ(store.countListed(november()), 0);
    ReportHeader own = dispense(QDate(2026, 11, 20), 1);
    EXPECT_TRUE(store.save(own)) << store.lastError().toStdString();
    EXPECT_EQ(store.countListed(november()), 1);
}
