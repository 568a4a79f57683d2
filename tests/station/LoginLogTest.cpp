/*
 * Checks what the login commands write to the activity log of a simulated machine, and when they
 * apply the rights again. A login database is prepared through a store, a driver is connected so
 * that it keeps a log under its folder, and the commands get the login component, the
 * configuration and that driver. Scripted dialogs answer the questions, and the tests then read
 * the log file back, pick out its login entries and compare their texts in order. The driver must
 * be connected before the first login.
 */
#include "station/LoginCommands.h"
#include "outside/driver/DriverFactory.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/Class_Config.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The machine's activity log says who worked at the station: every successful login, by level
// or by operator, and the one a dose asked for, with the level's name beside it.
TEST(LoginLog, EverySuccessfulLoginIsLoggedWithItsLevelAndOperator)
{
    QTemporaryDir tmp;
    ManualClock clock;
    ScriptedMessageBox box;
    ScriptedLoginDialogs dialogs;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("Login.db"));
    {
        // The store goes out of scope before the component below opens the same file.
        LoginStore store;
        ASSERT_TRUE(store.open(path).ok);
        ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret")).ok);
        ASSERT_TRUE(store.setOperatorsInUse(true).ok);
        ASSERT_TRUE(store.setStartLevel(2).ok);
    }
    LoginComponent login;
    ASSERT_TRUE(login.setDatabaseFile(path));
    QString error;
    auto driver = createDriver(DriverFamily::Tessaro, tmp.path() + QStringLiteral("/bin"), &error);
    ASSERT_TRUE(driver) << error.toStdString();
    const QString driverFolder = tmp.path() + QStringLiteral("/Driver/TESSA");
    ASSERT_TRUE(driver->StartConnection(driverFolder));
    Class_Config config;
    config.AlwaysLoginOperatorBeforeDispense = true;
    int rightsApplied = 0;
    LoginCommands commands(login, config, driver.get(), [&] { ++rightsApplied; });
    // Taken while the station stands at its start level 2. By the time of the comparison the login
    // is at level 1 and would give another name.
    const QString supervisor = login.levelName();

    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(commands.loginByOperator());
    commands.logout();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(commands.LoginOperatorBeforeDispense());
    commands.LogoutOperatorAfterDispense();
    dialogs.level(1);
    dialogs.newPassword(QStringLiteral("Level-One"), QStringLiteral("Level-One"));
    ASSERT_TRUE(commands.loginByLevel());
    // Operator login, logout, login for the dose, logout after it and the login by level make
    // five.
    EXPECT_EQ(rightsApplied, 5);

    // The log file is found by listing the folder, so the test doesn't depend on the date in its
    // name. The manual clock isn't moved, which keeps the entries in one day's file.
    const QStringList logins = QString::fromUtf8(TestFiles::read(driverFolder + QStringLiteral("/Log/")
                                                                 + QDir(driverFolder + QStringLiteral("/Log"))
                                                                       .entryList(QDir::Files)
                                                                       .value(0)))
                                   .split(QLatin1Char('\n'))
                                   .filter(QStringLiteral("\tMain\tLogin\t"));
    QStringList texts;
    // Counted from zero, Main is field 1, Login field 2, the text field 3 and the level's name
    // field 4. A logout has no level name, so trimming the tab left at its end gives plain
    // "Logout".
    for (const QString &line : logins)
        texts << line.section(QLatin1Char('\t'), 3, 4).trimmed();
    // Joined into one string on both sides, so a failure prints the whole list. The last entry is
    // compared with the current level name, which is level 1 after the final login.
    EXPECT_EQ(texts.join(u'\n').toStdString(), (QStringList{QStringLiteral("Level: 2|Operator: Anna\t") + supervisor, QStringLiteral("Logout"),
                                  QStringLiteral("Level: 2|Operator: Anna\t") + supervisor, QStringLiteral("Logout"),
                                  QStringLiteral("Level: 1\t") + login.levelName()})
                                                    .join(u'\n')
                                                    .toStdString());
}

