// Two stations on one store of custom formulas and prices: the station's own file (two
// windows or stations on one custom folder) and the shop database.

#include "TinyDatabase.h"

#include "support/ScriptedMessageBox.h"
#include "support/TestShopServer.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/messages/Messages.h"
#include "outside/shop_db/ShopStatus.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// One station: its own data folder with the tiny standard database, and its own custom folder
// unless the stations share one.
struct Station {
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;

    bool start(const QString &customFolder, const QString &shopLine)
    {
        QString error;
        if (!TinyDatabase::write(dir.path() + QStringLiteral("/DB/TINY/Main.db"), &error))
            return false;
        settings.setCustomFolder(customFolder.isEmpty() ? dir.path() + QStringLiteral("/Custom") : customFolder);
        connection.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        connection.attachSettings(&settings);
        if (!shopLine.isEmpty())
            connection.setShopDatabase(ShopDbSettings::fromConnectionLine(shopLine));
        return connection.connect(true);
    }

    Formula standard(const QString &key)
    {
        SelectionPath p;
        EXPECT_TRUE(connection.chooseLevel(p, 1, 12));
        EXPECT_TRUE(connection.chooseLevel(p, 2, 40));
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, p, 917));
        f.addKey(key);
        return f;
    }
};

enum class Engine { File, Shop };

class SharedCustomFormulas : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        QString shopLine;
        if (GetParam() == Engine::Shop) {
            SKIP_WITHOUT_TEST_SERVER();
            QString error;
            shopLine = TestShopServer::freshDatabase(&error);
            ASSERT_FALSE(shopLine.isEmpty()) << error.toStdString();
            m_shopLine = shopLine;
        }
        const QString shared = GetParam() == Engine::File ? m_shared.path() : QString();
        ASSERT_TRUE(a.start(shared, shopLine)) << a.connection.lastError().toStdString();
        ASSERT_TRUE(b.start(shared, shopLine)) << b.connection.lastError().toStdString();
    }

    Formula load(Station &s, qint64 id)
    {
        Formula f;
        EXPECT_TRUE(f.loadCustom(s.connection, id)) << s.connection.lastError().toStdString();
        return f;
    }

    QTemporaryDir m_shared;
    QString m_shopLine;
    Station a;
    Station b;
    ScriptedMessageBox box;
};

} // namespace

// A station that saves a formula another station saved since it was read is asked, even with
// the confirmation off; each answer does what it says and nothing else.
TEST_P(SharedCustomFormulas, TheSecondSaveIsToldTheFormulaChanged)
{
    struct Case {
        int answer;
        bool newFormula;  // the second station's formula got a row of its own
        double storedAdjustment; // what the first row holds afterwards
    };
    const Case cases[] = {{MsgResult::Cancel, false, 5.0}, {MsgResult::No, true, 5.0}, {MsgResult::Yes, false, 20.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        bool saved = false;
        Formula original = a.standard(QStringLiteral("Case%1").arg(c.answer));
        ASSERT_TRUE(original.saveAsCustom(a.connection, false, &saved)) << a.connection.lastError().toStdString();
        const int rowsBefore = a.connection.customRowCount();
        Formula onA = load(a, original.id());
        Formula onB = load(b, original.id());

        onA.setAdjustment(5.0);
        ASSERT_TRUE(onA.saveAsCustom(a.connection, false, &saved));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(box.calls().isEmpty()) << "a save over its own reading asks nothing";
        onA.setAdjustment(6.0);
        ASSERT_TRUE(onA.saveAsCustom(a.connection, false, &saved)) << "the station's second save is its own";
        onA.setAdjustment(5.0);
        ASSERT_TRUE(onA.saveAsCustom(a.connection, false, &saved));

        onB.setAdjustment(20.0);
        if (c.newFormula)
            onB.setKey(1, QStringLiteral("Copy%1").arg(c.answer));
        box.queueAnswer(c.answer);
        ASSERT_TRUE(onB.saveAsCustom(b.connection, false, &saved)) << b.connection.lastError().toStdString();
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("changed on another station")));
        box.clear();
        EXPECT_EQ(saved, c.answer != MsgResult::Cancel);
        EXPECT_EQ(b.connection.customRowCount(), rowsBefore + (c.newFormula ? 1 : 0));
        EXPECT_EQ(load(b, original.id()).adjustment(), c.storedAdjustment);
        if (c.newFormula)
            EXPECT_NE(onB.id(), original.id());
        if (c.answer == MsgResult::Yes) {
            // The first station's copy is the stale one now.
            onA.setAdjustment(1.0);
            box.queueAnswer(MsgResult::Cancel);
            ASSERT_TRUE(onA.saveAsCustom(a.connection, false, &saved));
            EXPECT_EQ(box.calls().size(), 1);
            EXPECT_FALSE(saved);
            box.clear();
        }
    }
}

