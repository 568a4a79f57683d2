/*
 * Runs the same expectations against the station's SQLite file and the shop's PostgreSQL database,
 * so that callers need not know which engine is behind a ReportStore. The parameterised fixture
 * chooses the engine in open(), and the tests then use only the common interface. Two further
 * tests cover what belongs to one engine: keeping a dose in the station's folder while the server
 * is away and delivering it on a later open, and upgrading an older station file. ShopStatus is
 * shared by the whole process, so its state reflects the latest attempt to open the shop.
 */
#include "support/TestShopServer.h"

#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopStatus.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The report store's rules on both engines: the station's own file and the shop database.
namespace
{

enum class Engine { File, Shop };

// Builds a dispense with one can of two lines, on colorants 4 and 5. The amounts agree with each
// other (1.75 - 2.0 = -0.25, which is -12.5 percent) and are exact in binary, so the tests can
// compare them with plain equality.
ReportHeader dispense(const QString &job, const QString &customer, qint32 day, const QString &station)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F-") + job);
    h.jobNumber = job;
    h.customer = customer;
    h.date = day;
    h.time = 0.25;
    h.station = station;
    ReportCan can { 1, {} };
    for (int n = 1; n <= 2; ++n) {
        ReportLine line;
        line.can = 1;
        line.line = n;
        line.colorantId = 3 + n;
        line.requiredCc = 2.0;
        line.dispensedCc = 1.75;
        line.difference = -0.25;
        line.differencePercent = -12.5;
        line.toDose = true;
        can.lines << line;
    }
    h.cans << can;
    return h;
}

// The id is fixed at 7, so storing the list a second time meets the row of the first and has to
// replace it.
QList<FormulaDb::Colorant> oneColorant(const QString &code)
{
    FormulaDb::Colorant c;
    c.id = 7;
    c.code = code;
    return { c };
}

// Gives each test its own temporary folder and, for the shop engine, a fresh database, so the
// counts expected below start from an empty store.
class ReportStoreEngines : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.path() + QStringLiteral("/Report/");
        if (GetParam() == Engine::Shop) {
            SKIP_WITHOUT_TEST_SERVER();
            QString error;
            const QString line = TestShopServer::freshDatabase(&error);
            ASSERT_FALSE(line.isEmpty()) << error.toStdString();
            m_shop = ShopDbSettings::fromConnectionLine(line);
            m_shop.station = QStringLiteral("test-station");
        }
    }
    // The shop store is given the folder too, because doses the server cannot take are kept there.
    bool open(ReportStore &store)
    {
        return GetParam() == Engine::Shop ? store.openShop(m_folder, m_shop) : store.open(m_folder);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    ShopDbSettings m_shop;
};

} // namespace

