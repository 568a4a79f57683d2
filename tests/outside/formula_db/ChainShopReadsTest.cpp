// A shop of a chain: head office's prices, price settings and colours arrive in the shop
// server's "chain" schema (written here as the subscription's apply worker writes them: as a
// replica session) and are read beside the shop's own, the shop's own row of a key winning.

#include "TinyDatabase.h"

#include "support/ScriptedMessageBox.h"
#include "support/TestShopServer.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbChain.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/FormulaPrice.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/shop_db/ChainNotices.h"
#include "outside/shop_db/ChainSchema.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ShopStation {
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;

    bool start(const QString &shopLine)
    {
        if (!TinyDatabase::write(dir.path() + QStringLiteral("/DB/TINY/Main.db")))
            return false;
        settings.setCustomFolder(dir.path() + QStringLiteral("/Custom"));
        connection.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        connection.attachSettings(&settings);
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

    QStringList listed()
    {
        QStringList out;
        for (const FormulaDb::CustomRow &row : connection.customRows(0, 50))
            out << row.keys.value(0) + (row.chain ? QStringLiteral(" (chain)") : QString());
        return out;
    }
};

class ChainShopReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        QString error;
        m_line = TestShopServer::freshDatabase(&error);
        ASSERT_FALSE(m_line.isEmpty()) << error.toStdString();
        ASSERT_TRUE(ShopDatabase::addConnection(ShopDbSettings::fromConnectionLine(m_line), m_headOffice, &error))
            << error.toStdString();
        QSqlQuery q(db());
        for (const QStringList &step : ChainSchema::steps())
            for (const QString &statement : step)
                ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
        QSqlDatabase chain = db();
        ASSERT_TRUE(ChainNotices::install(chain, &error)) << error.toStdString();
        // What the apply worker runs as: ordinary triggers stay silent.
        ASSERT_TRUE(q.exec(QStringLiteral("SET session_replication_role = replica")));
    }

    void TearDown() override
    {
        QSqlDatabase::removeDatabase(m_headOffice);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_headOffice, false); }

    void write(const QString &statement, const QVariantList &binds = {})
    {
        QSqlQuery q(db());
        if (binds.isEmpty()) {
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Head office publishes a colour: the row a station saved, moved into the chain's table
    // under head office's id, its first key as head office's tool may leave it (not folded).
    void publishColour(ShopStation &s, qint64 headOfficeId, const QString &key)
    {
        Formula f = s.standard(key);
        bool saved = false;
        ASSERT_TRUE(f.saveAsCustom(s.connection, false, &saved) && saved) << s.connection.lastError().toStdString();
        write(QStringLiteral("INSERT INTO chain.colours (folder, id, key1, keys, base_id, base_code, can_id,"
                             " can_description, color, created, data, lab_l, lab_a, lab_b)"
                             " SELECT 'TINY', ?, ?, ?, base_id, base_code, can_id, can_description, color, created,"
                             " data, lab_l, lab_a, lab_b FROM \"custom/TINY\".custom_formulas WHERE id = ?"),
              {headOfficeId, key, key, f.id()});
        write(QStringLiteral("DELETE FROM \"custom/TINY\".custom_formulas WHERE id = ?"), {f.id()});
    }

    QString m_line;
    const QString m_headOffice = QStringLiteral("head-office");
    ScriptedMessageBox box;
};

} // namespace

// The custom list of a chain shop: the chain's colours among the shop's own formulas in key
// order, each marked; a shop formula under the same keys hides the chain's; search, first match
// and load read both; saving a chain colour files the shop's copy, which then is the one listed.
TEST_F(ChainShopReads, TheChainsColoursListBesideTheShopsOwnAndASameKeyShopFormulaHidesThem)
{
    ShopStation s;
    ASSERT_TRUE(s.start(m_line)) << s.connection.lastError().toStdString();
    publishColour(s, 7, QStringLiteral("Atlantic"));
    publishColour(s, 8, QStringLiteral("Zenith"));
    publishColour(s, 9, QStringLiteral("Harbour"));
    bool saved = false;
    Formula own = s.standard(QStringLiteral("Berry"));
    ASSERT_TRUE(own.saveAsCustom(s.connection, false, &saved) && saved);
    Formula sameKey = s.standard(QStringLiteral("HARBOUR"));
    ASSERT_TRUE(sameKey.saveAsCustom(s.connection, false, &saved) && saved);
    // The station learns of the chain at its next reading of the shared prices (a notice).
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.connection.chainShop(); }, 5000));

    EXPECT_EQ(s.listed(), (QStringList{QStringLiteral("Atlantic (chain)"), QStringLiteral("Berry"),
                                       QStringLiteral("HARBOUR"), QStringLiteral("Zenith (chain)")}));
    EXPECT_EQ(s.connection.customRowCount(), 4);
    EXPECT_EQ(s.connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("zen"), false}), 1);
    EXPECT_EQ(s.connection.customFirstMatch(QStringLiteral("ZEN")), 3);

    const FormulaDb::CustomRow zenith = s.connection.customRows(3, 1).value(0);
    ASSERT_TRUE(zenith.chain);
    EXPECT_TRUE(FormulaDbChain::isChainId(zenith.id));
    Formula chainColour;
    ASSERT_TRUE(chainColour.loadCustom(s.connection, zenith.id)) << s.connection.lastError().toStdString();
    EXPECT_EQ(chainColour.key(1), QStringLiteral("Zenith"));
    // The colour search finds it (the standard formula it was made from has the same colour).
    bool found = false;
    for (const FormulaDb::ColourHit &hit : s.connection.colourSearch(Colour::Lab{}, 50))
        found = found || (hit.custom && hit.formulaId == zenith.id);
    EXPECT_TRUE(found);

    // Read-only here: no delete reaches head office's row; a save is the shop's copy.
    EXPECT_FALSE(chainColour.deleteCustom(s.connection));
    chainColour.setAdjustment(3.0);
    ASSERT_TRUE(chainColour.saveAsCustom(s.connection, false, &saved) && saved) << s.connection.lastError().toStdString();
    EXPECT_FALSE(FormulaDbChain::isChainId(chainColour.id()));
    EXPECT_EQ(s.listed().value(3), QStringLiteral("Zenith"));
    EXPECT_EQ(s.connection.customRowCount(), 4);
    QSqlQuery left(db());
    ASSERT_TRUE(left.exec(QStringLiteral("SELECT count(*) FROM chain.colours")) && left.next());
    EXPECT_EQ(left.value(0).toInt(), 3);
}

