/*
 * Gives the tool requests that it must refuse and checks its exit code and its words on the error
 * output. Both tests begin with bare servers and initialise head office themselves. Their steps
 * build on one another, so the order matters: a later step counts on the shops, settings and
 * stopped servers that the earlier ones left. The codes seen here are 1 for a server that cannot
 * be reached, 2 for a wrong command line, 5 for a head office or shop that is not set up in the
 * chain, 6 for a shop already in it and 7 for an unsuitable server setting.
 */
#include "ChainFixture.h"

namespace ChainTest
{
namespace {

// Without --name in extra the shop goes by its service's name, which is why the messages below
// call it "shop1".
QStringList addShopArguments(const QStringList &extra = {})
{
    return QStringList{QStringLiteral("chain"), QStringLiteral("add-shop"), QStringLiteral("--service"),
                       ChainServers::shopService(0)}
        + extra;
}

// Each refusal has its exit code and says what to do; none leaves a subscription or a shop
// entry behind.
TEST_F(ChainServersOnly, RefusalsSayWhyAndLeaveNoSubscription)
{
    // Has to run before init-head-office, since the missing initialisation is what it is refused
    // for.
    const ToolRun early = tool(addShopArguments());
    EXPECT_EQ(early.code, 5);
    EXPECT_TRUE(early.err.contains(QStringLiteral("is not initialised: run \"mixora-shopdb --head-office-service "
                                                  "head-office chain init-head-office\" first")))
        << early.err.toStdString();
    const ToolRun status = tool({QStringLiteral("chain"), QStringLiteral("status")});
    EXPECT_EQ(status.code, 5) << status.err.toStdString();

    ASSERT_EQ(tool({QStringLiteral("chain"), QStringLiteral("init-head-office")}).code, 0);
    // Run twice, it finds its work done.
    const ToolRun again = tool({QStringLiteral("chain"), QStringLiteral("init-head-office")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();

    struct Case {
        const char *name;
        QStringList arguments;
        int code;
        const char *says;
    };
    // The first four are wrong as command lines and give 2. The last one is well formed and fails
    // only against the list of shops, so it gives 5.
    const QList<Case> cases = {
        {"a password in a link", addShopArguments({QStringLiteral("--shop-link"), QStringLiteral("service=shop1 password=x")}),
         2, "a link holds a password"},
        {"a name with no letter", addShopArguments({QStringLiteral("--name"), QStringLiteral("--- ")}), 2,
         "holds no letter or digit"},
        {"no shop named", {QStringLiteral("chain"), QStringLiteral("add-shop")}, 2, "add-shop needs"},
        {"an unknown chain command", {QStringLiteral("chain"), QStringLiteral("merge")}, 2, "chain needs"},
        {"a shop not in the chain", {QStringLiteral("chain"), QStringLiteral("remove-shop"), QStringLiteral("--name"),
                                     QStringLiteral("Nowhere")},
         5, "the shop \"Nowhere\" is not in the chain"},
    };
    for (const Case &c : cases) {
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << c.name << ": " << run.err.toStdString();
    }
    // A link head office's server cannot follow: what was set up on head office is taken back.
    const ToolRun badLink = tool(addShopArguments({QStringLiteral("--shop-link"), QStringLiteral("service=nowhere")}));
    EXPECT_EQ(badLink.code, 1);
    EXPECT_TRUE(badLink.err.contains(QStringLiteral("head office reaches the shop by \"service=nowhere\", read by head "
                                                    "office's server")))
        << badLink.err.toStdString();
    // These two zeros speak for all the refusals so far, not only for the bad link.
    Sql office(m_servers.headOffice());
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_subscription")), 0);
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM chain.shops")), 0);

    // Shop 1 stays down for the rest of the test; the steps after this one use shop 0.
    ASSERT_TRUE(m_servers.shop(1).halt());
    const ToolRun away = tool({QStringLiteral("chain"), QStringLiteral("add-shop"), QStringLiteral("--service"),
                               ChainServers::shopService(1)});
    EXPECT_EQ(away.code, 1);
    EXPECT_TRUE(away.err.contains(QStringLiteral("the shop \"shop2\" (service \"shop2\") does not answer")))
        << away.err.toStdString();

    // The same arguments that were refused at the start now succeed, which also shows that the
    // attempt with "service=nowhere" left nothing in the way.
    ASSERT_EQ(tool(addShopArguments()).code, 0);
    const ToolRun twice = tool(addShopArguments());
    EXPECT_EQ(twice.code, 6);
    EXPECT_TRUE(twice.err.contains(QStringLiteral("the shop \"shop1\" is in the chain already"))) << twice.err.toStdString();
    // The same server under another name is the same shop.
    const ToolRun renamed = tool(addShopArguments({QStringLiteral("--name"), QStringLiteral("Elsewhere")}));
    EXPECT_EQ(renamed.code, 6);
    EXPECT_TRUE(renamed.err.contains(QStringLiteral("that server is the shop \"shop1\" already"))) << renamed.err.toStdString();
    // The one subscription is that of the add-shop that succeeded; neither repetition made
    // another.
    EXPECT_EQ(office.count(QStringLiteral("SELECT count(*) FROM pg_subscription")), 1);
}

// Looks at both sides of the chain: a shop with too few replication workers and a head office
// whose wal_level is too low both give code 7, with the setting and its present value in the
// message.
TEST_F(ChainServersOnly, AServerThatCannotReplicateIsNamedWithTheSettingToRaise)
{
    ASSERT_EQ(tool({QStringLiteral("chain"), QStringLiteral("init-head-office")}).code, 0);
    {
        // The block ends the connection before the server is halted.
        Sql shop(m_servers.shop(0));
        ASSERT_TRUE(shop.exec(QStringLiteral("ALTER SYSTEM SET max_logical_replication_workers = 1")));
    }
    // PostgreSQL reads this setting only when it starts, so the new value counts only after the
    // halt and resume.
    ASSERT_TRUE(m_servers.shop(0).halt());
    ASSERT_TRUE(m_servers.shop(0).resume());
    const ToolRun workers = tool(addShopArguments());
    EXPECT_EQ(workers.code, 7);
    EXPECT_TRUE(workers.err.contains(QStringLiteral("the shop \"shop1\" has max_logical_replication_workers = 1")))
        << workers.err.toStdString();

    // With no shared server at hand this part is left out and the test goes on below.
    if (!TestShopServer::connectionLine().isEmpty()) {
        // The tests' shared server keeps the default wal_level.
        addAdminService(QStringLiteral("plain"), TestShopServer::connectionLine());
        const ToolRun plain = tool({QStringLiteral("--head-office-service"), QStringLiteral("plain"), QStringLiteral("chain"),
                                    QStringLiteral("init-head-office")});
        EXPECT_EQ(plain.code, 7);
        EXPECT_TRUE(plain.err.contains(QStringLiteral("head office has wal_level = replica: set \"wal_level = logical\"")))
            << plain.err.toStdString();
    }

    // Comes last because the steps above need head office running. The same status command gave 5
    // for a head office that answers but is not initialised; one that does not answer gives 1.
    ASSERT_TRUE(m_servers.headOffice().halt());
    const ToolRun away = tool({QStringLiteral("chain"), QStringLiteral("status")});
    EXPECT_EQ(away.code, 1);
    EXPECT_TRUE(away.err.contains(QStringLiteral("head office (service \"head-office\") does not answer"))) << away.err.toStdString();
}

} // namespace
} // namespace ChainTest