// What one station saves the other finds on its next look, without starting again: the custom
// grid (filtered by a key typed in another case) and the shop's prices.
TEST_P(SharedCustomFormulas, AChangeIsSeenWithoutARestart)
{
    EXPECT_EQ(b.connection.customRowCount(), 0);
    bool saved = false;
    Formula f = a.standard(QStringLiteral("Smith"));
    ASSERT_TRUE(f.saveAsCustom(a.connection, false, &saved));
    EXPECT_EQ(b.connection.customRowCount(), 1);
    EXPECT_EQ(b.connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("smi"), false}), 1);
    EXPECT_EQ(b.connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("MIT"), true}), 1);
    EXPECT_EQ(b.connection.customFirstMatch(QStringLiteral("SMI")), 0);
    const QList<FormulaDb::CustomRow> rows = b.connection.customRows(0, 10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().keys, QStringList{QStringLiteral("Smith")});

    if (GetParam() != Engine::Shop)
        return; // a station's price file is its own
    ASSERT_TRUE(a.connection.beginEdit());
    ASSERT_TRUE(a.connection.setPrices(0, 1, 12.5, 10.0, 4.0)) << a.connection.lastError().toStdString();
    ASSERT_TRUE(a.connection.commitEdit());
    // The server tells the other station; it reads the prices again as the notice arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.connection.prices(0, 1).price1 == 12.5; }, 10000));
    EXPECT_EQ(b.connection.prices(0, 1).cost, 4.0);
}

// The settings the custom stores carry are the store's: a VAT and a key name set on one station
// price and name the other's formulas without a restart, and a station started later reads them.
TEST_P(SharedCustomFormulas, TheStoresSettingsAreSharedWithoutARestart)
{
    if (GetParam() != Engine::Shop)
        return; // a station's custom files are read at its start
    a.settings.setVatPercent(22.0);
    a.settings.setCustomKeyName(1, QStringLiteral("Cliente"));
    QString error;
    ASSERT_TRUE(a.settings.commit(&error)) << error.toStdString();
    // (A QTRY macro would fail into QTest's log, unseen by this runner.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.settings.vatPercent() == 22.0; }, 10000));
    EXPECT_EQ(b.settings.customKeyName(1), QStringLiteral("Cliente"));
    EXPECT_EQ(b.settings.customKeyCount(), a.settings.customKeyCount());

    Station later;
    ASSERT_TRUE(later.start(QString(), m_shopLine)) << later.connection.lastError().toStdString();
    EXPECT_EQ(later.settings.vatPercent(), 22.0);
    EXPECT_EQ(later.settings.customKeyName(1), QStringLiteral("Cliente"));
}