TEST_P(ReportStoreEngines, SavesAndAnswersEveryQueryAlike)
{
    ReportStore store;
    ASSERT_TRUE(open(store)) << store.lastError().toStdString();
    EXPECT_EQ(store.isShop(), GetParam() == Engine::Shop);
    // Taken by value because save() writes into the header it is given, while the elements of an
    // initializer list are const.
    for (ReportHeader h :
        { dispense(QStringLiteral("0012-0001-0624"), QStringLiteral("Rossi"), 45450, QStringLiteral("north")),
            dispense(QStringLiteral("0012-0002-0624"), QStringLiteral("Bianchi"), 45451, QStringLiteral("south")),
            dispense(QStringLiteral("0012-0003-0624"), QStringLiteral("rossi"), 45460, QStringLiteral("north")) })
        ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();

    // Both ends of the range count: days 45450 and 45451 are each found. The range 45452 to 45459
    // below lies between the saved days and finds nothing.
    EXPECT_EQ(store.queryByDates(45450, 45451, QString()).size(), 2);
    EXPECT_EQ(store.queryByDates(45450, 45460, QStringLiteral("ROSSI")).size(), 2) << "customer ignores case";
    EXPECT_EQ(store.queryByDates(45452, 45459, QString()).size(), 0);
    EXPECT_EQ(store.queryByDates(45450, 45460, QString(), QStringLiteral("north")).size(), 2);
    // The filters must hold together: Bianchi has a dispense in these days, but its station is
    // south.
    EXPECT_EQ(store.queryByDates(45450, 45460, QStringLiteral("Bianchi"), QStringLiteral("north")).size(), 0);
    // Two of the three dispenses come from north, yet the station is listed once.
    EXPECT_EQ(store.stations(), (QStringList { QStringLiteral("north"), QStringLiteral("south") }));

    const QList<ReportRecord> job = store.queryByJobNumber(QStringLiteral("0012-0002-0624"));
    ASSERT_EQ(job.size(), 1);
    EXPECT_EQ(job[0].station, QStringLiteral("south"));
    EXPECT_EQ(job[0].formula().code(), QStringLiteral("F-0012-0002-0624"));
    EXPECT_EQ(job[0].time, 0.25);
    // Starts false so that the check below proves cans() set it.
    bool ok = false;
    const QList<ReportCan> cans = store.cans(job[0].id, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(cans.size(), 1);
    ASSERT_EQ(cans[0].lines.size(), 2);
    EXPECT_EQ(cans[0].lines[1].colorantId, 5);
    EXPECT_EQ(cans[0].lines[1].dispensedCc, 1.75) << "quantities keep double precision";
    EXPECT_TRUE(cans[0].lines[1].toDose);
    // Two dispenses match, "Rossi" and "rossi", with one can of two lines each, which makes 4.
    EXPECT_EQ(store.countLines(45450, 45460, QStringLiteral("rossi")), 4);

    ASSERT_TRUE(store.storeReferenceLists(QStringLiteral("DB"), oneColorant(QStringLiteral("W1")), {}));
    ASSERT_TRUE(store.storeReferenceLists(QStringLiteral("DB"), oneColorant(QStringLiteral("W2")), {}))
        << "a second store of the lists replaces the first";
    EXPECT_EQ(store.colorantCode(7), QStringLiteral("W2"));
    EXPECT_TRUE(store.statusText().isEmpty());
}

TEST_P(ReportStoreEngines, ADoseSavedTwiceIsRecordedOnce)
{
    ReportStore store;
    ASSERT_TRUE(open(store)) << store.lastError().toStdString();
    ReportHeader first = dispense(QStringLiteral("J1"), QString(), 45450, QStringLiteral("north"));
    first.uid = QStringLiteral("dose-1");
    // Copied after the uid is set but before the first save, so it is the same dose without the id
    // the store gave. Saving it must find the stored row and fill in that row's id.
    ReportHeader retry = first;
    ASSERT_TRUE(store.save(first));
    ASSERT_TRUE(store.save(retry)) << "a retry is no failure";
    EXPECT_EQ(retry.id, first.id);
    EXPECT_EQ(store.queryByJobNumber(QStringLiteral("j1")).size(), 1) << "the job number ignores case";
    EXPECT_TRUE(store.contains(QStringLiteral("dose-1")));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReportStoreEngines, ::testing::Values(Engine::File, Engine::Shop),
    [](const auto &info) { return info.param == Engine::File ? "StationFile" : "ShopDatabase"; });

TEST(ReportStoreShop, ServerAwayKeepsTheDoseAsideAndTheNextOpenDeliversItOnce)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ShopDbSettings reachable = ShopDbSettings::fromConnectionLine(line);
    reachable.station = QStringLiteral("north");
    ShopDbSettings away = reachable;
    // PostgreSQL's client takes a host that starts with a slash as a folder holding a Unix socket.
    // This folder does not exist, so the connection fails at once without any network.
    away.host = dir.path() + QStringLiteral("/no-server-here");

    ReportStore store;
    EXPECT_FALSE(store.openShop(folder, away));
    EXPECT_TRUE(ShopStatus::instance().away());
    EXPECT_FALSE(ShopStatus::instance().reason().isEmpty());
    ReportHeader h = dispense(QStringLiteral("J7"), QString(), 45450, QStringLiteral("north"));
    // The return value tells only whether the store took the dose; keptPending() tells whether a
    // copy was put aside instead.
    EXPECT_FALSE(store.save(h));
    ASSERT_TRUE(store.keptPending()) << "the dose waits in the station's folder";
    EXPECT_EQ(store.pendingCount(), 1);

    ASSERT_TRUE(store.openShop(folder, reachable)) << store.lastError().toStdString();
    EXPECT_FALSE(ShopStatus::instance().away());
    EXPECT_EQ(store.pendingCount(), 0);
    // A second open must not deliver the dose again, which the single record found below confirms.
    ASSERT_TRUE(store.openShop(folder, reachable));
    const QList<ReportRecord> found = store.queryByJobNumber(QStringLiteral("J7"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].station, QStringLiteral("north"));
    // value(0) gives an empty can when the list is empty, so a lost can fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(store.cans(found[0].id).value(0).lines.size(), 2);
}

TEST(ReportStore, VersionTwoFileGainsTheStationColumnAndKeepsItsDispenses)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    {
        ReportStore store;
        ASSERT_TRUE(store.open(folder));
        ReportHeader h = dispense(QStringLiteral("OLD"), QString(), 45000, QString());
        ASSERT_TRUE(store.save(h));
    }
    {
        // The connection and its query live in this block because Qt wants them gone before
        // removeDatabase() is called for their name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v2"));
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The shape a version-2 store had: no station, no list table.
        for (const char *drop : {"DROP TRIGGER dispense_list_insert", "DROP TRIGGER dispense_list_update",
                                 "DROP TRIGGER dispense_list_delete", "DROP TABLE dispense_list",
                                 "DROP TABLE dispense_list_fill"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(drop))) << drop;
        // SQLite refuses to drop a column that a trigger still uses, so this comes after the
        // triggers are gone.
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE dispenses DROP COLUMN station")));
        // The stored version must go back as well, since the next open relies on it to see that
        // the file needs upgrading.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = 2")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v2"));
    ReportStore store;
    ASSERT_TRUE(store.open(folder)) << store.lastError().toStdString();
    ReportHeader h = dispense(QStringLiteral("NEW"), QString(), 45001, QStringLiteral("north"));
    ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();
    EXPECT_EQ(store.queryByDates(44000, 46000, QString()).size(), 2);
    // The old dispense was saved without a station, and an empty station is not listed.
    EXPECT_EQ(store.stations(), QStringList { QStringLiteral("north") });
}
