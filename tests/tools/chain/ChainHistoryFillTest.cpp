#include "ChainFixture.h"

#include "support/ChainHistoryFill.h"

namespace ChainTest
{
namespace {

// The month figures' data: every shop's doses spread over the days, made once, and head
// office's guard against a second copy left as replication needs it.
TEST_F(ChainBeforeShops, HistoryFillMakesEachShopsDosesOnce)
{
    Sql office(m_servers.headOffice());
    ChainHistoryFill fill;
    fill.shops = 3;
    fill.dosesPerShop = 500;
    fill.firstDay = 46000;
    fill.days = 30;
    fill.linesPerDose = 2;
    QString error;
    ASSERT_TRUE(fill.run(office.db(), &error)) << error.toStdString();
    ASSERT_TRUE(fill.run(office.db(), &error)) << error.toStdString();
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history")), 1500);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")), 3000);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(DISTINCT shop) FROM chain.history")), 3);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 02' AND station = 'Counter 3'")),
              166);
    EXPECT_EQ(office.count(QStringLiteral("SELECT min(day) FROM chain.history")), 46000);
    EXPECT_EQ(office.count(QStringLiteral("SELECT max(day) FROM chain.history")), 46029);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'chain_skip_known'"
                                          " AND tgenabled = 'A'")),
              2);
}

} // namespace
} // namespace ChainTest