namespace {

// A station with operators in use: Anna at level 2, Ben at level 1, logged in as Anna.
class DoseLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("Login.db"));
        {
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret")).ok);
            ASSERT_TRUE(store.addOperator(QStringLiteral("Ben"), 1, QStringLiteral("Ben-Secret")).ok);
            ASSERT_TRUE(store.setOperatorsInUse(true).ok);
            ASSERT_TRUE(store.setStartLevel(2).ok);
        }
        ASSERT_TRUE(login.setDatabaseFile(path));
        QString error;
        // The connection gives the driver the folder under which logged() later looks for the log.
        driver = createDriver(DriverFamily::Tessaro, tmp.path() + QStringLiteral("/bin"), &error);
        ASSERT_TRUE(driver) << error.toStdString();
        ASSERT_TRUE(driver->StartConnection(tmp.path() + QStringLiteral("/Driver/TESSA")));
    }
    LoginCommands commands()
    {
        // The commands get a plain pointer to the driver the fixture owns, and the callback
        // captures the fixture, so they must not outlive the test.
        return LoginCommands(login, config, driver.get(), [this] { ++rightsApplied; });
    }
    // The texts of the login entries of the activity log, in order.
    QStringList logged() const
    {
        const QString folder = tmp.path() + QStringLiteral("/Driver/TESSA/Log/");
        QStringList texts;
        // Reads the file afresh on each call, so the list grows during a test; a caller that wants
        // only the new entries skips the earlier ones. Field 3 alone is kept, which leaves out the
        // level's name.
        for (const QString &line : QString::fromUtf8(TestFiles::read(folder + QDir(folder).entryList(QDir::Files).value(0)))
                                       .split(QLatin1Char('\n'))
                                       .filter(QStringLiteral("\tMain\tLogin\t")))
            texts << line.section(QLatin1Char('\t'), 3, 3);
        return texts;
    }

    QTemporaryDir tmp;
    ManualClock clock;
    ScriptedMessageBox box;
    ScriptedLoginDialogs dialogs;
    LoginComponent login;
    Class_Config config;
    std::unique_ptr<Driver> driver;
    int rightsApplied = 0;
};

} // namespace

// With both dose settings on, the operator at the screen is logged out before each dose and
// must log in again; a refused login is logged and stops the dose.
TEST_F(DoseLoginTest, BeforeEachDoseTheOperatorIsLoggedOutAndARefusalIsLogged)
{
    config.AlwaysLoginOperatorBeforeDispense = true;
    config.AlwaysLogoutOperatorAfterDispensed = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    // Drops the count of the login above, so that what follows is measured from zero.
    rightsApplied = 0;

    dialogs.op(QStringLiteral("Anna"), QStringLiteral("wrong"));
    // The logout comes before the question. It applies the rights once, and the wrong password
    // then adds a log entry but no second call.
    EXPECT_FALSE(c.LoginOperatorBeforeDispense());
    EXPECT_EQ(rightsApplied, 1) << "the logout applied the rights";
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("Level: 2|Operator: Anna"), QStringLiteral("Logout"),
                                     QStringLiteral("Failed|Operator: Anna")}));
    // A refusal does not bring back the operator who was logged out for the dose.
    EXPECT_TRUE(login.operatorName().isEmpty());

    // Passes the wait that follows a refused login, so that the correct password is accepted.
    clock.advance(login.loginWait());
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(c.LoginOperatorBeforeDispense());
    c.LogoutOperatorAfterDispense();
    // Three entries are already there, so mid(3) leaves those of the second dose. It begins with a
    // logout although the refusal had left no operator logged in.
    EXPECT_EQ(logged().mid(3), (QStringList{QStringLiteral("Logout"), QStringLiteral("Level: 2|Operator: Anna"),
                                            QStringLiteral("Logout")}));
    EXPECT_TRUE(login.operatorName().isEmpty());
}

// Level 1 is never forced to log in or out around a dose.
TEST_F(DoseLoginTest, AnOperatorOfLevelOneStaysLoggedInAfterTheDose)
{
    // Only the logout setting is on, so nothing but Ben's level 1 keeps him logged in below.
    config.AlwaysLogoutOperatorAfterDispensed = true;
    LoginCommands c = commands();
    dialogs.op(QStringLiteral("Ben"), QStringLiteral("Ben-Secret"));
    ASSERT_TRUE(c.loginByOperator());
    ASSERT_EQ(login.levelNumber(), 1);
    c.LogoutOperatorAfterDispense();
    EXPECT_EQ(login.operatorName(), QStringLiteral("Ben"));
}

TEST_F(DoseLoginTest, OrganisingTheLevelsAppliesTheRightsAgain)
{
    LoginCommands c = commands();
    // No operator logs in or out here; the one call of the callback comes from organising alone.
    c.organise();
    EXPECT_EQ(dialogs.organiseCalls, 1);
    EXPECT_EQ(rightsApplied, 1);
}
