/*
 * Drives LoginComponent against a login database in a temporary folder, with scripted windows,
 * recorded message boxes and a hand-moved clock standing in for the user and for time. A test
 * queues the answers its windows will need, calls the component, then checks the resulting level,
 * the message texts and the requests the windows received. A window without a queued answer counts
 * as cancelled. A new database has levels but no passwords, so tests that need management rights
 * call claimAdministrator() first, and each refused password must be followed by a clock advance
 * before the next login is tried.
 */
#include "ScriptedLoginDialogs.h"

#include "outside/login/LoginComponent.h"
#include "outside/login/LoginOrganiser.h"
#include "outside/login/PasswordHash.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kAdminPassword = QStringLiteral("Admin-Secret");
const QString kWrong = QStringLiteral("Wrong password.");
// One text covers both an unknown name and a wrong password, so the message does not tell which
// names exist.
const QString kWrongOperator = QStringLiteral("Unknown operator or wrong password.");

class LoginComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cost is not tied to one component, so it is lowered before any password is hashed;
        // the tests hash and verify many of them.
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        // A failed assertion in SetUp() makes googletest skip the test body, so no test runs on an
        // unopened database.
        ASSERT_TRUE(login.setDatabaseFile(path()));
    }
    QString path() const { return m_dir.filePath(QStringLiteral("Login.db")); }
    QStringList messages() const
    {
        // Gives the texts in the order shown since the last box.clear(). Tests compare the whole
        // list, so an unexpected extra message fails them too.
        QStringList out;
        for (const auto &c : box.calls())
            out << c.text;
        return out;
    }
    // The administrator's first login, which sets its password.
    void claimAdministrator()
    {
        dialogs.level(3);
        dialogs.newPassword(kAdminPassword, kAdminPassword);
        ASSERT_TRUE(login.loginByLevel());
        // Tests look at the first request or expect none, so the one made here must not stay in
        // the list. The component remains logged in at level 3.
        dialogs.passwordRequests.clear();
    }
    // Changes made through the management window by whoever is logged in.
    void organise(const std::function<void(LoginOrganiser &)> &script)
    {
        // The script runs while login.organise() is open. Whoever is logged in needs management
        // rights: the start level gets no window, and then the script and its assertions would not
        // run at all. It is reset afterwards because callers pass lambdas that refer to their own
        // locals.
        dialogs.organiseScript = script;
        login.organise();
        dialogs.organiseScript = nullptr;
    }
    void addOperator(const QString &name, qint32 level, const QString &password)
    {
        // The password is passed twice, as entry and repetition. A failing ASSERT inside a lambda
        // leaves just the lambda, so the test itself would go on.
        organise([&](LoginOrganiser &o) { ASSERT_TRUE(o.addOperator(name, level, password, password).ok); });
    }
    void useOperators()
    {
        organise([](LoginOrganiser &o) { ASSERT_TRUE(o.setOperatorsInUse(true).ok); });
    }

    // Past the wait that a refused password imposes on the next login.
    void waitOut() { clock.advance(login.loginWait()); }

    // Members are destroyed in reverse order, so login goes first, while its clock, windows and
    // message box still exist and before the temporary folder is deleted.
    ManualClock clock;
    QTemporaryDir m_dir;
    ScriptedMessageBox box;
    ScriptedLoginDialogs dialogs;
    LoginComponent login;
};

} // namespace

TEST_F(LoginComponentTest, StartsAtTheStartLevelWithItsRights)
{
    EXPECT_EQ(login.levelNumber(), 1);
    EXPECT_EQ(login.levelName(), QStringLiteral("Operator"));
    EXPECT_TRUE(login.startLevelFlag());
    EXPECT_TRUE(login.operatorName().isEmpty());
    EXPECT_FALSE(login.operatorsInUse());
    EXPECT_FALSE(login.changePasswordFlag());
    EXPECT_FALSE(login.mayManageLevels());
    EXPECT_FALSE(login.mayManageOperators());
    // Compares for equality in both directions, so one right too many fails just like a missing
    // one.
    for (int n = 0; n <= 35; ++n)
        EXPECT_EQ(login.hasPermission(n), LoginStore::everydayPermissions().contains(n)) << n;
    EXPECT_TRUE(box.calls().isEmpty());
}

