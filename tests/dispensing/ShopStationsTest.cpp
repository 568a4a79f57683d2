/*
 * Checks against a real test database server that stations sharing one shop database get distinct
 * job numbers and one joint history. The first two tests call the number counter directly, once
 * from several threads and once through an ordered table of dates. The last two build whole
 * stations, dispense through them in turn, halt the server and bring it back. Those stations live
 * in one process, so they share the JobNumbers and ShopStatus singletons, and the order of
 * dispenses decides what each check sees.
 */
#include "dispensing/DispenseFormula.h"
#include "dispensing/JobNumbers.h"
#include "dispensing/RecordDispense.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopJobNumbers.h"
#include "outside/shop_db/ShopStatus.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestShopServer.h"
#include "ShopTestStation.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

// Stations of one shop on one server: job numbers and the dispense history where they meet.
namespace
{

// Returns an empty line on failure. ASSERT macros cannot be used in a function that returns a
// value, so this only records the failure and each caller must stop on an empty line itself.
QString freshShop()
{
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    EXPECT_FALSE(line.isEmpty()) << error.toStdString();
    return line;
}

} // namespace

TEST(ShopJobNumbers, StationsTakingAtOnceNeverShareANumber)
{
    SKIP_WITHOUT_TEST_SERVER();
    const QString line = freshShop();
    ASSERT_FALSE(line.isEmpty());
    constexpr int Stations = 3;
    constexpr int Each = 60;
    // Sized before the threads start, so each thread appends only to its own inner list and no
    // lock is needed.
    QList<QList<int>> taken(Stations);
    QList<QThread *> threads;
    for (int n = 0; n < Stations; ++n) {
        // n is captured by value because the loop changes it while earlier threads run. The rest
        // is captured by reference and must outlive the threads.
        threads << QThread::create([&, n] {
            ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
            s.station = QStringLiteral("station-%1").arg(n);
            for (int i = 0; i < Each; ++i) {
                ShopJobNumbers::Taken t;
                QString error;
                // A failed take adds nothing, so it shows up below as a list shorter than 60.
                if (ShopJobNumbers::take(s, QStringLiteral("0012"), QDate(2024, 6, 14), &t, &error))
                    taken[n] << t.sequence;
            }
        });
        threads.last()->start();
    }
    QSet<int> all;
    // Every thread must have finished before its list is read.
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    for (const QList<int> &one : taken) {
        EXPECT_EQ(one.size(), Each);
        for (int s : one)
            all.insert(s);
    }
    EXPECT_EQ(all.size(), Stations * Each) << "no number given twice";
    // Three stations taking 60 each make 180 numbers, and in a fresh database the count is
    // expected to run from 1 to 180.
    EXPECT_TRUE(all.contains(1) && all.contains(Stations * Each));
}

TEST(ShopJobNumbers, MonthRestartWrapAndAClockBehindTheShop)
{
    SKIP_WITHOUT_TEST_SERVER();
    const QString line = freshShop();
    ASSERT_FALSE(line.isEmpty());
    const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    struct Case {
        const char *name;
        const char *store;
        QDate day;
        int sequence, month, year;
    };
    // The rows run in order on one database, and each builds on the numbers taken before it. Store
    // 0012 takes 1 and 2 in June, then 1 in July; a station still at 30 June then gets 2 of July,
    // not 3 of June. Moving or inserting a row changes the numbers expected after it.
    const Case cases[] = {
        { "firstOfTheStore", "0012", QDate(2024, 6, 14), 1, 6, 2024 },
        { "next", "0012", QDate(2024, 6, 15), 2, 6, 2024 },
        { "otherStoreCountsApart", "0013", QDate(2024, 6, 15), 1, 6, 2024 },
        { "newMonthRestarts", "0012", QDate(2024, 7, 1), 1, 7, 2024 },
        { "clockBehindContinuesTheShopsMonth", "0012", QDate(2024, 6, 30), 2, 7, 2024 },
        { "newYearRestarts", "0012", QDate(2025, 1, 2), 1, 1, 2025 },
    };
    for (const Case &c : cases) {
        ShopJobNumbers::Taken t;
        QString error;
        // Stops at the first failed take, since the later rows would then count from the wrong
        // number.
        ASSERT_TRUE(ShopJobNumbers::take(shop, QString::fromLatin1(c.store), c.day, &t, &error)) << error.toStdString();
        EXPECT_EQ(t.sequence, c.sequence) << c.name;
        EXPECT_EQ(t.month, c.month) << c.name;
        EXPECT_EQ(t.year, c.year) << c.name;
    }
}

