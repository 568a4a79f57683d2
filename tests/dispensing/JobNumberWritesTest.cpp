#include "dispensing/JobNumbers.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"
#include "support/TestShopServer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString key(const QString &ini, const char *name)
{
    return IniFile::read(ini, QStringLiteral("Information"), QString::fromLatin1(name));
}
} // namespace

// A write that failed is not held against the next one: once the file can be written again,
// the number comes without an error (a dose refuses a number that could not be stored).
TEST(JobNumberWrites, AFailedWriteIsNotHeldAgainstTheNext)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("Local"));
    TestFiles::write(blocked, "a file where the folder goes");
    JobNumbers numbers;
    numbers.next(blocked + QStringLiteral("/Store.Ini"), QStringLiteral("12"), QDate(2024, 6, 3));
    EXPECT_FALSE(numbers.lastError().isEmpty());
    const QString ini = dir.filePath(QStringLiteral("Other/Store.Ini"));
    EXPECT_EQ(numbers.next(ini, QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0002-0624"));
    EXPECT_EQ(numbers.lastError(), QString());
    EXPECT_EQ(key(ini, "JobNumber"), QStringLiteral("0012-0002-0624"));
}

// With the shop database the number is the shop's: the station's file shows it for the
// programs that read the last number, and the station's own counters stay as they were.
TEST(JobNumberWrites, TheShopsNumberIsShownInTheStationsFileWithItsCountersKept)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Local/Store.Ini"));
    JobNumbers numbers;
    ASSERT_EQ(numbers.next(ini, QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0001-0624"));
    ASSERT_EQ(numbers.next(ini, QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0002-0624"));
    bool local = true;
    QString why;
    const QString shopNumber = numbers.nextInShop(shop, ini, QStringLiteral("12"), QDate(2024, 6, 3), &local, &why);
    EXPECT_FALSE(local) << why.toStdString();
    EXPECT_EQ(shopNumber, QStringLiteral("0012-0001-0624"));
    EXPECT_EQ(numbers.lastError(), QString());
    EXPECT_EQ(key(ini, "JobNumber"), shopNumber);
    EXPECT_EQ(key(ini, "JobNumberSequential"), QStringLiteral("2"));

    // After a write that failed, into a folder not made yet: written, and no error kept.
    const QString blocked = dir.filePath(QStringLiteral("Blocked"));
    TestFiles::write(blocked, "a file where the folder goes");
    numbers.next(blocked + QStringLiteral("/Store.Ini"), QStringLiteral("12"), QDate(2024, 6, 3));
    ASSERT_FALSE(numbers.lastError().isEmpty());
    const QString fresh = dir.filePath(QStringLiteral("Fresh/Store.Ini"));
    const QString second = numbers.nextInShop(shop, fresh, QStringLiteral("12"), QDate(2024, 6, 3), &local, &why);
    EXPECT_FALSE(local) << why.toStdString();
    EXPECT_EQ(second, QStringLiteral("0012-0002-0624"));
    EXPECT_EQ(numbers.lastError(), QString());
    EXPECT_EQ(key(fresh, "JobNumber"), second);
}