// Prices: head office's where the shop has none of its own, the shop's own where it has one,
// the database's for the rest; each says whose it is, and a formula's price says whether it
// used any of head office's. The chain's price settings fill the keys the shop's own lack.
TEST_F(ChainShopReads, HeadOfficesPricesApplyWhereTheShopHasNoneOfItsOwn)
{
    write(QStringLiteral("INSERT INTO chain.prices VALUES ('TINY', 0, 1, 111, 90, 60), ('TINY', 0, 2, 55, 44, 22),"
                         " ('TINY', 1, 1, 12, 9, 7), ('OTHER', 0, 3, 999, 999, 999)"));
    write(QStringLiteral("INSERT INTO chain.price_settings VALUES ('TINY', 'vat', '21'), ('TINY', 'gain_base', '5')"));
    ShopStation s;
    ASSERT_TRUE(s.start(m_line)) << s.connection.lastError().toStdString();
    ASSERT_TRUE(s.connection.chainShop());
    ASSERT_TRUE(s.connection.beginEdit());
    ASSERT_TRUE(s.connection.setPrices(0, 2, 60, 48, 25)) << s.connection.lastError().toStdString();
    ASSERT_TRUE(s.connection.commitEdit());

    struct Case {
        int kind;
        qint32 id;
        double price1;
        FormulaDb::PriceOrigin origin;
    };
    const Case cases[] = {
        {0, 1, 111, FormulaDb::PriceOrigin::Chain},
        {0, 2, 60, FormulaDb::PriceOrigin::Shop},
        {0, 3, 10, FormulaDb::PriceOrigin::Database}, // another folder's price is not this database's
        {1, 1, 12, FormulaDb::PriceOrigin::Chain},
        {1, 2, 5, FormulaDb::PriceOrigin::Database},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.id);
        EXPECT_EQ(s.connection.prices(c.kind, c.id).price1, c.price1);
        EXPECT_EQ(s.connection.priceOrigin(c.kind, c.id), c.origin);
    }
    EXPECT_EQ(s.settings.vatPercent(), 21.0);

    // The shop's own setting wins over head office's, and a later station reads the same.
    s.settings.setVatPercent(10.0);
    QString error;
    ASSERT_TRUE(s.settings.commit(&error)) << error.toStdString();
    ShopStation later;
    ASSERT_TRUE(later.start(m_line));
    EXPECT_EQ(later.settings.vatPercent(), 10.0);
    EXPECT_EQ(later.connection.prices(0, 2).price1, 60);
    EXPECT_EQ(later.connection.prices(0, 1).price1, 111);

    const Formula f = later.standard(QStringLiteral("x"));
    EXPECT_TRUE(FormulaPrice(f, 0).chainPrices());
}

// Head office's change reaches a running station: the apply worker's write (a replica
// session) fires the chain's triggers, whose notice the station's listener answers by reading
// the prices, the settings and the chain's colours again.
TEST_F(ChainShopReads, AnApplyWorkersWriteReachesARunningStationWithoutARestart)
{
    ShopStation s;
    ASSERT_TRUE(s.start(m_line)) << s.connection.lastError().toStdString();
    int reloads = 0;
    QObject::connect(&s.connection, &FormulaDbConnection::sharedDataReloaded, [&] { ++reloads; });
    ASSERT_EQ(s.connection.prices(0, 1).price1, 100);

    // Many rows in one transaction: one notice.
    write(QStringLiteral("INSERT INTO chain.prices SELECT 'TINY', 0, n, 150 + n, 1, 1 FROM generate_series(1, 50) n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.connection.prices(0, 1).price1 == 151; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(reloads, 1);

    write(QStringLiteral("INSERT INTO chain.price_settings VALUES ('TINY', 'vat', '19')"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.settings.vatPercent() == 19.0; }, 5000));

    const int before = s.connection.customRowCount();
    publishColour(s, 40, QStringLiteral("Lagoon"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.listed().contains(QStringLiteral("Lagoon (chain)")); }, 5000));
    EXPECT_EQ(s.connection.customRowCount(), before + 1);
    bool found = false;
    for (const FormulaDb::ColourHit &hit : s.connection.colourSearch(Colour::Lab{}, 50))
        found = found || hit.code.compare(QStringLiteral("Lagoon"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(found) << "the colour search reads the colours again too";

    // Head office takes its prices back (a re-seed's truncate tells too): the database's apply again.
    write(QStringLiteral("TRUNCATE chain.prices"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.connection.prices(0, 1).price1 == 100; }, 5000));
    EXPECT_EQ(s.connection.priceOrigin(0, 1), FormulaDb::PriceOrigin::Database);
}