// One loginByLevel() call goes through three first-password windows: the first pair differs in one
// letter, the second has 3 characters where 4 are required, and the third is accepted. What was
// typed in the level window is ignored, as there is no password to compare it with.
TEST_F(LoginComponentTest, FirstLoginAtALevelSetsItsPasswordThenRequiresIt)
{
    dialogs.level(3, QStringLiteral("anything"));
    dialogs.newPassword(QStringLiteral("Admin-Secret"), QStringLiteral("Admin-Secrat"));
    dialogs.newPassword(QStringLiteral("abc"), QStringLiteral("abc"));
    dialogs.newPassword(kAdminPassword, kAdminPassword);
    ASSERT_TRUE(login.loginByLevel());

    const QList<LevelChoice> offered = dialogs.levelLists.first();
    ASSERT_EQ(offered.size(), 3);
    // The choices come in level order, so index 2 is level 3. It reports no password needed until
    // one is set; the last list in this test shows it changed.
    EXPECT_FALSE(offered[0].needsPassword) << "start level";
    EXPECT_FALSE(offered[2].needsPassword) << "first password still to be set";
    ASSERT_EQ(dialogs.passwordRequests.size(), 3);
    EXPECT_EQ(dialogs.passwordRequests[0].title, QStringLiteral("Set the first password - Administrator"));
    EXPECT_FALSE(dialogs.passwordRequests[0].askOld);
    EXPECT_EQ(messages(), QStringList({QStringLiteral("The two new passwords differ."),
                                       QStringLiteral("The password must have at least 4 characters.")}));
    EXPECT_EQ(box.calls().first().title, QStringLiteral("Login"));
    EXPECT_EQ(box.calls().first().style, 48);

    EXPECT_EQ(login.levelNumber(), 3);
    EXPECT_FALSE(login.startLevelFlag());
    EXPECT_TRUE(login.mayManageLevels());
    EXPECT_TRUE(login.hasPermission(34));

    // A fresh start reads the password back from the file.
    LoginComponent again;
    // The second component opens the same file while the first is still logged in at level 3, yet
    // starts at level 1: passwords are shared through the file, the logged-in level is not.
    ASSERT_TRUE(again.setDatabaseFile(path()));
    box.clear();
    dialogs.level(3, QStringLiteral("admin-secret"));
    EXPECT_FALSE(again.loginByLevel());
    EXPECT_EQ(again.levelNumber(), 1);
    EXPECT_EQ(messages(), QStringList({kWrong}));
    // Without this advance the next call would be turned down before its window opens, and the
    // answer queued for it would be left over for a later call.
    clock.advance(again.loginWait());
    dialogs.level(3, QString());
    EXPECT_FALSE(again.loginByLevel());
    clock.advance(again.loginWait());
    dialogs.level(3, kAdminPassword);
    EXPECT_TRUE(again.loginByLevel());
    EXPECT_EQ(again.levelNumber(), 3);
    EXPECT_TRUE(dialogs.levelLists.last()[2].needsPassword);
    EXPECT_EQ(dialogs.passwordRequests.size(), 3) << "no further first-password question";
}

TEST_F(LoginComponentTest, CancelledLoginsChangeNothing)
{
    claimAdministrator();
    login.logout();
    EXPECT_FALSE(login.loginByLevel()) << "level window cancelled";
    // Level 2 has no password yet, so choosing it leads to the first-password window, which finds
    // no answer queued.
    dialogs.level(2);
    EXPECT_FALSE(login.loginByLevel()) << "first-password window cancelled";
    EXPECT_FALSE(login.store().level(2)->hasPassword());
    // The password is a valid one for level 3, so it is the unknown number that causes the
    // refusal.
    dialogs.level(42, kAdminPassword);
    EXPECT_FALSE(login.loginByLevel()) << "no such level";
    EXPECT_EQ(login.levelNumber(), 1);
    EXPECT_TRUE(box.calls().isEmpty());

    // With no windows installed both logins just return false. The fixture's dialogs are installed
    // again so that the end of the test finds them as SetUp() did.
    LoginDialogs::install(nullptr);
    EXPECT_FALSE(login.loginByLevel());
    EXPECT_FALSE(login.loginByOperator());
    LoginDialogs::install(&dialogs);
}

