/*
 * Checks what setting up the chain leaves on the servers: which tables travel which way, what the
 * subscriptions and their role hold, and that a shop's history arrives once even when the shop
 * joins twice. Prices go from head office to the shops and doses the other way, so a test writes
 * at one end and polls at the other. For the setup itself the tests read PostgreSQL's own catalogs
 * with column() and compare the result with names(). The last test adds its shop itself, because
 * it needs doses from before that.
 */
#include "ChainFixture.h"

namespace ChainTest
{
namespace {

// Both shops use the station name "Counter 1", so the count of 3 shows that head office keeps
// their doses apart by shop. In all 3 + 2 makes 5 doses and, with two lines each, 10 lines.
TEST_F(Chain, PriceAtHeadOfficeAndDosesAtTheShopsCrossOnce)
{
    Sql office(m_servers.headOffice());
    ASSERT_TRUE(office.exec(QStringLiteral("INSERT INTO chain.prices VALUES ('Demo', 1, 42, 9.5, 10.5, 4)")));
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 3, QStringLiteral("a"));
    dose(m_servers.shop(1), QStringLiteral("Counter 1"), 2, QStringLiteral("b"));
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        // 9.5 has an exact binary form, so comparing it with == is sound.
        EXPECT_TRUE(ChainServers::waitFor([&] {
            return shop.value(QStringLiteral("SELECT price1 FROM chain.prices WHERE item_id = 42")).toDouble() == 9.5;
        })) << "shop " << i;
    }
    EXPECT_TRUE(ChainServers::waitFor([&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history")) == 5; }));
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 1' AND station = 'Counter 1'")), 3);
    EXPECT_TRUE(ChainServers::waitFor(
        [&] { return office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")) == 10; }));
}

} // namespace
} // namespace ChainTest

namespace ChainTest
{
namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *name : list)
        out << QString::fromLatin1(name);
    return out;
}

// Keeps the order of the query's rows, and the lists are compared in order, so a query that can
// give several rows needs an ORDER BY. A failed query fails the test even inside waitFor, so poll
// with it only while the server is up.
QStringList column(Sql &sql, const QString &query)
{
    QStringList out;
    QSqlQuery q(sql.db());
    EXPECT_TRUE(q.exec(query)) << q.lastError().text().toStdString();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Each table is written on one side only: what a server publishes it never subscribes to,
// and head office and the shops publish different tables.
TEST_F(Chain, NoTableIsWrittenOnBothSides)
{
    Sql office(m_servers.headOffice());
    const QString published = QStringLiteral("SELECT schemaname || '.' || tablename FROM pg_publication_tables ORDER BY 1");
    // Head office has one subscription per shop and each lists the same two tables, so DISTINCT
    // turns four rows into two names. The regclass text carries the schema as long as chain is not
    // in the search path.
    const QString subscribed = QStringLiteral("SELECT DISTINCT srrelid::regclass::text FROM pg_subscription_rel ORDER BY 1");
    const QStringList officePublishes = column(office, published);
    EXPECT_EQ(officePublishes, names({"chain.colours", "chain.price_settings", "chain.prices"}));
    EXPECT_TRUE(ChainServers::waitFor([&] { return column(office, subscribed).size() == 2; }));
    EXPECT_EQ(column(office, subscribed), names({"chain.history", "chain.history_lines"}));
    for (int i = 0; i < 2; ++i) {
        Sql shop(m_servers.shop(i));
        EXPECT_EQ(column(shop, published), names({"chain.history", "chain.history_lines"}));
        EXPECT_TRUE(ChainServers::waitFor([&] { return column(shop, subscribed).size() == 3; }));
        // Equal to head office's list and without a name in common with the shop's own published
        // tables, which were checked just above.
        EXPECT_EQ(column(shop, subscribed), officePublishes);
    }
}

// The catalog keeps every subscription's connection string: it names a service, never a
// password; and the role it logs in as may replicate and read what is published, no more.
TEST_F(Chain, SubscriptionsHoldNoPasswordAndTheirRoleNoOtherRight)
{
    Sql office(m_servers.headOffice());
    Sql shop(m_servers.shop(0));
    const QString conninfo = QStringLiteral("SELECT subconninfo FROM pg_subscription ORDER BY subname");
    EXPECT_EQ(column(office, conninfo), names({"service=shop1", "service=shop2"}));
    EXPECT_EQ(column(shop, conninfo), names({"service=head-office"}));
    const QString secret = ChainServers::replicationPassword();
    // Looks for the word as well as for the replication password itself. strpos takes the bound
    // value literally, where LIKE would read a % or _ in it as a wildcard.
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_subscription WHERE subconninfo ILIKE '%password%'"
                                          " OR strpos(subconninfo, ?) > 0"),
                           {secret}),
              0);

    const QString rights = QStringLiteral("SELECT rolsuper OR rolcreatedb OR rolcreaterole OR rolbypassrls,"
                                          " rolreplication FROM pg_roles WHERE rolname = 'mixora_chain'");
    EXPECT_FALSE(office.value(rights).toBool());
    struct Right {
        Sql *server;
        const char *table;
        bool readable;
    };
    // The same table name can differ by server: chain.history is readable at the shop, which
    // publishes it, and closed at head office, which only receives it. The shop's own public
    // tables stay closed, although the doses begin in one of them.
    for (const Right &r : {Right{&office, "chain.prices", true}, Right{&office, "chain.colours", true},
                           Right{&office, "chain.history", false}, Right{&office, "chain.shops", false},
                           Right{&shop, "chain.history", true}, Right{&shop, "chain.history_lines", true},
                           Right{&shop, "public.dispenses", false}, Right{&shop, "public.operators", false}})
        EXPECT_EQ(r.server->value(QStringLiteral("SELECT has_table_privilege('mixora_chain', ?, 'SELECT')"),
                                  {QString::fromLatin1(r.table)})
                      .toBool(),
                  r.readable)
            << r.table;
    EXPECT_FALSE(office.value(QStringLiteral("SELECT has_table_privilege('mixora_chain', 'chain.prices', 'INSERT')")).toBool());
}

// What a shop dosed before it joined reaches head office once, also when it is added again
// (its whole history is then sent again, and head office lets each dose in once).
TEST_F(ChainBeforeShops, HistoryFromBeforeTheShopJoinedIsSentOnce)
{
    // Here the shop doses before add-shop has run, so init has to make the tables that dose()
    // writes into.
    const ToolRun init = tool({QStringLiteral("--service"), ChainServers::shopService(0), QStringLiteral("init")});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    dose(m_servers.shop(0), QStringLiteral("Counter 1"), 30, QStringLiteral("before"));
    addShop(0);
    dose(m_servers.shop(0), QStringLiteral("Counter 2"), 5, QStringLiteral("after"));
    Sql office(m_servers.headOffice());
    const QString arrived = QStringLiteral("SELECT count(*) FROM chain.history WHERE shop = 'Shop 1'");
    // 30 doses from before joining and 5 from after it.
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) == 35; })) << office.count(arrived);

    const ToolRun removed = tool({QStringLiteral("chain"), QStringLiteral("remove-shop"), QStringLiteral("--service"),
                                  ChainServers::shopService(0), QStringLiteral("--name"), shopName(0)});
    ASSERT_EQ(removed.code, 0) << removed.err.toStdString();
    // Dosed while the shop belongs to no chain, so only the copy made when it is added again can
    // bring them: 35 + 5 makes 40. Their tag keeps the uids apart from the five "after" ones of
    // the same station.
    dose(m_servers.shop(0), QStringLiteral("Counter 2"), 5, QStringLiteral("between"));
    addShop(0);
    ASSERT_TRUE(ChainServers::waitFor([&] { return office.count(arrived) == 40; })) << office.count(arrived);
    // The first copy of the second subscription is done when its tables are ready.
    ASSERT_TRUE(ChainServers::waitFor([&] {
        return office.count(QStringLiteral("SELECT count(*) FROM pg_subscription_rel WHERE srsubstate <> 'r'")) == 0;
    }));
    // Counted again now that the copy is over: the wait above could have ended at 40 with more
    // rows still to come, and a dose let in twice would show here. 40 doses with two lines each
    // make 80.
    EXPECT_EQ(office.count(arrived), 40);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.history_lines")), 80);
}

} // namespace
} // namespace ChainTest
