/*
 * Checks the login store against real database files in a temporary folder: what a new file holds,
 * what survives reopening, and which changes are refused with which message. The tests go through
 * the store's own methods and, where the file itself matters, read its bytes or open it with a
 * separate SQLite connection. A file that cannot be used must leave the store with the three
 * default levels in memory and not writable. Tests that look at raw bytes close the store first.
 */
#include "outside/login/LoginStore.h"
#include "outside/login/PasswordHash.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoginStoreTest : public ::testing::Test
{
protected:
    // Opens no store, unlike a fixture that shares one: the tests differ in how, how often and on
    // which file they open it.
    void SetUp() override { PasswordHash::setCost(PasswordHash::Cost::Minimum); }
    QString path() const { return m_dir.filePath(QStringLiteral("Login.db")); }

    QTemporaryDir m_dir;
};

// Runs one statement on a login database outside the store.
void tamper(const QString &path, const QString &sql)
{
    {
        // A connection name of its own keeps this apart from the default connection and from
        // others open in the process.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // The query and the database handle must be gone before the connection is removed, or Qt warns
    // that it is still in use. The inner block sees to that.
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
}

} // namespace

TEST_F(LoginStoreTest, NewDatabaseHoldsTheDefaultLevelsWithoutPasswords)
{
    LoginStore store;
    ASSERT_TRUE(store.open(path()).ok);
    EXPECT_TRUE(store.isWritable());
    // A successful open may not leave a second file with this suffix beside the database.
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".new")));
    ASSERT_EQ(store.levels().size(), 3);
    EXPECT_EQ(store.startLevel(), 1);
    EXPECT_FALSE(store.operatorsInUse());

    const LoginLevel *op = store.level(1);
    EXPECT_EQ(op->name, QStringLiteral("Operator"));
    EXPECT_EQ(op->permissions, LoginStore::everydayPermissions());
    EXPECT_TRUE(op->ownRights.isEmpty());
    EXPECT_FALSE(op->changePassword);
    EXPECT_EQ(store.level(2)->name, QStringLiteral("Supervisor"));
    EXPECT_EQ(store.level(2)->permissions.size(), 34);
    EXPECT_EQ(store.level(2)->ownRights, QSet<int>({int(OwnRight::ManageOperators)}));
    EXPECT_EQ(store.level(3)->name, QStringLiteral("Administrator"));
    EXPECT_EQ(store.level(3)->ownRights.size(), 4);
    // Each default level starts without a password, including Administrator.
    for (const LoginLevel &l : store.levels())
        EXPECT_FALSE(l.hasPassword()) << "no built-in password";

    // Reads the version with a second connection, so the check does not depend on what the store
    // says about itself.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path());
    ASSERT_TRUE(db.open());
    QSqlQuery q(QStringLiteral("PRAGMA user_version"), db);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), LoginStore::SchemaVersion);
    // Assigning an empty query lets go of the result before the database is closed. The handle is
    // emptied below for the same reason, before removeDatabase.
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
}

// The first store goes out of scope before the second opens the same path, so the values checked
// afterwards come from the file and not from memory.
TEST_F(LoginStoreTest, ChangesSurviveReopeningAndNoPasswordIsStoredInClear)
{
    {
        LoginStore store;
        ASSERT_TRUE(store.open(path()).ok);
        qint32 number = 0;
        // The spaces around the name are trimmed: the level is read back as Colourist.
        ASSERT_TRUE(store.addLevel(QStringLiteral(" Colourist "), &number).ok);
        EXPECT_EQ(number, 4);
        // Works on a copy and hands it back through updateLevel, which replaces permissions, own
        // rights and the password flag together.
        LoginLevel edited = *store.level(number);
        edited.permissions = {1, 5, 34};
        edited.ownRights = {int(OwnRight::ShowDesktop)};
        edited.changePassword = true;
        ASSERT_TRUE(store.updateLevel(edited).ok);
        ASSERT_TRUE(store.setLevelPassword(3, QStringLiteral("Admin-Secret")).ok);
        ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), number, QStringLiteral("Anna-Secret")).ok);
        ASSERT_TRUE(store.setOperatorsInUse(true).ok);
        ASSERT_TRUE(store.setStartLevel(number).ok);
    }
    LoginStore store;
    ASSERT_TRUE(store.open(path()).ok);
    const LoginLevel *level = store.level(4);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, QStringLiteral("Colourist"));
    EXPECT_EQ(level->permissions, QSet<int>({1, 5, 34}));
    EXPECT_EQ(level->ownRights, QSet<int>({int(OwnRight::ShowDesktop)}));
    EXPECT_TRUE(level->changePassword);
    EXPECT_TRUE(PasswordHash::verify(store.level(3)->passwordHash, QStringLiteral("Admin-Secret")));
    // The operator was added as Anna and is found as ANNA and as anna.
    ASSERT_TRUE(store.findOperator(QStringLiteral("ANNA")));
    EXPECT_EQ(store.findOperator(QStringLiteral("anna"))->level, 4);
    EXPECT_TRUE(store.operatorsInUse());
    EXPECT_EQ(store.startLevel(), 4);
    // Closed before the file is read as plain bytes, so that the search sees its final content.
    store.close();

    const QByteArray bytes = TestFiles::read(path());
    EXPECT_FALSE(bytes.contains("Admin-Secret"));
    EXPECT_FALSE(bytes.contains("Anna-Secret"));
}

