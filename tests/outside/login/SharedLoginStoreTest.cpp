/*
 * Runs several LoginStore objects against one shop database to check what they share, when a
 * change becomes visible and what gets refused, then checks the fallback to a station's own file.
 * A store answers lookups from what it last read, so a change made through another store shows
 * only after refresh. Both tests need the test server.
 */
#include "outside/login/LoginStore.h"
#include "outside/login/PasswordHash.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "support/TestShopServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The line supplies the connection values; the station name tells the stores of one test apart.
ShopDbSettings stationOn(const QString &line, const QString &name)
{
    ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
    s.enabled = true;
    s.station = name;
    return s;
}

} // namespace

TEST(SharedLoginStore, TwoStationsShareOperatorsAndLevelsWithHashedPasswords)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    QTemporaryDir dir;
    LoginStore a, b;
    // Each store gets its own local file, so the shop database is all that a and b have in common.
    ASSERT_TRUE(a.openShop(stationOn(line, QStringLiteral("a")), dir.filePath(QStringLiteral("a.db")))) ;
    ASSERT_TRUE(b.openShop(stationOn(line, QStringLiteral("b")), dir.filePath(QStringLiteral("b.db"))));
    EXPECT_TRUE(a.isWritable());
    EXPECT_EQ(b.levels().size(), 3) << "the first station seeds the default levels once";

    ASSERT_TRUE(a.addOperator(QStringLiteral("Ann"), LoginStore::SupervisorLevel, QStringLiteral("secret-1")));
    ASSERT_TRUE(a.setOperatorsInUse(true));
    EXPECT_EQ(b.findOperator(QStringLiteral("ann")), nullptr) << "b has not looked again yet";
    ASSERT_TRUE(b.refresh());
    // Looking up "ann" finds "Ann", so names match whatever their case.
    const LoginOperator *ann = b.findOperator(QStringLiteral("ann"));
    ASSERT_NE(ann, nullptr);
    EXPECT_TRUE(b.operatorsInUse());
    EXPECT_TRUE(PasswordHash::verify(ann->passwordHash, QStringLiteral("secret-1")));

    // b's memory is behind: the server still refuses a second "Ann" in another case.
    LoginStore c;
    ASSERT_TRUE(c.openShop(stationOn(line, QStringLiteral("c")), dir.filePath(QStringLiteral("c.db"))));
    ASSERT_TRUE(a.deleteOperator(QStringLiteral("Ann")));
    ASSERT_TRUE(a.addOperator(QStringLiteral("ANN"), LoginStore::OperatorLevel, QStringLiteral("secret-2")));
    EXPECT_FALSE(c.addOperator(QStringLiteral("aNN"), LoginStore::OperatorLevel, QStringLiteral("secret-3")));

    // The change travels the other way here, from b to a: writing is not tied to the station that
    // seeded the levels.
    ASSERT_TRUE(b.setLevelPassword(LoginStore::AdministratorLevel, QStringLiteral("admin-pw")));
    ASSERT_TRUE(a.refresh());
    EXPECT_TRUE(PasswordHash::verify(a.level(LoginStore::AdministratorLevel)->passwordHash, QStringLiteral("admin-pw")));

    // Nothing on the server is a password in clear.
    {
        const ShopDbSettings s = stationOn(line, QStringLiteral("look"));
        // The connection and its query live in an inner block because removeDatabase needs both
        // gone first; otherwise Qt warns that the connection is still in use.
        QSqlDatabase look = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("login-look"));
        look.setHostName(s.host);
        look.setPort(s.port);
        look.setDatabaseName(s.dbName);
        look.setUserName(s.user);
        ASSERT_TRUE(look.open());
        QSqlQuery q(look);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT password_hash FROM operators UNION ALL SELECT password_hash FROM levels")));
        while (q.next())
            EXPECT_FALSE(q.value(0).toString().contains(QStringLiteral("secret"))
                         || q.value(0).toString().contains(QStringLiteral("admin-pw")));
        look.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("login-look"));
}

TEST(SharedLoginStore, WithTheServerAwayTheStationsOwnFileIsReadOnly)
{
    SKIP_WITHOUT_TEST_SERVER();
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("Login.db"));
    {
        // The block closes this store before openShop is given the same file below.
        LoginStore local;
        ASSERT_TRUE(local.open(own));
        ASSERT_TRUE(local.addOperator(QStringLiteral("Bob"), LoginStore::OperatorLevel, QStringLiteral("pw-bob")));
    }
    ShopDbSettings away = stationOn(TestShopServer::connectionLine(), QStringLiteral("a"));
    // libpq takes a host that starts with a slash as a directory of Unix sockets. The temporary
    // directory holds none, so connecting fails without a network wait.
    away.host = dir.path();
    LoginStore store;
    const LoginResult r = store.openShop(away, own);
    // A failed result still leaves the store readable: Bob comes from the local file, while adding
    // Eve is refused.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("does not answer"))) << r.error.toStdString();
    EXPECT_NE(store.findOperator(QStringLiteral("bob")), nullptr);
    EXPECT_FALSE(store.isWritable());
    EXPECT_FALSE(store.addOperator(QStringLiteral("Eve"), LoginStore::AdministratorLevel, QStringLiteral("pw-eve")));
}
