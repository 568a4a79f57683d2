/*
 * Checks the activity log and the creation of drivers from their descriptor files. Log entries go
 * to a file named after the clock's current day, one line each with tab-separated fields, and the
 * manual clock makes names and times predictable. The factory tests put descriptors into a
 * temporary program tree and compare what isInstalled and createDriver make of a missing, a
 * matching and a mismatched one.
 */
#include "DriverFixture.h"

#include "outside/driver/ActivityLog.h"
#include "support/TestFiles.h"

#include <QFile>

namespace {
QStringList logLines(const QString &path)
{
    // The text after the last line break is empty and is skipped, so the size equals the number of
    // entries.
    return QString::fromUtf8(TestFiles::read(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
} // namespace

TEST_F(DriverFixture, ActivityLogAppendsOneLinePerEntryPerDay)
{
    const QString today = dataFolder() + QStringLiteral("/Log/2026-03-15.log");
    const int before = logLines(today).size(); // the connection entry
    ASSERT_TRUE(driver->AddLog(QStringLiteral("Main"), QStringLiteral("Login"), QStringLiteral("Level: 3"), QStringLiteral("Manager")));
    ASSERT_TRUE(driver->AddLog(QStringLiteral("Dispenser"), QStringLiteral("EndFormula"), QStringLiteral("a\tb\r\nc\\")));

    QStringList lines = logLines(today);
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], QStringLiteral("2026-03-15 09:00:00.000\tMain\tLogin\tLevel: 3\tManager"));
    // Control characters are escaped to keep an entry on one line: the tab becomes \t, the CR LF
    // pair a single \n, and the backslash is doubled. The closing tab stands before the empty user
    // field.
    EXPECT_EQ(lines[before + 1], QStringLiteral("2026-03-15 09:00:00.000\tDispenser\tEndFormula\ta\\tb\\nc\\\\\t"));

    // A reconnect keeps what was written; the next day starts its own file.
    driver->CloseConnection();
    driver = connectNew();
    // At least, not exactly, because connecting writes entries of its own.
    EXPECT_GE(logLines(today).size(), before + 2);
    EXPECT_EQ(logLines(today)[before], lines[before]);
    // No reconnect follows, so the file must be chosen when an entry is written. The new day
    // therefore holds this one entry alone.
    clock.advance(24LL * 3600 * 1000);
    ASSERT_TRUE(driver->AddLog(QStringLiteral("Main"), QStringLiteral("Backup"), QStringLiteral("Result:0")));
    const QStringList tomorrow = logLines(dataFolder() + QStringLiteral("/Log/2026-03-16.log"));
    ASSERT_EQ(tomorrow.size(), 1);
    EXPECT_TRUE(tomorrow[0].endsWith(QStringLiteral("\tMain\tBackup\tResult:0\t")));
}

TEST(DriverFactoryTest, DescriptorDecidesPresenceAndABadOneRefusesCreation)
{
    QTemporaryDir tmp;
    const QString program = tmp.path() + QStringLiteral("/bin");
    EXPECT_FALSE(DriverFactory::isInstalled(DriverFamily::Tessaro, program));
    EXPECT_TRUE(createDriver(DriverFamily::Tessaro, program, nullptr)); // presence is start-up's check

    const QString tessa = DriverFactory::installFolder(DriverFamily::Tessaro, program);
    // The install folder lies beside the program folder, not inside it.
    EXPECT_EQ(tessa, tmp.path() + QStringLiteral("/Driver/Tessa/"));
    TestFiles::write(tessa + QStringLiteral("ZOR_MLTessaro.drv"), "[Driver]\r\nTypeName=ZOR_MLTessaro\r\n");
    EXPECT_TRUE(DriverFactory::isInstalled(DriverFamily::Tessaro, program));
    EXPECT_FALSE(DriverFactory::isInstalled(DriverFamily::Corvel, program));
    QString error;
    auto driver = createDriver(DriverFamily::Tessaro, program, &error);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->family(), DriverFamily::Tessaro);

    const QString corvel = DriverFactory::installFolder(DriverFamily::Corvel, program);
    // The descriptor exists but names the other family's type. Unlike a missing descriptor, this
    // refuses creation, and the error names the type expected.
    TestFiles::write(corvel + QStringLiteral("ZOR_MLCorvel.drv"), "[Driver]\r\nTypeName=ZOR_MLTessaro\r\n");
    EXPECT_FALSE(createDriver(DriverFamily::Corvel, program, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ZOR_MLCorvel"))) << error.toStdString();
}