// First runs a table of changes that must fail, then follows the allowed ways to rename, empty and
// delete levels.
TEST_F(LoginStoreTest, LevelRules)
{
    LoginStore store;
    ASSERT_TRUE(store.open(path()).ok);
    struct Case
    {
        const char *name;
        // The change is stored as a function and runs in the loop below. Each one is refused and
        // leaves the store as it was, so the cases do not depend on their order.
        std::function<LoginResult()> change;
        QString error;
    };
    const Case cases[] = {
        { "empty name", [&] { return store.addLevel(QStringLiteral("  ")); },
            QStringLiteral("The name cannot be empty.") },
        { "taken name", [&] { return store.addLevel(QStringLiteral("supervisor")); },
            QStringLiteral("Another level already has this name.") },
        { "rename onto another",
            [&] {
                // Differs from the name of level 3 only in case, which still counts as taken.
                LoginLevel l = *store.level(2);
                l.name = QStringLiteral("ADMINISTRATOR");
                return store.updateLevel(l);
            },
            QStringLiteral("Another level already has this name.") },
        { "update missing",
            [&] {
                // A full level record whose number 9 is not in the store: updating does not add
                // it.
                return store.updateLevel(LoginLevel { 9, QStringLiteral("X"), {}, {}, false, {} });
            },
            QStringLiteral("The level does not exist.") },
        { "delete start level", [&] { return store.deleteLevel(1); },
            QStringLiteral("The start level cannot be deleted.") },
        { "delete missing", [&] { return store.deleteLevel(7); }, QStringLiteral("The level does not exist.") },
        { "short password", [&] { return store.setLevelPassword(2, QStringLiteral("abc")); },
            QStringLiteral("The password must have at least 4 characters.") },
        { "start at missing level", [&] { return store.setStartLevel(8); },
            QStringLiteral("The level does not exist.") },
    };
    for (const Case &c : cases) {
        const LoginResult r = c.change();
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }

    // Renames level 2 to a free name, with its 34 permissions plus two numbers outside the range.
    // The update succeeds and 34 remain, so bad numbers are dropped and not reported as an error.
    LoginLevel renamed = *store.level(2);
    renamed.name = QStringLiteral("Shop manager");
    renamed.permissions.insert(0);    // out of range: dropped
    renamed.permissions.insert(5000); // out of range: dropped
    ASSERT_TRUE(store.updateLevel(renamed).ok);
    EXPECT_EQ(store.level(2)->name, QStringLiteral("Shop manager"));
    EXPECT_EQ(store.level(2)->permissions.size(), 34);

    ASSERT_TRUE(store.addOperator(QStringLiteral("Bruno"), 2, QStringLiteral("Bruno-1")).ok);
    // A level with operators cannot go, or Bruno would point at a level that no longer exists.
    // Moving him to level 3 clears the way.
    EXPECT_EQ(store.deleteLevel(2).error, QStringLiteral("Operators work at this level: move or delete them first."));
    ASSERT_TRUE(store.setOperatorLevel(QStringLiteral("bruno"), 3).ok);
    ASSERT_TRUE(store.deleteLevel(2).ok);
    EXPECT_FALSE(store.level(2));
    EXPECT_EQ(store.levels().size(), 2);
    // With the start moved to 3, level 1 can be deleted. Level 3 is then the last one and is kept
    // by the start level rule, so the list does not become empty.
    ASSERT_TRUE(store.setStartLevel(3).ok);
    ASSERT_TRUE(store.deleteLevel(1).ok);
    EXPECT_EQ(store.deleteLevel(3).error, QStringLiteral("The start level cannot be deleted."));
}

// Walks one operator through adding, a new password and deletion, with the refused additions in
// between. Names are trimmed and compared without case, as for levels.
TEST_F(LoginStoreTest, OperatorRules)
{
    LoginStore store;
    ASSERT_TRUE(store.open(path()).ok);
    ASSERT_TRUE(store.addOperator(QStringLiteral(" Carla "), 1, QStringLiteral("Carla-1")).ok);
    EXPECT_EQ(store.operators().first().name, QStringLiteral("Carla"));
    EXPECT_EQ(store.addOperator(QStringLiteral("CARLA"), 1, QStringLiteral("other-1")).error,
              QStringLiteral("Another operator already has this name."));
    EXPECT_EQ(store.addOperator(QStringLiteral(""), 1, QStringLiteral("other-1")).error,
              QStringLiteral("The name cannot be empty."));
    EXPECT_EQ(store.addOperator(QStringLiteral("Dario"), 9, QStringLiteral("other-1")).error,
              QStringLiteral("The level does not exist."));
    // A null password has no characters and falls under the same length rule as a short one.
    EXPECT_EQ(store.addOperator(QStringLiteral("Dario"), 1, QString()).error,
              QStringLiteral("The password must have at least 4 characters."));
    EXPECT_EQ(
        store.setOperatorLevel(QStringLiteral("Nobody"), 1).error, QStringLiteral("The operator does not exist."));

    ASSERT_TRUE(store.setOperatorPassword(QStringLiteral("carla"), QStringLiteral("Carla-2")).ok);
    EXPECT_TRUE(
        PasswordHash::verify(store.findOperator(QStringLiteral("Carla"))->passwordHash, QStringLiteral("Carla-2")));
    // The new hash replaces the old one, so the former password stops working.
    EXPECT_FALSE(
        PasswordHash::verify(store.findOperator(QStringLiteral("Carla"))->passwordHash, QStringLiteral("Carla-1")));
    ASSERT_TRUE(store.deleteOperator(QStringLiteral("CARLA")).ok);
    EXPECT_TRUE(store.operators().isEmpty());
}