// The advanced search files the store's custom formulas, wherever they live: a station's save
// is found by its own search at once, and by another station's once that one builds its index.
TEST_P(SharedCustomFormulas, TheAdvancedSearchFindsTheStoresCustomFormulas)
{
    ASSERT_TRUE(a.connection.createAdvancedSearch()) << a.connection.lastError().toStdString();
    Formula f = a.standard(QStringLiteral("Zanetti"));
    bool saved = false;
    ASSERT_TRUE(f.saveAsCustom(a.connection, false, &saved) && saved) << a.connection.lastError().toStdString();
    const QList<FormulaDb::SearchHit> own = a.connection.advancedSearch(QStringLiteral("zanet"));
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(own.at(0).custom);
    EXPECT_EQ(own.at(0).formulaId, f.id());
    EXPECT_EQ(own.at(0).code, QStringLiteral("Zanetti"));

    ASSERT_TRUE(b.connection.createAdvancedSearch()) << b.connection.lastError().toStdString();
    const QList<FormulaDb::SearchHit> other = b.connection.advancedSearch(QStringLiteral("zanetti"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other.at(0).formulaId, f.id());
    ASSERT_TRUE(load(b, f.id()).deleteCustom(b.connection));
    EXPECT_TRUE(b.connection.advancedSearch(QStringLiteral("zanetti")).isEmpty());
}

// A matched formula keeps the customer's sample on every store: another station reads the
// sample back whole and finds the formula by the sample's colour.
TEST_P(SharedCustomFormulas, TheSampleAFormulaWasMatchedToReachesTheOtherStation)
{
    MatchTarget sample;
    sample.lab = {61.25, -7.5, -19.75};
    sample.hasSpectrum = true;
    for (int i = 0; i < Colour::SpectrumBands; ++i)
        sample.spectrum[size_t(i)] = 0.45 - 0.01 * i;
    Formula matched = a.standard(QStringLiteral("Matched"));
    matched.setMatchTarget(sample);
    ASSERT_TRUE(matched.saveAsCustom(a.connection, false)) << a.connection.lastError().toStdString();

    const Formula onB = load(b, matched.id());
    ASSERT_TRUE(onB.matchTarget());
    EXPECT_EQ(onB.matchTarget()->lab, sample.lab);
    EXPECT_TRUE(onB.matchTarget()->hasSpectrum);
    EXPECT_EQ(onB.matchTarget()->spectrum, sample.spectrum);

    bool found = false;
    for (const FormulaDb::ColourHit &hit : b.connection.colourSearch(Colour::labD65ToD50(sample.lab), 5))
        found = found || (hit.custom && hit.formulaId == matched.id() && hit.deltaE < 0.01);
    EXPECT_TRUE(found) << "not found by the sample's colour";
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedCustomFormulas, ::testing::Values(Engine::File, Engine::Shop),
                         [](const auto &info) { return info.param == Engine::File ? "File" : "Shop"; });

// With the server away a save is refused with the reason, and the formula the operator made
// is still there to save once the server is back.
TEST(SharedCustomFormulasServer, AwayRefusesTheSaveAndKeepsTheFormula)
{
    SKIP_WITHOUT_TEST_SERVER();
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    Station station;
    ASSERT_TRUE(station.start(QString(), server.connectionLine())) << station.connection.lastError().toStdString();
    Formula f = station.standard(QStringLiteral("Porch"));
    f.setAdjustment(7.0);

    ASSERT_TRUE(server.halt());
    bool saved = true;
    EXPECT_FALSE(f.saveAsCustom(station.connection, false, &saved));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(station.connection.lastError().contains(QStringLiteral("shop database does not answer")))
        << station.connection.lastError().toStdString();
    EXPECT_TRUE(ShopStatus::instance().away());
    EXPECT_EQ(f.key(1), QStringLiteral("Porch"));
    EXPECT_EQ(f.adjustment(), 7.0);
    EXPECT_FALSE(station.connection.setPrices(0, 1, 1.0, 1.0, 1.0));

    ASSERT_TRUE(server.resume());
    ASSERT_TRUE(f.saveAsCustom(station.connection, false, &saved)) << station.connection.lastError().toStdString();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(ShopStatus::instance().away());
    EXPECT_EQ(station.connection.customRowCount(), 1);
}

// A server restart closes every connection of both stations: each comes back by itself, and a
// price changed on one station afterwards reaches the other through its notice.
TEST(SharedCustomFormulasServer, AServerRestartBringsTheConnectionsAndThePriceNoticesBack)
{
    SKIP_WITHOUT_TEST_SERVER();
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    Station a;
    Station b;
    ASSERT_TRUE(a.start(QString(), server.connectionLine())) << a.connection.lastError().toStdString();
    ASSERT_TRUE(b.start(QString(), server.connectionLine())) << b.connection.lastError().toStdString();

    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.resume());
    // What the station's timer does every few seconds.
    b.connection.keepSharedConnections();
    ASSERT_TRUE(a.connection.setPrices(0, 1, 31.5, 30.0, 9.0)) << a.connection.lastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.connection.prices(0, 1).price1 == 31.5; }, 10000));
    Formula f = b.standard(QStringLiteral("After the restart"));
    bool saved = false;
    EXPECT_TRUE(f.saveAsCustom(b.connection, false, &saved)) << b.connection.lastError().toStdString();
    EXPECT_EQ(a.connection.customRowCount(), 1);
}

