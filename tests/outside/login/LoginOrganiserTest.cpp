/*
 * Checks which changes a person at a given level may make through the organiser, and with which
 * message the others are refused. Each test creates organisers for one or more levels over the
 * same store, calls them, and then looks at the store itself to see what was really changed. The
 * default levels supply the cases: level 1 has no own rights, level 2 may manage operators, and
 * level 3 has four own rights, among them managing levels.
 */
#include "outside/login/LoginOrganiser.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/LoginStore.h"
#include "outside/login/PasswordHash.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compared as whole texts, so a change of wording in the organiser has to be repeated here.
const QString kNoRight = QStringLiteral("You do not have the right to do this.");
const QString kAbove = QStringLiteral("This level has rights that your level does not have.");

class LoginOrganiserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        ASSERT_TRUE(store.open(m_dir.filePath(QStringLiteral("Login.db"))).ok);
    }
    // Gives a new organiser over the shared store, so one test can prepare data as one level and
    // then act as another.
    LoginOrganiser as(qint32 level, const QString &op = {}) { return LoginOrganiser(store, setup, level, op); }

    QTemporaryDir m_dir;
    LoginSetup setup;
    LoginStore store {&setup};
};

} // namespace

// The arguments are otherwise acceptable, such as an unchanged level or two equal passwords, so
// the refusal comes from the missing right alone.
TEST_F(LoginOrganiserTest, TheStartLevelMayChangeNothing)
{
    LoginOrganiser o = as(LoginStore::OperatorLevel);
    EXPECT_FALSE(o.canManageLevels());
    EXPECT_FALSE(o.canManageOperators());
    EXPECT_TRUE(o.assignableLevels().isEmpty());
    const QString pw = QStringLiteral("Secret-1");
    EXPECT_EQ(o.addLevel(QStringLiteral("X")).error, kNoRight);
    EXPECT_EQ(o.updateLevel(*store.level(1)).error, kNoRight);
    EXPECT_EQ(o.setLevelPassword(3, pw, pw).error, kNoRight);
    EXPECT_EQ(o.deleteLevel(2).error, kNoRight);
    EXPECT_EQ(o.setStartLevel(3).error, kNoRight);
    EXPECT_EQ(o.addOperator(QStringLiteral("Eve"), 1, pw, pw).error, kNoRight);
    EXPECT_EQ(o.setOperatorsInUse(true).error, kNoRight);
    // An error text is not enough: the refused calls must also have left the three levels and the
    // empty operator list as they were.
    EXPECT_EQ(store.levels().size(), 3);
    EXPECT_TRUE(store.operators().isEmpty());
}

// Operator management alone must not become a way up to a level with more rights.
TEST_F(LoginOrganiserTest, OperatorManagerHandsOutOnlyLevelsWithinItsOwnRights)
{
    const QString pw = QStringLiteral("Secret-1");
    // Root is placed at level 3 by an administrator, so that the supervisor has an operator above
    // its own rights to try to change.
    ASSERT_TRUE(as(3).addOperator(QStringLiteral("Root"), 3, pw, pw).ok);

    LoginOrganiser supervisor = as(LoginStore::SupervisorLevel);
    EXPECT_FALSE(supervisor.canManageLevels());
    EXPECT_TRUE(supervisor.canManageOperators());
    // Level 3 is left out because it has own rights that level 2 lacks. A level may hand out
    // itself.
    EXPECT_EQ(supervisor.assignableLevels(), QList<qint32>({1, 2}));

    EXPECT_TRUE(supervisor.addOperator(QStringLiteral("Gina"), 1, pw, pw).ok);
    EXPECT_EQ(supervisor.addOperator(QStringLiteral("Eve"), 3, pw, pw).error, kAbove);
    EXPECT_EQ(supervisor.setOperatorLevel(QStringLiteral("Gina"), 3).error, kAbove);
    EXPECT_EQ(supervisor.setOperatorPassword(QStringLiteral("Root"), pw, pw).error, kAbove);
    EXPECT_EQ(supervisor.deleteOperator(QStringLiteral("Root")).error, kAbove);
    // Level 2 may be assigned, so this call gets past the check of rights and fails on the
    // differing passwords.
    EXPECT_EQ(supervisor.addOperator(QStringLiteral("Eve"), 2, pw, QStringLiteral("Secret-2")).error,
              QStringLiteral("The two new passwords differ."));
    EXPECT_TRUE(supervisor.setOperatorLevel(QStringLiteral("Gina"), 2).ok);
    EXPECT_TRUE(supervisor.setOperatorsInUse(true).ok);
    EXPECT_EQ(supervisor.setLevelPassword(3, pw, pw).error, kNoRight);
    EXPECT_EQ(store.findOperator(QStringLiteral("Gina"))->level, 2);
    EXPECT_EQ(store.findOperator(QStringLiteral("Root"))->level, 3);
    // The operator was added as Gina: names are matched without regard to case.
    EXPECT_TRUE(supervisor.deleteOperator(QStringLiteral("gina")).ok);
}

TEST_F(LoginOrganiserTest, LevelManagerCannotLockTheShopOut)
{
    LoginOrganiser admin = as(LoginStore::AdministratorLevel);
    // A copy is edited. Nothing reaches the store until updateLevel accepts it, which is why the
    // right is still there after the refusal.
    LoginLevel level = *store.level(3);
    level.ownRights.remove(int(OwnRight::ManageLevels));
    EXPECT_EQ(
        admin.updateLevel(level).error, QStringLiteral("At least one level must keep the right to manage levels."));
    EXPECT_TRUE(store.level(3)->hasOwnRight(OwnRight::ManageLevels));

    // Once another level holds the right, this one may give it up.
    LoginLevel supervisor = *store.level(2);
    supervisor.ownRights.insert(int(OwnRight::ManageLevels));
    ASSERT_TRUE(admin.updateLevel(supervisor).ok);
    // The same edited copy that was refused above is now accepted, because level 2 holds the right
    // as well.
    EXPECT_TRUE(admin.updateLevel(level).ok);
}

TEST_F(LoginOrganiserTest, LevelManagerOrganisesLevelsAndPasswords)
{
    LoginOrganiser admin = as(LoginStore::AdministratorLevel);
    qint32 number = 0;
    // The number of the new level comes back through the pointer. It is 4, and the administrator
    // may assign it at once.
    ASSERT_TRUE(admin.addLevel(QStringLiteral("Night shift"), &number).ok);
    EXPECT_EQ(admin.assignableLevels(), QList<qint32>({1, 2, 3, 4}));
    EXPECT_EQ(admin.setLevelPassword(number, QStringLiteral("Night-1"), QStringLiteral("Night-2")).error,
              QStringLiteral("The two new passwords differ."));
    ASSERT_TRUE(admin.setLevelPassword(number, QStringLiteral("Night-1"), QStringLiteral("Night-1")).ok);
    EXPECT_TRUE(PasswordHash::verify(store.level(number)->passwordHash, QStringLiteral("Night-1")));
    ASSERT_TRUE(admin.setStartLevel(number).ok);
    EXPECT_EQ(admin.deleteLevel(number).error, QStringLiteral("The start level cannot be deleted."));
    // The start level has to be moved back to 1 first, or the delete would be refused again.
    ASSERT_TRUE(admin.setStartLevel(1).ok);
    ASSERT_TRUE(admin.deleteLevel(number).ok);
    // Level 3 is not the start level at this point, so it is the rule about one's own level that
    // refuses.
    EXPECT_EQ(admin.deleteLevel(3).error, QStringLiteral("The level you are logged in at cannot be deleted."));
}