TEST_F(LoginStoreTest, CheckNewPassword)
{
    // No file is opened: the check looks at the two texts alone. Four characters are just enough.
    LoginStore store;
    EXPECT_TRUE(store.checkNewPassword(QStringLiteral("abcd"), QStringLiteral("abcd")).ok);
    EXPECT_EQ(store.checkNewPassword(QStringLiteral("abcd"), QStringLiteral("abce")).error,
              QStringLiteral("The two new passwords differ."));
    // The two are equal, so it is the length that refuses them.
    EXPECT_EQ(store.checkNewPassword(QString(), QString()).error,
              QStringLiteral("The password must have at least 4 characters."));
}

// Whatever is wrong with an existing file, the store falls back to the defaults,
// refuses changes, and leaves the file exactly as it was.
TEST_F(LoginStoreTest, UnusableFileIsLeftUntouched)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        // Compared with the start of the error only, as more text may follow it.
        QString firstLine;
    };
    const QString damaged = QStringLiteral("The login database cannot be read and was left untouched.");
    // SQLite opens a zero-byte file as an empty database, and the file with table t is a valid one
    // too. Those two therefore test the store's own checks of the content, not just SQLite's.
    const Case cases[] = {
        {"garbage", [](const QString &p) { TestFiles::write(p, QByteArray(4096, 'x')); }, damaged},
        {"empty file", [](const QString &p) { TestFiles::write(p, {}); }, damaged},
        {"truncated", [this](const QString &p) {
             // Builds a proper database under another name, closes it, and copies the first 1500
             // bytes to the path under test.
             LoginStore s;
             ASSERT_TRUE(s.open(m_dir.filePath(QStringLiteral("whole.db"))).ok);
             s.close();
             TestFiles::write(p, TestFiles::read(m_dir.filePath(QStringLiteral("whole.db"))).left(1500));
         },
         damaged},
        {"another database", [](const QString &p) { tamper(p, QStringLiteral("CREATE TABLE t (x)")); }, damaged},
        {"no levels", [this](const QString &p) {
             { LoginStore s; ASSERT_TRUE(s.open(p).ok); }
             // The tables are in order but no level is left, which counts as damage and is not
             // filled up with defaults in the file.
             tamper(p, QStringLiteral("DELETE FROM levels"));
         },
         damaged},
        {"newer version", [this](const QString &p) {
             { LoginStore s; ASSERT_TRUE(s.open(p).ok); }
             // Only the version number is changed, so the content is still readable. It gets a
             // message of its own rather than the one for damage.
             tamper(p, QStringLiteral("PRAGMA user_version = 7"));
         },
         QStringLiteral("The login database was written by a newer version of the program and was left untouched.")},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has its own file, case1.db, case2.db and so on, so one cannot affect the next.
        const QString file = m_dir.filePath(QStringLiteral("case%1.db").arg(++n));
        c.make(file);
        // Taken before the store touches the file and compared after it has closed, so a write
        // while opening, on a refused change or on closing would show.
        const QByteArray before = TestFiles::read(file);
        LoginStore store;
        const LoginResult r = store.open(file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.error.startsWith(c.firstLine)) << c.name << ": " << r.error.toStdString();
        EXPECT_FALSE(store.isWritable()) << c.name;
        EXPECT_EQ(store.levels().size(), 3) << c.name;
        EXPECT_EQ(store.startLevel(), 1) << c.name;
        // Adding a level and setting a password of sufficient length would both work on a writable
        // store. Here they must fail.
        EXPECT_FALSE(store.addLevel(QStringLiteral("Extra")).ok) << c.name;
        EXPECT_FALSE(store.setLevelPassword(3, QStringLiteral("Admin-Secret")).ok) << c.name;
        store.close();
        EXPECT_EQ(TestFiles::read(file), before) << c.name;
    }
}

// The store does not create missing folders. It reports the error, keeps the default levels in
// memory, and leaves no trace of the path.
TEST_F(LoginStoreTest, FolderThatCannotHoldTheFileFallsBack)
{
    LoginStore store;
    const LoginResult r = store.open(m_dir.filePath(QStringLiteral("missing/folder/Login.db")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The login database could not be created.")));
    EXPECT_FALSE(store.isWritable());
    EXPECT_EQ(store.levels().size(), 3);
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("missing"))).exists());
}
