#include "support/TestShopServer.h"

#include "outside/report_store/ReportStore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A station moved between the shop's server and its own file, on one and the same store.
namespace {

ReportHeader switchDose(const QString &job)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F-") + job);
    h.jobNumber = job;
    h.date = 45000;
    ReportLine line;
    line.can = 1;
    line.line = 1;
    line.colorantId = 3;
    line.requiredCc = 2.0;
    line.dispensedCc = 2.0;
    h.cans << ReportCan{1, {line}};
    return h;
}

int switchDosesIn(const QString &file)
{
    const QString name = QStringLiteral("switch_look");
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM dispenses")) && q.next())
            count = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

ShopDbSettings switchShop()
{
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    EXPECT_FALSE(line.isEmpty()) << error.toStdString();
    ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    shop.station = QStringLiteral("test-station");
    return shop;
}

} // namespace

// After the shop's server the store works on the station's file as a file: a damaged file is set
// aside and a new one made, the dose goes into the file, and the shop keeps only its own doses.
TEST(ReportStoreShopSwitch, AfterTheShopTheFileIsTheStationsOwn)
{
    SKIP_WITHOUT_TEST_SERVER();
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed first" : "opened over the shop");
        QTemporaryDir dir;
        const ShopDbSettings shop = switchShop();
        const QString local = dir.path() + QStringLiteral("/Local/");
        ASSERT_TRUE(QDir().mkpath(local));
        QFile damaged(local + QStringLiteral("Report.db"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();

        ReportStore store;
        ASSERT_TRUE(store.openShop(dir.path() + QStringLiteral("/Shop/"), shop)) << store.lastError().toStdString();
        ReportHeader onShop = switchDose(QStringLiteral("S-1"));
        ASSERT_TRUE(store.save(onShop)) << store.lastError().toStdString();
        if (closeFirst)
            store.close();
        QString aside;
        ASSERT_TRUE(store.openOrRecover(local, &aside)) << store.lastError().toStdString();
        EXPECT_FALSE(aside.isEmpty());
        ReportHeader onFile = switchDose(QStringLiteral("L-1"));
        ASSERT_TRUE(store.save(onFile)) << store.lastError().toStdString();
        EXPECT_EQ(switchDosesIn(local + QStringLiteral("Report.db")), 1);
        store.close();

        ReportStore other;
        ASSERT_TRUE(other.openShop(dir.path() + QStringLiteral("/Other/"), shop)) << other.lastError().toStdString();
        EXPECT_TRUE(other.contains(onShop.uid));
        EXPECT_FALSE(other.contains(onFile.uid));
    }
}

// A folder that cannot be made stops the shop's open too: there the doses wait while the server
// is away, and a later good open forgets the failure.
TEST(ReportStoreShopSwitch, AShopOpenNeedsItsFolder)
{
    SKIP_WITHOUT_TEST_SERVER();
    QTemporaryDir dir;
    const ShopDbSettings shop = switchShop();
    QFile blocker(dir.path() + QStringLiteral("/NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportStore store;
    EXPECT_FALSE(store.openShop(dir.path() + QStringLiteral("/NotAFolder/Report/"), shop));
    EXPECT_EQ(store.openFailure(), ReportStore::OpenFailure::Folder);
    EXPECT_FALSE(store.lastError().isEmpty());
    ASSERT_TRUE(store.openShop(dir.path() + QStringLiteral("/Report/"), shop));
    EXPECT_TRUE(store.lastError().isEmpty());
}
