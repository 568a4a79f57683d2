/*
 * Runs the login commands against a real login database in a temporary folder, with scripted
 * dialogs giving the answers a person would type. The fixture writes the database through a store,
 * hands the same file to the login component, and builds the commands on that component, the
 * configuration and a callback that counts how often rights are applied. The dose tests set
 * configuration flags, queue answers, call the steps before and after a dose, then check the
 * operator name and the counter. Answers must be queued before the command that asks for them. The
 * remaining tests check the login file and the machine's log of refused logins.
 */
#include "station/LoginCommands.h"
#include "outside/driver/DriverFactory.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/Class_Config.h"
#include "support/FileSizeLimit.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A station with operators in use whose start level is 2, so that the forced login applies.
class LoginCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("Login.db"));
        {
            // The store has its own block and is closed before the component opens the same file.
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret")).ok);
            ASSERT_TRUE(store.setOperatorsInUse(true).ok);
            ASSERT_TRUE(store.setStartLevel(2).ok);
            store.close();
        }
        ASSERT_TRUE(login.setDatabaseFile(path));
        ASSERT_EQ(login.levelNumber(), 2);
    }

    LoginCommands commands()
    {
        // The callback captures the fixture and the commands are given its login and config, so
        // the returned object must not outlive the test.
        return LoginCommands(login, config, nullptr, [this] { ++rightsApplied; });
    }

    // Declared first and so destroyed last, after the login component that works on a file inside
    // it.
    QTemporaryDir tmp;
    ScriptedMessageBox box;
    ScriptedLoginDialogs dialogs;
    LoginComponent login;
    Class_Config config;
    int rightsApplied = 0;
};

TEST_F(LoginCommandsTest, LoginForOneDispenseIsUndoneAfterIt)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    EXPECT_EQ(login.operatorName(), QStringLiteral("Anna"));
    EXPECT_TRUE(c.loggedInForDispense());
    EXPECT_EQ(rightsApplied, 1);

    c.LogoutOperatorAfterDispense();
    EXPECT_TRUE(login.operatorName().isEmpty());
    EXPECT_FALSE(c.loggedInForDispense());
    // One call for the login and one for the logout.
    EXPECT_EQ(rightsApplied, 2);
}

TEST_F(LoginCommandsTest, OperatorAlreadyLoggedInStays)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    // The login above already applied the rights; from zero, the counter covers the dose alone.
    rightsApplied = 0;
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    EXPECT_TRUE(dialogs.operatorAnswers.isEmpty());
    // Only a login made for the dose is undone. Anna logged in beforehand, so she stays and no
    // rights are applied.
    c.LogoutOperatorAfterDispense();
    EXPECT_EQ(login.operatorName(), QStringLiteral("Anna"));
    EXPECT_EQ(rightsApplied, 0);
}

TEST_F(LoginCommandsTest, BothSettingsLogOutFirstAndAskAgain)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    config.AlwaysLogoutOperatorAfterDispensed = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    // Forgets the list shown for the first login, so the size of 1 below counts the dose's own
    // question.
    dialogs.operatorLists.clear();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    EXPECT_EQ(dialogs.operatorLists.size(), 1); // asked again
    c.LogoutOperatorAfterDispense();
    EXPECT_TRUE(login.operatorName().isEmpty());
}

TEST_F(LoginCommandsTest, RefusedLoginStopsTheDispense)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    EXPECT_FALSE(c.LoginOperatorBeforeDispense()); // the operator cancelled
    EXPECT_EQ(rightsApplied, 0);
    EXPECT_FALSE(c.loggedInForDispense());
}

TEST_F(LoginCommandsTest, LevelOneNeverForcesALogin)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    login.logout();
    dialogs.level(1);
    // SetUp gave level 1 no password, so this login is answered with a new one, entered twice.
    dialogs.newPassword(QStringLiteral("Level-One"), QStringLiteral("Level-One"));
    ASSERT_TRUE(c.loginByLevel());
    ASSERT_EQ(login.levelNumber(), 1);
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    EXPECT_TRUE(dialogs.operatorLists.isEmpty());
}

TEST(LoginFile, HoldsTheLevelNumber)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(WriteLoginFile(tmp.path(), 3));
    EXPECT_EQ(TestFiles::read(QDir(tmp.path()).filePath(QStringLiteral("login.dat"))), QByteArray("3\r\n"));
    // Writing 12 over 3 shows that the content is replaced and not appended.
    ASSERT_TRUE(WriteLoginFile(tmp.path(), 12));
    EXPECT_EQ(TestFiles::read(QDir(tmp.path()).filePath(QStringLiteral("login.dat"))), QByteArray("12\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(tmp.path()).filePath(QStringLiteral("login.dat.tmp"))));

    // A file that cannot be replaced (here a disk that is full) is not left with the level
    // before: another program would go on granting it.
    QString error;
    // Starts as true, so the false expected below can only come from the call.
    bool written = true;
    {
        FileSizeLimit full(1);
        written = WriteLoginFile(tmp.path(), 1, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(QDir(tmp.path()).filePath(QStringLiteral("login.dat")))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(tmp.path()).filePath(QStringLiteral("login.dat"))));
}

TEST_F(LoginCommandsTest, RefusedLoginsAreLoggedWithoutTheirPassword)
{
    ManualClock clock;
    const QString loginFile = login.databaseFile();
    {
        LoginStore store;
        ASSERT_TRUE(store.open(loginFile).ok);
        ASSERT_TRUE(store.setLevelPassword(3, QStringLiteral("Admin-Secret")).ok);
    }
    ASSERT_TRUE(login.setDatabaseFile(loginFile));
    QString error;
    auto driver = createDriver(DriverFamily::Tessaro, tmp.path() + QStringLiteral("/bin"), &error);
    ASSERT_TRUE(driver) << error.toStdString();
    const QString driverFolder = tmp.path() + QStringLiteral("/Driver/TESSA");
    ASSERT_TRUE(driver->StartConnection(driverFolder));
    LoginCommands c(login, config, driver.get(), [this] { ++rightsApplied; });

    dialogs.level(3, QStringLiteral("Guess-One"));
    EXPECT_FALSE(c.loginByLevel());
    // A refusal is followed by a wait. Advancing the manual clock by it lets the next attempt be
    // judged without a real delay.
    clock.advance(login.loginWait());
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Guess-Two"));
    EXPECT_FALSE(c.loginButton());
    clock.advance(login.loginWait());
    // The unknown name contains the searched word too, so the last check also shows that such a
    // name is logged only as a question mark.
    dialogs.op(QStringLiteral("Guess-Three"), QStringLiteral("x"));
    EXPECT_FALSE(c.loginByOperator());
    clock.advance(login.loginWait());
    EXPECT_FALSE(c.loginByOperator()) << "cancelled: nothing to log";
    EXPECT_EQ(rightsApplied, 0);

    const QString log = QString::fromUtf8(TestFiles::read(driverFolder + QStringLiteral("/Log/2026-03-15.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tMain\tLogin\tFailed|Level: 3\t")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tMain\tLogin\tFailed|Operator: Anna\t")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tMain\tLogin\tFailed|Operator: ?\t")));
    EXPECT_EQ(log.count(QStringLiteral("Failed|")), 3);
    EXPECT_FALSE(log.contains(QStringLiteral("Guess")));
}
