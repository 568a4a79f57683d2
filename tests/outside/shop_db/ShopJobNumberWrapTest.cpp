/*
 * Takes job numbers from a real test database, one call at a time, with the counter moved by SQL
 * to just below its limit.
 */
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopJobNumbers.h"
#include "support/TestShopServer.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

// The shop's job numbers run from 1 to 9999 within a month; after 9999 the next is 1 again, in
// the same month, as on a station of its own.
TEST(ShopJobNumberWrap, AfterTheLastNumberOfTheMonthTheNextIsOne)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    const QDate today(2024, 6, 20);
    ShopJobNumbers::Taken taken;
    // The UPDATE below needs a row for store 0012 and would succeed even if it matched none, so a
    // number is taken first.
    ASSERT_TRUE(ShopJobNumbers::take(shop, QStringLiteral("0012"), today, &taken, &error)) << error.toStdString();
    {
        ShopDatabase db(shop);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db.database());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE job_numbers SET sequence = 9998 WHERE store = '0012'")));
    }
    // From 9998 the next number is 9999, then the count goes on with 1 and 2 in June. On 1 July it
    // gives 1, where a counter blind to the month would give 3.
    const struct
    {
        QDate day;
        int sequence, month;
    } expected[] = {{today, 9999, 6}, {today, 1, 6}, {today, 2, 6}, {QDate(2024, 7, 1), 1, 7}};
    for (const auto &e : expected) {
        ASSERT_TRUE(ShopJobNumbers::take(shop, QStringLiteral("0012"), e.day, &taken, &error)) << error.toStdString();
        EXPECT_EQ(taken.sequence, e.sequence) << e.day.toString().toStdString();
        EXPECT_EQ(taken.month, e.month) << e.day.toString().toStdString();
        EXPECT_EQ(taken.year, 2024);
    }
}