TEST_F(LoginComponentTest, TheStartLevelNeedsNoPasswordAndLogoutReturnsToIt)
{
    claimAdministrator();
    // The typed text is ignored for the start level, and no first password is asked for although
    // it has none.
    dialogs.level(1, QStringLiteral("whatever"));
    ASSERT_TRUE(login.loginByLevel());
    EXPECT_EQ(login.levelNumber(), 1);
    EXPECT_TRUE(dialogs.passwordRequests.isEmpty());

    dialogs.level(3, kAdminPassword);
    ASSERT_TRUE(login.loginByLevel());
    login.logout();
    EXPECT_EQ(login.levelNumber(), 1);
    EXPECT_TRUE(login.startLevelFlag());
    EXPECT_TRUE(login.operatorName().isEmpty());
}

TEST_F(LoginComponentTest, LoginByOperator)
{
    claimAdministrator();
    addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret"));
    addOperator(QStringLiteral("Bruno"), 1, QStringLiteral("Bruno-Secret"));
    login.logout();

    // The refusal comes before the operator window opens, which is why operatorLists is still
    // empty afterwards.
    EXPECT_FALSE(login.loginByOperator()) << "operators not in use";
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Operators are not in use.")}));
    EXPECT_TRUE(dialogs.operatorLists.isEmpty());
    // Switching operators on needs management rights, and the logout above has given them up.
    dialogs.level(3, kAdminPassword);
    ASSERT_TRUE(login.loginByLevel());
    useOperators();
    login.logout();
    EXPECT_TRUE(login.operatorsInUse());
    box.clear();

    struct Case
    {
        QString name, password;
    };
    // Wrong letter case, empty password, unknown name and an empty form are all refused with the
    // same text. The wait has to pass inside the loop, or the second case would get the message
    // about too many failed logins instead.
    for (const Case &c :
        { Case { QStringLiteral("Anna"), QStringLiteral("anna-secret") }, Case { QStringLiteral("Anna"), QString() },
            Case { QStringLiteral("Nobody"), QStringLiteral("Anna-Secret") }, Case { QString(), QString() } }) {
        dialogs.op(c.name, c.password);
        EXPECT_FALSE(login.loginByOperator()) << c.name.toStdString() << "/" << c.password.toStdString();
        waitOut();
    }
    EXPECT_EQ(messages(), QStringList(4, kWrongOperator));
    EXPECT_EQ(login.levelNumber(), 1);
    EXPECT_EQ(dialogs.operatorLists.first(), QStringList({QStringLiteral("Anna"), QStringLiteral("Bruno")}));

    // The name is matched without outer spaces and without regard to case, while "anna-secret" was
    // refused above: case counts in passwords. operatorName() reports the stored spelling, not the
    // typed one.
    dialogs.op(QStringLiteral(" anna "), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(login.loginByOperator());
    EXPECT_EQ(login.operatorName(), QStringLiteral("Anna"));
    EXPECT_EQ(login.levelNumber(), 2);
    EXPECT_EQ(login.levelName(), QStringLiteral("Supervisor"));
    EXPECT_TRUE(login.mayManageOperators());
    EXPECT_FALSE(login.mayManageLevels());

    // An operator at the start level: still someone to log out.
    dialogs.op(QStringLiteral("Bruno"), QStringLiteral("Bruno-Secret"));
    // Bruno replaces Anna without a logout in between. startLevelFlag() follows the level alone,
    // so it is true here although an operator is logged in; operatorName() tells the two
    // situations apart.
    ASSERT_TRUE(login.loginByOperator());
    EXPECT_TRUE(login.startLevelFlag());
    EXPECT_EQ(login.operatorName(), QStringLiteral("Bruno"));

    // A login by level drops the operator.
    dialogs.level(3, kAdminPassword);
    ASSERT_TRUE(login.loginByLevel());
    EXPECT_TRUE(login.operatorName().isEmpty());
    dialogs.op(QStringLiteral("Bruno"), QStringLiteral("Bruno-Secret"));
    ASSERT_TRUE(login.loginByOperator());
    login.logout();
    EXPECT_TRUE(login.operatorName().isEmpty());
    EXPECT_EQ(login.levelNumber(), 1);
}

TEST_F(LoginComponentTest, ChangeLevelPassword)
{
    EXPECT_FALSE(login.changeLevelPassword()) << "the start level may not";
    EXPECT_EQ(messages(), QStringList({QStringLiteral("The password of this level cannot be changed from here.")}));
    claimAdministrator();
    box.clear();

    // The old password comes last in this helper. It differs from the real one just in case, so
    // the change is refused although the new pair is valid.
    dialogs.newPassword(QStringLiteral("New-Secret"), QStringLiteral("New-Secret"), QStringLiteral("admin-secret"));
    EXPECT_FALSE(login.changeLevelPassword());
    EXPECT_EQ(messages(), QStringList({kWrong}));
    EXPECT_TRUE(dialogs.passwordRequests.first().askOld);
    EXPECT_EQ(dialogs.passwordRequests.first().title, QStringLiteral("Change password - Administrator"));

    dialogs.newPassword(QStringLiteral("New-Secret"), QStringLiteral("New-Secret"), kAdminPassword);
    // The clock has not moved since the wrong old password: that refusal does not hold up the next
    // change.
    ASSERT_TRUE(login.changeLevelPassword());
    // Checking both passwords shows that the new one replaced the old one instead of being
    // accepted beside it.
    const QString hash = login.store().level(3)->passwordHash;
    EXPECT_TRUE(PasswordHash::verify(hash, QStringLiteral("New-Secret")));
    EXPECT_FALSE(PasswordHash::verify(hash, kAdminPassword));
    EXPECT_FALSE(login.changeLevelPassword()) << "cancelled";
}

TEST_F(LoginComponentTest, ChangeOperatorPassword)
{
    claimAdministrator();
    addOperator(QStringLiteral("Anna"), 1, QStringLiteral("Anna-Secret"));
    useOperators();
    // Operators are in use, but claimAdministrator() logged in by level, so there is no operator
    // whose password could be changed.
    EXPECT_FALSE(login.changeOperatorPassword());
    EXPECT_EQ(messages(), QStringList({QStringLiteral("No operator is logged in.")}));
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(login.loginByOperator());
    box.clear();

    dialogs.newPassword(QStringLiteral("Anna-New"), QStringLiteral("Anna-New"), QStringLiteral("Anna-Wrong"));
    EXPECT_FALSE(login.changeOperatorPassword());
    EXPECT_EQ(messages(), QStringList({kWrong}));
    dialogs.newPassword(QStringLiteral("Anna-New"), QStringLiteral("Anna-New"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(login.changeOperatorPassword());
    // Logging in afresh proves that the new password was stored and not just accepted by the
    // change window.
    login.logout();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-New"));
    EXPECT_TRUE(login.loginByOperator());
}

TEST_F(LoginComponentTest, OrganiseFollowsTheLoggedInOperator)
{
    login.organise();
    EXPECT_EQ(dialogs.organiseCalls, 0) << "the start level may not organise";
    EXPECT_EQ(messages(), QStringList({QStringLiteral("You do not have the right to do this.")}));

    claimAdministrator();
    // Anna gets level 3 because the script below needs the right to manage levels, which level 2
    // lacks.
    addOperator(QStringLiteral("Anna"), 3, QStringLiteral("Anna-Secret"));
    useOperators();
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-Secret"));
    ASSERT_TRUE(login.loginByOperator());

    dialogs.organiseScript = [](LoginOrganiser &o) {
        EXPECT_TRUE(o.canManageLevels());
        // Names are matched without regard to case here as well, so another spelling does not get
        // round the protection of the logged-in operator.
        EXPECT_EQ(o.deleteOperator(QStringLiteral("anna")).error,
                  QStringLiteral("The operator who is logged in cannot be deleted."));
        EXPECT_EQ(o.deleteLevel(3).error, QStringLiteral("The level you are logged in at cannot be deleted."));
        // A copy is edited and handed back through updateLevel(), which can refuse it; the store's
        // own entry is not touched directly.
        LoginLevel renamed = *o.store().level(2);
        renamed.name = QStringLiteral("Head of shop");
        ASSERT_TRUE(o.updateLevel(renamed).ok);
        // The logged-in operator moves herself from level 3 to 2. The checks after organise() show
        // that the running session takes over the new level and its new name without another
        // login.
        ASSERT_TRUE(o.setOperatorLevel(QStringLiteral("Anna"), 2).ok);
    };
    login.organise();
    EXPECT_EQ(login.operatorName(), QStringLiteral("Anna"));
    EXPECT_EQ(login.levelNumber(), 2);
    EXPECT_EQ(login.levelName(), QStringLiteral("Head of shop"));

    // Switching operators off ends the operator's session but keeps the level.
    dialogs.organiseScript = [](LoginOrganiser &o) { ASSERT_TRUE(o.setOperatorsInUse(false).ok); };
    // Anna is at level 2 by now, which may still manage operators, so the window opens again.
    login.organise();
    EXPECT_FALSE(login.operatorsInUse());
    EXPECT_TRUE(login.operatorName().isEmpty());
    EXPECT_EQ(login.levelNumber(), 2);
}

TEST_F(LoginComponentTest, DamagedDatabaseIsReportedAndLocksTheHigherLevels)
{
    login.close();
    const QString damaged = m_dir.filePath(QStringLiteral("Damaged.db"));
    // The file begins with the text of a SQLite header but goes on with 3000 filler bytes, so it
    // resembles a database without being readable as one.
    TestFiles::write(damaged, QByteArray("SQLite format 3") + QByteArray(3000, '\x7f'));
    const QByteArray before = TestFiles::read(damaged);

    LoginComponent broken;
    EXPECT_FALSE(broken.setDatabaseFile(damaged));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("The login database cannot be read")));
    EXPECT_EQ(box.calls().first().title, QStringLiteral("Login"));
    EXPECT_EQ(broken.levelNumber(), 1);
    // The everyday rights stay, so the station can still be worked with; what is lost is the way
    // up to the higher levels.
    EXPECT_TRUE(broken.hasPermission(24));
    EXPECT_FALSE(broken.mayManageLevels());

    // No password can be read for level 3, but that is not treated like a level still waiting for
    // its first one. Otherwise a damaged file would open the level to whoever asks.
    dialogs.level(3, QStringLiteral("anything"));
    EXPECT_FALSE(broken.loginByLevel());
    EXPECT_TRUE(dialogs.passwordRequests.isEmpty()) << "no first password that could not be kept";
    EXPECT_EQ(broken.levelNumber(), 1);
    broken.close();
    // Compared after close(), so that a late write would show up: the damaged file is neither
    // repaired nor overwritten.
    EXPECT_EQ(TestFiles::read(damaged), before);
}

TEST_F(LoginComponentTest, SetupTextsAndDictionary)
{
    // The list fills the captions from number 1. Number 4 lies beyond the two given, so it keeps
    // its built-in text.
    login.setOwnRightCaptions({QStringLiteral("Levels!"), QStringLiteral("Operators!")});
    // With a count of 34 the number 35 is out of range: setting its name has no effect and reading
    // it gives an empty string. A number in range without a name, such as 2, reads as its own
    // digits.
    login.setPermissionCount(34);
    login.setPermissionName(1, QStringLiteral("Show machine parameters"));
    login.setPermissionName(35, QStringLiteral("ignored"));
    EXPECT_EQ(login.permissionCount(), 34);
    EXPECT_EQ(login.permissionName(1), QStringLiteral("Show machine parameters"));
    EXPECT_EQ(login.permissionName(2), QStringLiteral("2"));
    EXPECT_EQ(login.permissionName(35), QString());
    EXPECT_EQ(login.setup().ownRightCaption(2), QStringLiteral("Operators!"));
    EXPECT_EQ(login.setup().ownRightCaption(4), QStringLiteral("Show desktop"));

    const QString dictionary = m_dir.filePath(QStringLiteral("Diz_DrvLogin.db"));
    ASSERT_TRUE(Dictionary::create(dictionary));
    {
        // The block ends the life of q and db before removeDatabase() below, and the component
        // opens the dictionary after this connection is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dict"));
        db.setDatabaseName(dictionary);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO texts VALUES (9014, 'Italiano', 'Password errata.')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dict"));
    ASSERT_TRUE(login.dictionary().open(dictionary));
    login.dictionary().setLanguage(QStringLiteral("Italiano"));
    // Row 9014 supplies this text for the chosen language. Title has no row, so the built-in text
    // is used.
    EXPECT_EQ(login.setup().text(LoginText::WrongPassword), QStringLiteral("Password errata."));
    EXPECT_EQ(login.setup().text(LoginText::Title), QStringLiteral("Login"));
}

TEST_F(LoginComponentTest, EachRefusedPasswordMakesTheNextLoginWaitLonger)
{
    claimAdministrator();
    addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-Secret"));
    login.logout();
    box.clear();

    // In the second round the guess sets a wait of 2000 ms; after 1999 ms one is left, which the
    // message rounds up to 1 second. The attempt made too early does not count as a guess,
    // otherwise the third round would start above 4000.
    for (const qint64 expectedWait : {1000, 2000, 4000, 8000}) {
        dialogs.level(3, QStringLiteral("guess"));
        EXPECT_FALSE(login.loginByLevel());
        EXPECT_EQ(login.lastRefusal(), QStringLiteral("Level: 3"));
        EXPECT_EQ(login.loginWait(), expectedWait);
        // Too early: refused before any window asks for a password.
        clock.advance(expectedWait - 1);
        const qsizetype asked = dialogs.levelLists.size();
        box.clear();
        // No answer is queued for this call. The unchanged number of level lists tells a refusal
        // by the clock from a cancelled window.
        EXPECT_FALSE(login.loginByLevel());
        EXPECT_EQ(dialogs.levelLists.size(), asked);
        EXPECT_EQ(messages(), QStringList({QStringLiteral("Too many failed logins. Try again in 1 seconds.")}));
        EXPECT_TRUE(login.lastRefusal().isEmpty()) << "nothing was tried";
        clock.advance(1);
    }
    // Guessing keeps doubling up to five minutes.
    for (int i = 0; i < 10; ++i) {
        // Four guesses have reached 8000 ms. The fifth to ninth give 16000, 32000, 64000, 128000
        // and 256000; the tenth would give 512000 and is cut to 300000. The loop ends at the
        // fourteenth, so the check after it shows that the limit holds.
        dialogs.level(3, QStringLiteral("guess"));
        EXPECT_FALSE(login.loginByLevel());
        waitOut();
    }
    dialogs.level(3, QStringLiteral("guess"));
    EXPECT_FALSE(login.loginByLevel());
    EXPECT_EQ(login.loginWait(), 300000);
    waitOut();

    // The right password still opens the level and clears the count.
    dialogs.level(3, kAdminPassword);
    ASSERT_TRUE(login.loginByLevel());
    EXPECT_TRUE(login.lastRefusal().isEmpty());
    EXPECT_EQ(login.loginWait(), 0);

    // Operators: a known name is described, an unknown one (perhaps a password) is not.
    useOperators();
    login.logout();
    dialogs.op(QStringLiteral("anna"), QStringLiteral("wrong"));
    EXPECT_FALSE(login.loginByOperator());
    EXPECT_EQ(login.lastRefusal(), QStringLiteral("Operator: Anna"));
    // Back at 1000 because the successful login cleared the count.
    EXPECT_EQ(login.loginWait(), 1000);
    waitOut();
    dialogs.op(QStringLiteral("Anna-Secret"), QStringLiteral("x"));
    EXPECT_FALSE(login.loginByOperator());
    EXPECT_EQ(login.lastRefusal(), QStringLiteral("Operator: ?"));
    // A second refusal under a different name still doubles the wait, so changing names does not
    // start the count again.
    EXPECT_EQ(login.loginWait(), 2000);
    waitOut();
    // A cancelled window leaves no refusal behind, not even the one from the attempt before it.
    EXPECT_FALSE(login.loginByOperator()) << "cancelled";
    EXPECT_TRUE(login.lastRefusal().isEmpty());
}

TEST_F(LoginComponentTest, NewStationIsProtectedAtItsFirstStart)
{
    using P = LoginComponent::Protection;
    // One run of protectNewStation(). The answers are used in order, Administrator first and then
    // Supervisor; std::nullopt is a cancelled window, while a skip is an answer whose last field
    // is true.
    struct Case
    {
        const char *name;
        bool demo;
        std::vector<std::optional<NewPasswordAnswer>> answers;
        P expected;
        bool adminProtected;
        bool supervisorProtected;
        int messagesShown;
    };
    const NewPasswordAnswer admin {{}, kAdminPassword, kAdminPassword, false};
    const NewPasswordAnswer supervisor {{}, QStringLiteral("Super-Secret"), QStringLiteral("Super-Secret"), false};
    const NewPasswordAnswer mistyped {{}, QStringLiteral("Super-Secret"), QStringLiteral("Super-Secrat"), false};
    const NewPasswordAnswer skip {{}, {}, {}, true};
    // Without an Administrator password a real database is refused, while a demo one goes on as
    // Skipped. Supervisor may be skipped or cancelled with the same result. A mistyped pair costs
    // one message and the same question is put again, so that case needs three answers for two
    // passwords.
    const Case cases[] = {
        {"bothSet", false, {admin, supervisor}, P::Set, true, true, 0},
        {"supervisorRetypedAfterMismatch", false, {admin, mistyped, supervisor}, P::Set, true, true, 1},
        {"supervisorSkipped", false, {admin, skip}, P::Set, true, false, 0},
        {"supervisorCancelled", false, {admin, std::nullopt}, P::Set, true, false, 0},
        {"cancelledOnARealDatabase", false, {std::nullopt}, P::Refused, false, false, 1},
        {"demoSkipped", true, {skip}, P::Skipped, false, false, 0},
        {"demoCancelled", true, {std::nullopt}, P::Skipped, false, false, 0},
        {"demoSet", true, {admin, skip}, P::Set, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an empty folder and its own component, as a password from an earlier case
        // would turn the result into NotNeeded. fresh is declared after dir, so it is destroyed
        // before the folder is removed.
        QTemporaryDir dir;
        LoginComponent fresh;
        ASSERT_TRUE(fresh.setDatabaseFile(dir.filePath(QStringLiteral("Login.db"))));
        box.clear();
        dialogs.passwordRequests.clear();
        // The dialogs are shared by all cases; an answer left over from one would be taken as the
        // first answer of the next.
        dialogs.passwordAnswers.clear();
        for (const auto &a : c.answers)
            dialogs.passwordAnswers.enqueue(a);

        EXPECT_EQ(fresh.protectNewStation(c.demo), c.expected);
        EXPECT_EQ(fresh.store().level(3)->hasPassword(), c.adminProtected);
        EXPECT_EQ(fresh.store().level(2)->hasPassword(), c.supervisorProtected);
        EXPECT_EQ(box.calls().size(), c.messagesShown);
        EXPECT_EQ(fresh.levelNumber(), 1) << "nobody is logged in by it";
        // first() must not be called on an empty list, so the test stops here if no window was
        // opened. The reference taken next is valid until passwordRequests is cleared further
        // down.
        ASSERT_FALSE(dialogs.passwordRequests.isEmpty());
        const NewPasswordRequest &first = dialogs.passwordRequests.first();
        EXPECT_EQ(first.title, QStringLiteral("Protect the station - Administrator"));
        EXPECT_FALSE(first.askOld);
        // Only the demo database may go on without the Administrator password.
        EXPECT_EQ(first.skipCaption, c.demo ? QStringLiteral("Skip (demo database)") : QString());
        if (c.adminProtected) {
            EXPECT_TRUE(PasswordHash::verify(fresh.store().level(3)->passwordHash, kAdminPassword));
            // Once Administrator has a password, the last request is the one for Supervisor, which
            // can be skipped on real and demo databases alike.
            EXPECT_EQ(dialogs.passwordRequests.last().skipCaption, QStringLiteral("Skip"));
        }
        if (c.expected == P::Refused) {
            EXPECT_TRUE(box.calls().first().text.startsWith(
                QStringLiteral("The station cannot be used before its level Administrator has a password.")));
        }
        // Asked once: the next start of a protected station asks nothing.
        dialogs.passwordRequests.clear();
        if (c.adminProtected) {
            // The Administrator password alone decides: cases such as supervisorSkipped get
            // NotNeeded too, although level 2 still has no password.
            EXPECT_EQ(fresh.protectNewStation(c.demo), P::NotNeeded);
            EXPECT_TRUE(dialogs.passwordRequests.isEmpty());
        }
    }
}
