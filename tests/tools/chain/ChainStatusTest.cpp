#include "ChainFixture.h"

namespace ChainTest
{
namespace {

QStringList removeShop(int index)
{
    return {QStringLiteral("chain"), QStringLiteral("remove-shop"), QStringLiteral("--service"),
            ChainServers::shopService(index), QStringLiteral("--name"), QStringLiteral("Shop %1").arg(index + 1)};
}

// A shop away for longer than head office keeps WAL for it: its slot is lost, status says
// so with the commands that re-seed it, and after them the shop is whole again with no dose
// twice at head office.
TEST_F(Chain, StatusTellsOfALostSlotAndHowToReseedTheShop)
{
    const QStringList status = {QStringLiteral("chain"), QStringLiteral("status")};
    Sql office(m_servers.headOffice());
    ASSERT_TRUE(ChainServers::waitFor([&] { return tool(status).code == 0; }));
    const ToolRun fine = tool(status);
    EXPECT_TRUE(fine.out.contains(QStringLiteral("shop \"Shop 1\" (service shop1)"))) << fine.out.toStdString();
    EXPECT_TRUE(fine.out.contains(QStringLiteral("prices and colours to the shop: connected"))) << fine.out.toStdString();
    EXPECT_TRUE(fine.out.contains(QStringLiteral("history from the shop: connected"))) << fine.out.toStdString();
    // The test makes in a moment more WAL than the limit, faster than even a connected
    // shop's slot moves on: the other shop leaves first.
    ASSERT_EQ(tool(removeShop(1)).code, 0);

    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 10, QStringLiteral("before"));
    const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 1'");
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) == 10; }));
    ASSERT_TRUE(m_servers.shop(0).halt());
    const ToolRun away = tool(status);
    EXPECT_EQ(away.code, 9) << away.out.toStdString();
    EXPECT_TRUE(away.out.contains(QStringLiteral("its server does not answer from here"))) << away.out.toStdString();

    // More than max_slot_wal_keep_size (64MB) of WAL while the shop is away.
    for (int segment = 0; segment < 6; ++segment)
        ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 1, %1, 1, 1, 1);"
                                               " SELECT pg_switch_wal()")
                                    .arg(segment)));
    ASSERT_TRUE(office.exec(QStringLiteral("CHECKPOINT")));
    ASSERT_TRUE(ChainServers::waitFor([&] {
        return office.value(QStringLiteral("SELECT wal_status FROM pg_replication_slots WHERE slot_name = 'mixora_chain_shop_1'"))
                   .toString()
            == QLatin1String("lost");
    }));
    const ToolRun lost = tool(status);
    EXPECT_EQ(lost.code, 8) << lost.out.toStdString();
    EXPECT_TRUE(lost.out.contains(QStringLiteral("fell behind past recovery"))) << lost.out.toStdString();
    EXPECT_TRUE(lost.out.contains(QStringLiteral("mixora-shopdb --head-office-service head-office chain remove-shop "
                                                 "--service shop1 --name \"Shop 1\"")))
        << lost.out.toStdString();
    EXPECT_TRUE(lost.out.contains(QStringLiteral("mixora-shopdb --head-office-service head-office chain add-shop "
                                                 "--service shop1 --name \"Shop 1\"")))
        << lost.out.toStdString();

    ASSERT_TRUE(m_servers.shop(0).resume());
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 10, QStringLiteral("after"));
    const ToolRun removed = tool(removeShop(0));
    ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
    addShop(0);
    Sql shop(m_servers.shop(0));
    EXPECT_TRUE(ChainServers::waitFor([&] { return shop.count(QStringLiteral("SELECT count(*) FROM chain.prices")) == 6; }));
    EXPECT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) == 20; })) << office.count(arrived);
    EXPECT_TRUE(ChainServers::waitFor([&] { return tool(status).code == 0; }));
    EXPECT_EQ(office.count(arrived), 20);
}

// remove-shop takes head office's side at once when the shop is away, and the shop's own
// side once it answers again.
TEST_F(Chain, RemoveShopWhileTheShopIsAwayThenWhenItIsBack)
{
    Sql office(m_servers.headOffice());
    ASSERT_TRUE(m_servers.shop(1).halt());
    const ToolRun first = tool(removeShop(1));
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("does not answer"))) << first.out.toStdString();
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_subscription WHERE subname = 'mixora_history_shop_2'")), 0);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_replication_slots WHERE slot_name = 'mixora_chain_shop_2'")), 0);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.shops")), 1);

    ASSERT_TRUE(m_servers.shop(1).resume());
    const ToolRun second = tool(removeShop(1));
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    Sql shop(m_servers.shop(1));
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM pg_subscription")), 0);
    EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM pg_replication_slots")), 0);

    const ToolRun third = tool(removeShop(1));
    EXPECT_EQ(third.code, 5);
    EXPECT_TRUE(third.err.contains(QStringLiteral("the shop \"Shop 2\" is not in the chain"))) << third.err.toStdString();
    // The other shop goes on.
    const ToolRun status = tool({QStringLiteral("chain"), QStringLiteral("status")});
    EXPECT_FALSE(status.out.contains(QStringLiteral("Shop 2"))) << status.out.toStdString();
    EXPECT_TRUE(status.out.contains(QStringLiteral("Shop 1"))) << status.out.toStdString();
}

} // namespace
} // namespace ChainTest