// A server that stops answering altogether (not refusing): the save and the prices' read
// answer within the bound, the formula is kept, and both work once the server is heard again.
TEST(SharedCustomFormulasServer, AStoppedServerHoldsNeitherTheSaveNorThePriceRead)
{
    SKIP_WITHOUT_TEST_SERVER();
    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    Station station;
    ASSERT_TRUE(station.start(QString(), server.connectionLine())) << station.connection.lastError().toStdString();
    Formula f = station.standard(QStringLiteral("Porch"));

    ASSERT_TRUE(server.freeze());
    station.connection.reloadSharedPrices();
    bool saved = true;
    EXPECT_FALSE(f.saveAsCustom(station.connection, false, &saved));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(ShopStatus::stalled());
    EXPECT_FALSE(station.connection.setPrices(0, 1, 1.0, 1.0, 1.0));
    EXPECT_EQ(f.key(1), QStringLiteral("Porch"));

    ASSERT_TRUE(server.thaw());
    // The station's probe heard it again.
    ShopStatus::clearStall();
    EXPECT_TRUE(f.saveAsCustom(station.connection, false, &saved)) << station.connection.lastError().toStdString();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(station.connection.setPrices(0, 1, 2.0, 2.0, 2.0)) << station.connection.lastError().toStdString();
    EXPECT_EQ(station.connection.customRowCount(), 1);
    ShopStatus::instance().reportReached();
}

namespace {

// One station on a server of the test's own that the test stops (SIGSTOP) once the station
// holds a custom formula of a colour: every read of the shop's custom formulas ends within its
// bound while it is stopped, tells that the server is away, and reads again after the station's
// probe heard the server.
class StoppedShopReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(station.start(QString(), server.connectionLine())) << station.connection.lastError().toStdString();
        porch = station.standard(QStringLiteral("Porch"));
        bool saved = false;
        ASSERT_TRUE(porch.saveAsCustom(station.connection, false, &saved)) << station.connection.lastError().toStdString();
        ASSERT_TRUE(saved);
    }
    void TearDown() override
    {
        ShopStatus::clearStall();
        ShopStatus::instance().reportReached();
    }

    void freeze()
    {
        ASSERT_TRUE(server.freeze());
        ASSERT_FALSE(ShopStatus::instance().away());
    }
    // Said while the server is still stopped.
    void expectAway()
    {
        EXPECT_TRUE(ShopStatus::instance().away()) << "the status bar says the server is away";
        EXPECT_TRUE(ShopStatus::stalled());
    }
    // The server answers again and the station's probe heard it, as its timer makes it.
    void thaw()
    {
        ASSERT_TRUE(server.thaw());
        ShopStatus::clearStall();
        station.connection.keepSharedConnections();
    }

    static bool holdsCustom(const QList<FormulaDb::ColourHit> &hits, qint64 id)
    {
        return std::any_of(hits.begin(), hits.end(), [id](const FormulaDb::ColourHit &h) { return h.custom && h.formulaId == id; });
    }

    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
    Station station;
    Formula porch;
    ScriptedMessageBox box;
};

} // namespace

