// What head office publishes reaches the running stations of every shop through the shops'
// subscriptions: a price and a colour, each shop's own price of the same key winning there.

#include "ChainFixture.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbChain.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/shop_db/ChainNotices.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace ChainTest
{
namespace {

// One running station with its own settings folder and its own link to a shop. The order of the
// members matters at the end: they are destroyed in reverse, so the connection goes before the
// settings it was given a pointer to, and the folder goes last.
struct ChainStation {
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;

    // Everything is set before connect(): the custom folder before the settings are attached, then
    // the shop database with a station name, which the server's connection line does not supply
    // here. A false result leaves its reason in connection.lastError().
    bool start(const QString &dbFolder, const TestShopServer::PrivateServer &server)
    {
        settings.setCustomFolder(dir.path() + QStringLiteral("/Custom"));
        connection.setDatabaseFolder(dbFolder);
        connection.attachSettings(&settings);
        ShopDbSettings shop = ShopDbSettings::fromConnectionLine(server.connectionLine());
        shop.station = QStringLiteral("Counter 1");
        connection.setShopDatabase(shop);
        return connection.connect(true);
    }

    // Only rows marked as the chain's count, so a shop's own formula of the same name is no match.
    // It looks at the first 50 custom rows, which is ample for the one colour published here.
    bool lists(const QString &key) const
    {
        for (const FormulaDb::CustomRow &row : connection.customRows(0, 50))
            if (row.chain && row.keys.value(0) == key)
                return true;
        return false;
    }
};

// The first formula of the first collection of the first product line, in its first can.
Formula firstDemoFormula(const FormulaDbConnection &db)
{
    // Each level is asked for one row and its id chosen before the next level is read, because the
    // rows of a level depend on the path so far. On an empty level value(0) gives a default row,
    // and the EXPECT records the failure.
    SelectionPath path;
    EXPECT_TRUE(db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id));
    EXPECT_TRUE(db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id));
    Formula formula;
    EXPECT_TRUE(formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id));
    formula.selectCan(1);
    return formula;
}

class ChainStations : public Chain
{
protected:
    void SetUp() override
    {
        Chain::SetUp();
        // A fatal failure inside Chain::SetUp() returns only from that function, so it has to be
        // asked for here before the servers are used.
        if (HasFatalFailure())
            return;
        DemoDatabase::Options options;
        options.formulas = 50;
        // Both stations read this one generated database; what differs between them is the shop
        // server each is started on.
        ASSERT_TRUE(DemoDatabase::generate(m_db.path() + QStringLiteral("/DB/DEMO/Main.db"), options));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m_stations[i].start(m_db.path() + QStringLiteral("/DB/"), m_servers.shop(i)))
                << m_stations[i].connection.lastError().toStdString();
        }
    }

    // Declared before the stations so that it is destroyed after them, while no connection has its
    // files open any longer.
    QTemporaryDir m_db;
    ChainStation m_stations[2];
};

} // namespace

TEST_F(ChainStations, HeadOfficesPriceAndColourReachAStationOfEachShopAndAShopsOwnPriceWinsThere)
{
    ChainStation &first = m_stations[0];
    ChainStation &second = m_stations[1];
    Formula formula = firstDemoFormula(first.connection);
    ASSERT_FALSE(formula.inCan().lines().isEmpty());
    const qint32 colorant = formula.inCan().lines().first().colorantId;
    // Kept only for the failure message, to show what the price was if 77.5 never arrives.
    const double before = first.connection.prices(0, colorant).price1;
    // The second shop has a price of its own for that colorant.
    ASSERT_TRUE(second.connection.beginEdit());
    ASSERT_TRUE(second.connection.setPrices(0, colorant, 3.25, 3, 1)) << second.connection.lastError().toStdString();
    ASSERT_TRUE(second.connection.commitEdit());

    // Head office's colour: a formula as the shop stores it, under head office's keys.
    formula.addKey(QStringLiteral("Chain Lagoon"));
    bool saved = false;
    ASSERT_TRUE(formula.saveAsCustom(first.connection, false, &saved) && saved) << first.connection.lastError().toStdString();
    Sql shop(m_servers.shop(0));
    const QString data = shop.value(QStringLiteral("SELECT data FROM \"custom/DEMO\".custom_formulas WHERE id = ?"),
                                    {formula.id()})
                             .toString();
    ASSERT_FALSE(data.isEmpty());
    // With the shop's own row gone, the colour can come back to this shop only from head office.
    ASSERT_TRUE(shop.exec(QStringLiteral("DELETE FROM \"custom/DEMO\".custom_formulas WHERE id = ?"), {formula.id()}));

    Sql office(m_servers.headOffice());
    QElapsedTimer published;
    published.start();
    // Price and colour are committed together, so a subscriber never sees the one without the
    // other.
    ASSERT_TRUE(office.db().transaction());
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('DEMO', 0, ?, 77.5, 70, 30)"), {colorant}));
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.colours (folder, id, key1, keys, data) VALUES"
                                           " ('DEMO', 5, 'chain lagoon', 'Chain Lagoon', ?)"),
                            {data}));
    ASSERT_TRUE(office.db().commit());

    // Polled, as the operator would look again; each station reads on the notice it receives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.connection.prices(0, colorant).price1 == 77.5; }, 5000))
        << "before: " << before;
    EXPECT_EQ(first.connection.priceOrigin(0, colorant), FormulaDb::PriceOrigin::Chain);
    // Once the second shop lists the colour, the price of the same transaction has reached it too,
    // so the 3.25 found below has really won over 77.5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.lists(QStringLiteral("Chain Lagoon")) && second.lists(QStringLiteral("Chain Lagoon")); }, 5000));
    // The two waits could take 5 seconds each; this holds the whole way, from before the inserts,
    // to 5 seconds.
    EXPECT_LT(published.elapsed(), 5000);
    EXPECT_TRUE(second.connection.chainShop());
    EXPECT_EQ(second.connection.prices(0, colorant).price1, 3.25);
    EXPECT_EQ(second.connection.priceOrigin(0, colorant), FormulaDb::PriceOrigin::Shop);

    Formula chainColour;
    // Head office's id 5 appears at a station moved up by ChainIdOffset, which keeps it apart from
    // the shop's own ids.
    const qint64 id = FormulaDbChain::ChainIdOffset + 5;
    ASSERT_TRUE(chainColour.loadCustom(second.connection, id)) << second.connection.lastError().toStdString();
    EXPECT_EQ(chainColour.key(1), QStringLiteral("Chain Lagoon"));
}

} // namespace ChainTest
