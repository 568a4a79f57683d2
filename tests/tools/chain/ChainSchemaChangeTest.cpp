#include "ChainFixture.h"

namespace ChainTest
{
namespace {

// A column added to a published table: the subscribers first, then the publisher, and
// replication never stops. The other way round, the shops' apply workers stop at the first
// row that carries the new column until the shops have it too.
TEST_F(Chain, AColumnAddedSubscribersFirstKeepsReplicationGoing)
{
    Sql office(m_servers.headOffice());
    const QString added = QStringLiteral("ALTER TABLE chain.prices ADD COLUMN promotion TEXT NOT NULL DEFAULT ''");
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        ASSERT_TRUE(shop.exec(added));
    }
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 1, 5, 2, 2, 1)")));
    ASSERT_TRUE(office.exec(added));
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 1, 6, 2, 2, 1, 'Spring')")));
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        EXPECT_TRUE(ChainServers::waitFor([&] {
            return shop.value(QStringLiteral("SELECT promotion FROM chain.prices WHERE item_id = 6")).toString()
                == QLatin1String("Spring");
        })) << "shop " << i;
        EXPECT_EQ(shop.count(QStringLiteral("SELECT count(*) FROM chain.prices")), 2);
    }
}

} // namespace
} // namespace ChainTest