// The grid's next page as the operator scrolls, and its refresh.
TEST_F(StoppedShopReads, TheCustomGridListsNothingWhileStoppedAndEverythingAfter)
{
    ASSERT_EQ(station.connection.customRowCount(), 1);
    freeze();
    EXPECT_TRUE(station.connection.customRows(0, 50).isEmpty());
    expectAway();
    EXPECT_TRUE(station.connection.lastError().contains(QStringLiteral("gave no answer"))) << station.connection.lastError().toStdString();
    EXPECT_EQ(station.connection.customRowCount(), 0);
    EXPECT_EQ(station.connection.customFirstMatch(QStringLiteral("por")), -1);

    thaw();
    EXPECT_EQ(station.connection.customRowCount(), 1);
    const QList<FormulaDb::CustomRow> rows = station.connection.customRows(0, 50);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().id, porch.id());
    EXPECT_EQ(station.connection.customFirstMatch(QStringLiteral("por")), 0);
}

// The custom formula's colours were read by an earlier search; the hits are read per search.
TEST_F(StoppedShopReads, AColourSearchFindsTheStandardFormulasWhileStoppedAndTheCustomOneAfter)
{
    const Colour::Lab sky = Colour::labFromOle(15123099);
    ASSERT_TRUE(holdsCustom(station.connection.colourSearch(sky, 5), porch.id()));
    freeze();
    const QList<FormulaDb::ColourHit> stopped = station.connection.colourSearch(sky, 5);
    EXPECT_FALSE(holdsCustom(stopped, porch.id()));
    EXPECT_FALSE(stopped.isEmpty()) << "the standard formulas are the station's own";
    expectAway();
    // A custom formula saved meanwhile (refused) makes the next search read them anew.
    station.connection.customColoursChanged();
    EXPECT_FALSE(holdsCustom(station.connection.colourSearch(sky, 5), porch.id()));

    thaw();
    EXPECT_TRUE(holdsCustom(station.connection.colourSearch(sky, 5), porch.id()))
        << "colours that could not be read are not kept as none";
}

// The build of the advanced search takes the shop's custom formulas from the server.
TEST_F(StoppedShopReads, AnAdvancedSearchBuiltWhileStoppedLacksTheCustomFormulasUntilTheNextBuild)
{
    const auto customHits = [this] {
        int n = 0;
        for (const FormulaDb::SearchHit &hit : station.connection.advancedSearch(QStringLiteral("porch")))
            n += hit.custom && hit.formulaId == porch.id() ? 1 : 0;
        return n;
    };
    freeze();
    EXPECT_TRUE(station.connection.createAdvancedSearch()) << "the standard formulas' index is the station's own";
    EXPECT_EQ(customHits(), 0);
    expectAway();

    thaw();
    ASSERT_TRUE(station.connection.createAdvancedSearch()) << station.connection.lastError().toStdString();
    EXPECT_EQ(customHits(), 1);
}

// A price edit whose server stops answering before its commit: the commit is refused within
// the bound and the prices stay as the server holds them.
TEST_F(StoppedShopReads, APriceEditCommittedOnAStoppedServerIsRefusedAndTheOldPricesStay)
{
    const double before = station.connection.prices(0, 1).price1;
    ASSERT_TRUE(station.connection.beginEdit()) << station.connection.lastError().toStdString();
    ASSERT_TRUE(station.connection.setPrices(0, 1, before + 1.0, 1.0, 1.0)) << station.connection.lastError().toStdString();
    freeze();
    EXPECT_FALSE(station.connection.commitEdit());
    EXPECT_TRUE(station.connection.lastError().contains(QStringLiteral("gave no answer"))) << station.connection.lastError().toStdString();
    expectAway();
    EXPECT_DOUBLE_EQ(station.connection.prices(0, 1).price1, before);

    thaw();
    ASSERT_TRUE(station.connection.beginEdit()) << station.connection.lastError().toStdString();
    ASSERT_TRUE(station.connection.setPrices(0, 1, before + 2.0, 1.0, 1.0)) << station.connection.lastError().toStdString();
    ASSERT_TRUE(station.connection.commitEdit()) << station.connection.lastError().toStdString();
    station.connection.reloadSharedPrices();
    EXPECT_DOUBLE_EQ(station.connection.prices(0, 1).price1, before + 2.0);
}