TEST(ShopStations, TwoStationsShareNumbersAndHistoryAndAServerAwayMidRunLosesNothing)
{
    SKIP_WITHOUT_TEST_SERVER();
    // The server is halted during the test, so the test starts one of its own.
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ManualClock clock;
    clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(10, 30, 0)));
    ScriptedMessageBox messages;
    ShopTestStation north(QStringLiteral("north"), server.connectionLine());
    ShopTestStation south(QStringLiteral("south"), server.connectionLine());
    // A fatal failure inside a constructor or helper leaves only that function, so the test has to
    // ask for it before going on.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The singleton outlives a test; a new object drops whatever numbering state an earlier one
    // left.
    JobNumbers::instance() = JobNumbers();

    QStringList numbers;
    bool recorded = false;
    // Fills numbers[0] to numbers[5], north and south alternating; the halted rounds add 6 to 9
    // and the last round 10 and 11.
    for (int round = 0; round < 3; ++round)
        for (ShopTestStation *s : { &north, &south }) {
            numbers << s->dispense(&recorded);
            EXPECT_TRUE(recorded) << numbers.last().toStdString();
        }
    EXPECT_TRUE(messages.calls().isEmpty());

    ASSERT_TRUE(server.halt());
    for (int round = 0; round < 2; ++round)
        for (ShopTestStation *s : { &north, &south }) {
            numbers << s->dispense(&recorded);
            EXPECT_FALSE(recorded) << "kept aside while the server is away";
        }
    EXPECT_TRUE(ShopStatus::instance().away());
    EXPECT_TRUE(numbers.last().endsWith(QStringLiteral("-L-south"))) << numbers.last().toStdString();
    EXPECT_EQ(
        IniFile::read(south.app.paths.StoreIniPath, QStringLiteral("Information"), QStringLiteral("JobNumber"), {}),
        numbers.last())
        << "label programs see the number given";
    // The operator heard once that the numbers are the station's own, and the doses went on.
    ASSERT_EQ(messages.calls().size(), 1);
    // numbers[6] is north's first number after the halt, the one that should have raised the
    // single message for all four doses.
    EXPECT_TRUE(messages.calls()[0].text.contains(numbers[6])) << messages.calls()[0].text.toStdString();

    ASSERT_TRUE(server.resume());
    for (ShopTestStation *s : { &north, &south }) {
        numbers << s->dispense(&recorded);
        EXPECT_TRUE(recorded);
    }
    EXPECT_FALSE(ShopStatus::instance().away());

    // A set drops duplicates, so equal sizes mean all 12 numbers differ.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size()) << numbers.join(u' ').toStdString();
    ReportStore store;
    ASSERT_TRUE(store.openShop(
        north.root.path() + QStringLiteral("/check"), ShopDbSettings::fromConnectionLine(server.connectionLine())));
    const QList<ReportRecord> all = store.queryByDates(0, 100000, QString());
    EXPECT_EQ(all.size(), numbers.size()) << "every dose once, the delayed ones included";
    // Three doses before the halt, two during it and one after make 6 for each station.
    EXPECT_EQ(store.queryByDates(0, 100000, QString(), QStringLiteral("north")).size(), 6);
    EXPECT_EQ(store.queryByDates(0, 100000, QString(), QStringLiteral("south")).size(), 6);
    for (const QString &number : numbers)
        EXPECT_EQ(store.queryByJobNumber(number).size(), 1) << number.toStdString();
}

// A second station given the name another one goes by (another machine or data folder) is told
// at its first connection, and the numbers each gives while the server is away never meet.
TEST(ShopStations, AStationGivenAnotherOnesNameIsToldAndItsLocalNumbersDiffer)
{
    SKIP_WITHOUT_TEST_SERVER();
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ManualClock clock;
    clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(10, 30, 0)));
    ScriptedMessageBox messages;
    // Both stations carry the same name, but each has its own temporary folder, which is what
    // tells them apart.
    ShopTestStation first(QStringLiteral("north"), server.connectionLine());
    ShopTestStation second(QStringLiteral("north"), server.connectionLine());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    JobNumbers::instance() = JobNumbers();
    // A spy records only what is emitted after it is created, so it has to exist before the first
    // dispense.
    QSignalSpy taken(&ShopStatus::instance(), &ShopStatus::stationNameTaken);

    bool recorded = false;
    first.dispense(&recorded);
    EXPECT_TRUE(recorded);
    EXPECT_EQ(taken.count(), 0) << "the first to come keeps the name";
    second.dispense(&recorded);
    EXPECT_TRUE(recorded);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken.at(0).at(0).toString(), QStringLiteral("north"));
    // The second argument should point to the station that holds the name, here by its folder.
    EXPECT_TRUE(taken.at(0).at(1).toString().contains(first.root.path())) << taken.at(0).at(1).toString().toStdString();

    ASSERT_TRUE(server.halt());
    const QString a = first.dispense(&recorded);
    const QString b = second.dispense(&recorded);
    // The station name is the same in both local numbers, so something else in them has to differ.
    EXPECT_TRUE(a.contains(QStringLiteral("-L-north")) && b.contains(QStringLiteral("-L-north"))) << a.toStdString() << " " << b.toStdString();
    EXPECT_NE(a, b);
    ASSERT_TRUE(server.resume());
    // No dispense follows the resume here, so the shared status is told directly that the server
    // is back and later tests do not inherit the outage.
    ShopStatus::instance().reportReached();
}
