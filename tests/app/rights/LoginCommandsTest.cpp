/*
 * Checks how LoginCommands logs an operator in before a dispense and out again after it, depending
 * on two settings. The fixture builds a login database in a temporary folder, and the dialogs
 * answer from queues that each test fills before the call that asks. Tests then look at the
 * operator's name, the number of times rights were applied and the prompts recorded. A last test,
 * without the fixture, checks the file written by WriteLoginFile().
 */
#include "app/rights/LoginCommands.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/Class_Config.h"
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
            // The store lives in its own block and is closed, so that it has let go of the file
            // before the login component opens it.
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret")).ok);
            ASSERT_TRUE(store.setOperatorsInUse(true).ok);
            ASSERT_TRUE(store.setStartLevel(2).ok);
            store.close();
        }
        ASSERT_TRUE(login.setDatabaseFile(path));
        // With nobody logged in the component stands at the start level, the state each test
        // begins from.
        ASSERT_EQ(login.levelNumber(), 2);
    }

    LoginCommands commands()
    {
        // The callback counts in the fixture, so the returned object must not outlive it.
        return LoginCommands(login, config, nullptr, [this] { ++rightsApplied; });
    }

    // Declared first and so destroyed last: the folder goes only after login, which works on a
    // file inside it.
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
    // One call for the login; the logout below adds the second, as the rights change both times.
    EXPECT_EQ(rightsApplied, 1);

    c.LogoutOperatorAfterDispense();
    EXPECT_TRUE(login.operatorName().isEmpty());
    EXPECT_FALSE(c.loggedInForDispense());
    EXPECT_EQ(rightsApplied, 2);
}

TEST_F(LoginCommandsTest, OperatorAlreadyLoggedInStays)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    // Drops the count from the login by hand, so that the final zero speaks only of the dispense
    // calls.
    rightsApplied = 0;
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    // The single queued answer went to loginByOperator(), so LoginOperatorBeforeDispense() had
    // none to use and succeeded without asking.
    EXPECT_TRUE(dialogs.operatorAnswers.isEmpty());
    c.LogoutOperatorAfterDispense();
    EXPECT_EQ(login.operatorName(), QStringLiteral("Anna"));
    EXPECT_EQ(rightsApplied, 0);
}

TEST_F(LoginCommandsTest, BothSettingsLogOutFirstAndAskAgain)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    // With this setting on as well, an operator already logged in does not stay, unlike in the
    // test before.
    config.AlwaysLogoutOperatorAfterDispensed = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    // Forgets the prompt of the first login, so that the size of 1 below counts only the prompt
    // made before the dispense. A second answer is queued for it.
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
    // No answer was queued, which the scripted dialog treats as a cancel; the dispense must not go
    // on and no rights are applied.
    EXPECT_FALSE(c.LoginOperatorBeforeDispense()); // the operator cancelled
    EXPECT_EQ(rightsApplied, 0);
    EXPECT_FALSE(c.loggedInForDispense());
}

TEST_F(LoginCommandsTest, LevelOneNeverForcesALogin)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    LoginCommands c = commands();
    // The fixture starts at level 2, so level 1 has to be entered by hand through the queued level
    // and password answers.
    login.logout();
    dialogs.level(1);
    dialogs.newPassword(QStringLiteral("Level-One"), QStringLiteral("Level-One"));
    ASSERT_TRUE(c.loginByLevel());
    ASSERT_EQ(login.levelNumber(), 1);
    EXPECT_TRUE(c.LoginOperatorBeforeDispense());
    // The call succeeded although nobody is logged in by name, and no operator prompt was shown.
    EXPECT_TRUE(dialogs.operatorLists.isEmpty());
}

TEST(LoginFile, HoldsTheLevelNumber)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(WriteLoginFile(tmp.path(), 3));
    EXPECT_EQ(TestFiles::read(QDir(tmp.path()).filePath(QStringLiteral("login.dat"))), QByteArray("3\r\n"));
    // Writing again to the same folder must replace the 3, not add to it; the number is plain
    // decimal with one line end and no padding.
    ASSERT_TRUE(WriteLoginFile(tmp.path(), 12));
    EXPECT_EQ(TestFiles::read(QDir(tmp.path()).filePath(QStringLiteral("login.dat"))), QByteArray("12\r\n"));
    // No temporary file may stay behind next to the finished one.
    EXPECT_FALSE(QFile::exists(QDir(tmp.path()).filePath(QStringLiteral("login.dat.tmp"))));
}
