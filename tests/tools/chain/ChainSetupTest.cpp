#include "ChainFixture.h"

namespace ChainTest
{
namespace {

TEST_F(Chain, PriceAtHeadOfficeAndDosesAtTheShopsCrossOnce)
{
    Sql office(m_servers.headOffice());
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 1, 42, 9.5, 10.5, 4)")));
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 3, QStringLiteral("a"));
    dose(m_servers.shop(1), QStringLiteral("Counter 1"), 2, QStringLiteral("b"));
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        EXPECT_TRUE(ChainServers::waitFor([&] {
            return shop.value(QStringLiteral("SELECT price1 FROM chain.prices WHERE item_id = 42")).toDouble() == 9.5;
        })) << "shop " << i;
    }
    EXPECT_TRUE(ChainServers::waitFor([&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history")) == 5; }));
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 1' AND station = 'Counter 1'")), 3);
    EXPECT_TRUE(ChainServers::waitFor(
        [&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")) == 10; }));
}

} // namespace
} // namespace ChainTest
