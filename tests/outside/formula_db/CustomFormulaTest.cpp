/*
 * Runs custom formulas and the settings kept beside them through save, load, delete, listing and
 * failure against a real database. Most tests build a formula with standard(), give it keys and
 * pass it to saveAsCustom, then check the result through the connection's row count or a second
 * Formula loaded by id. The return value of saveAsCustom and its saved flag are separate: a user
 * who declines gives true with saved false, while a refusal gives false and leaves its reason in
 * lastError(). The settings tests commit values and read them back through a new connection.
 */
#include "FormulaDbFixture.h"

#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"

#include "outside/message_box/MessageBoxComponent.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TEST_F(FormulaDbFixture, CustomFormulaSaveLoadDeleteRoundTrip)
{
    Formula f = standard(917, {12, 40});
    f.selectCan(2);
    f.addKey(QStringLiteral("Smith"));
    f.addKey(QStringLiteral("Kitchen"));
    // The adjustment is a percentage: 10.0 multiplies each amount by 1.1, which turns 45 cc into
    // the 49.5 cc expected after loading.
    f.setAdjustment(10.0);
    bool saved = false;
    // With false as the second argument the save goes ahead without a question, so no answer has
    // to be queued.
    ASSERT_TRUE(f.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(f.isCustom());
    EXPECT_GT(f.id(), 0);
    EXPECT_GT(f.creationDate(), 45000.5); // a new custom formula is created now

    // A fresh object has none of the values set above, so whatever it holds after loading came
    // from the store.
    Formula back;
    ASSERT_TRUE(back.loadCustom(connection, f.id()));
    EXPECT_TRUE(back.isCustom());
    EXPECT_EQ(back.id(), f.id());
    EXPECT_EQ(back.keys(), (QStringList{QStringLiteral("Smith"), QStringLiteral("Kitchen")}));
    EXPECT_EQ(back.names(), (QStringList{QStringLiteral("Smith"), QStringLiteral("Kitchen")}));
    EXPECT_EQ(back.selectedCan(), 2);
    EXPECT_EQ(back.adjustment(), 10.0);
    ASSERT_EQ(back.inCan().lineCount(), 2);
    EXPECT_NEAR(back.inCan().line(0).cc, 49.5, 1e-9); // 10 cc/L x 4.5 L x 1.1
    EXPECT_EQ(back.textField(2), QStringLiteral("Interior Matt"));
    EXPECT_EQ(back.selections().size(), 2);
    // Compared exactly: the date must survive storage without rounding.
    EXPECT_EQ(back.creationDate(), f.creationDate());

    ASSERT_TRUE(back.deleteCustom(connection));
    Formula gone;
    // f still holds the id although the row was deleted through back, so it serves to look for the
    // missing row.
    EXPECT_FALSE(gone.loadCustom(connection, f.id()));
    EXPECT_FALSE(back.deleteCustom(connection)); // already gone
    EXPECT_EQ(connection.customRowCount(), 0);

    // Ids are never reused, so an old reference cannot reach another formula.
    Formula again = standard(918, {12, 40});
    // The table is empty here, so an id derived from the highest remaining row would start over.
    // The greater id shows that deleted ids still count.
    ASSERT_TRUE(again.saveAsCustom(connection, false, &saved));
    EXPECT_GT(again.id(), f.id());
}

// The keys tell custom formulas apart: a save that would file a second formula under the keys
// of another is refused, whether it adds a formula or keeps a saved one as a new one; a formula
// overwritten under its own keys, or one whose keys differ, is saved.
TEST_F(FormulaDbFixture, CustomSaveRefusesTheKeysOfAnotherFormula)
{
    // Builds an unsaved formula from the same standard one each time, so the results differ only
    // by their keys.
    const auto withKeys = [&](const QStringList &keys) {
        Formula f = standard(917, {12, 40});
        for (const QString &k : keys)
            f.addKey(k);
        return f;
    };
    bool saved = false;
    Formula first = withKeys({QStringLiteral("Door"), QStringLiteral("North")});
    ASSERT_TRUE(first.saveAsCustom(connection, false, &saved));
    const QString refusal = QStringLiteral("A custom formula with these keys already exists: change a key to save this one.");

    // Keys are compared without regard to case or outer spaces, and an empty key at the end adds
    // nothing: " door", "NORTH " and an empty one equal "Door" and "North".
    Formula same = withKeys({QStringLiteral(" door"), QStringLiteral("NORTH "), QString()});
    EXPECT_FALSE(same.saveAsCustom(connection, false, &saved));
    EXPECT_FALSE(saved);
    EXPECT_EQ(connection.lastError(), refusal);

    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::No); // save the saved one as a new formula
    // The copy is already a saved formula, so answering No asks for a second row. Its keys are
    // still those of the first row, and the save is refused even though both come from one
    // formula.
    Formula copy = first;
    EXPECT_FALSE(copy.saveAsCustom(connection, true, &saved));
    EXPECT_EQ(connection.lastError(), refusal);
    EXPECT_EQ(connection.customRowCount(), 1);

    EXPECT_TRUE(first.saveAsCustom(connection, false, &saved)); // overwritten under its own keys
    EXPECT_TRUE(saved);
    Formula other = withKeys({QStringLiteral("Door"), QStringLiteral("South")});
    EXPECT_TRUE(other.saveAsCustom(connection, false, &saved));
    // Formulas without keys are exempt from the duplicate check. Empty and blank keys count as
    // none, so both keyless formulas are saved, and with first and other they make the four rows.
    Formula keyless = withKeys({});
    EXPECT_TRUE(keyless.saveAsCustom(connection, false, &saved));
    Formula keyless2 = withKeys({QString(), QStringLiteral(" ")});
    EXPECT_TRUE(keyless2.saveAsCustom(connection, false, &saved));
    EXPECT_EQ(connection.customRowCount(), 4);
}

// One answer to the save question and its expected outcome. The two forms of the question, for a
// new and for an already saved formula, share this table.
struct AskCase
{
    const char *name;
    bool existing;
    int answer;
    bool expectSaved;
    // Compared only when expectSaved is true; after a declined save the id is not checked.
    bool expectSameId;
    int expectRows;
    // Only the start of the message is compared, so the rest of its wording may vary.
    const char *expectText;
    int expectStyle;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name when a test fails;
// without it the report would show the struct's raw bytes.
void PrintTo(const AskCase &c, std::ostream *os)
{
    *os << c.name;
}


// Joins the database fixture with the parameter interface, since the fixture itself takes no
// parameters.
class CustomSaveAskTest : public FormulaDbFixture, public ::testing::WithParamInterface<AskCase>
{
};

TEST_P(CustomSaveAskTest, TheAnswerDecidesWhatIsWritten)
{
    const AskCase &c = GetParam();
    Formula f = standard(917, {12, 40});
    f.addKey(QStringLiteral("Smith"));
    bool saved = false;
    // An existing case first saves without asking, so it enters the question with one row and a
    // valid id.
    if (c.existing) {
        ASSERT_TRUE(f.saveAsCustom(connection, false, &saved));
    }
    const qint64 before = f.id();

    ScriptedMessageBox box;
    // The answer has to be queued before the save, which asks while it runs.
    box.queueAnswer(c.answer);
    // The key changes after the first save so that answering No can add a second row; under the
    // stored keys it would be refused as a duplicate.
    f.setKey(1, QStringLiteral("Jones"));
    // True even for No and Cancel: declining is not an error, and only saved tells whether
    // anything was written.
    ASSERT_TRUE(f.saveAsCustom(connection, true, &saved));
    EXPECT_EQ(saved, c.expectSaved);
    // Exactly one question is allowed, and the assertion also protects the at(0) calls below.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().at(0).text.startsWith(QLatin1String(c.expectText))) << box.calls().at(0).text.toStdString();
    EXPECT_EQ(box.calls().at(0).style, c.expectStyle);
    EXPECT_EQ(box.calls().at(0).title, QStringLiteral("Confirm"));
    if (c.expectSaved) {
        EXPECT_EQ(f.id() == before, c.expectSameId);
    }
    EXPECT_EQ(connection.customRowCount(), c.expectRows);
}

// Existing cases start with one row: overwriting keeps 1, saving as new gives 2 and Cancel leaves
// 1. The lambda turns each name into the test's suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, CustomSaveAskTest,
    ::testing::Values(
        AskCase{"NewYes", false, MsgResult::Yes, true, false, 1, "Do you want to save this formula?", 36},
        AskCase{"NewNo", false, MsgResult::No, false, false, 0, "Do you want to save this formula?", 36},
        AskCase{"ExistingYesOverwrites", true, MsgResult::Yes, true, true, 1, "This custom formula already exists", 35},
        AskCase{"ExistingNoSavesANewOne", true, MsgResult::No, true, false, 2, "This custom formula already exists", 35},
        AskCase{"ExistingCancel", true, MsgResult::Cancel, false, true, 1, "This custom formula already exists", 35}),
    [](const ::testing::TestParamInfo<AskCase> &info) { return std::string(info.param.name); });

TEST_F(FormulaDbFixture, CustomRowsAreSortedByFirstKeyAndFiltered)
{
    // Mixed case tells the orders apart: a plain byte order would give Adams, Smithers, baker,
    // smith, while the list must ignore case and give Adams, baker, smith, Smithers.
    const QStringList firsts = {QStringLiteral("smith"), QStringLiteral("Adams"), QStringLiteral("Smithers"),
                                QStringLiteral("baker")};
    for (const QString &first : firsts) {
        Formula f = standard(918, {12, 40});
        f.addKey(first);
        f.addKey(QStringLiteral("Hall ") + first);
        bool saved = false;
        ASSERT_TRUE(f.saveAsCustom(connection, false, &saved));
    }
    EXPECT_EQ(connection.customRowCount(), 4);
    const QList<FormulaDb::CustomRow> rows = connection.customRows(0, 10);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).keys.at(0), QStringLiteral("Adams"));
    EXPECT_EQ(rows.at(1).keys.at(0), QStringLiteral("baker"));
    EXPECT_EQ(rows.at(2).keys.at(0), QStringLiteral("smith"));
    EXPECT_EQ(rows.at(3).keys.at(0), QStringLiteral("Smithers"));
    EXPECT_EQ(rows.at(0).baseCode, QStringLiteral("IM-P"));
    EXPECT_EQ(rows.at(0).canDescription, QStringLiteral("1 L"));
    // The arguments are the first row and the most rows to return: starting at 3 of 4 rows leaves
    // one, although 10 are allowed.
    EXPECT_EQ(connection.customRows(3, 10).size(), 1);
    // The result is a zero-based position in the sorted list. "SMI" first matches smith at 2,
    // after Adams and baker, and -1 means no match.
    EXPECT_EQ(connection.customFirstMatch(QStringLiteral("SMI")), 2);
    EXPECT_EQ(connection.customFirstMatch(QStringLiteral("zz")), -1);
    EXPECT_EQ(connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("smith"), false}), 2);
    // Matches the row whose second key is "Hall baker", so the text need not be in the first key.
    EXPECT_EQ(connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("hall b"), true}), 1);
    EXPECT_EQ(connection.customRowCount({FormulaDb::SortBy::Code, QStringLiteral("100%"), true}), 0);
}

TEST_F(FormulaDbFixture, CustomFilesFollowTheCustomFolder)
{
    Formula f = standard(917, {12, 40});
    bool saved = false;
    ASSERT_TRUE(f.saveAsCustom(connection, false, &saved));
    EXPECT_EQ(connection.customRowCount(), 1);

    settings.setCustomFolder(m_dir.path() + QStringLiteral("/MAIN/Custom_2"));
    // The refresh makes the connection follow the changed setting. The new folder gets a data file
    // of its own, which starts empty, so the formula saved before is not found under its id.
    ASSERT_TRUE(connection.refreshCustomDatabase(true));
    EXPECT_EQ(connection.customDataPath(), m_dir.path() + QStringLiteral("/MAIN/Custom_2/TINY/CustomData.db"));
    EXPECT_EQ(connection.customRowCount(), 0);
    Formula none;
    EXPECT_FALSE(none.loadCustom(connection, f.id()));
}

TEST_F(FormulaDbFixture, SettingsCommitPersistsPricesAndKeys)
{
    EXPECT_EQ(settings.vatPercent(), 20.0); // from the database
    EXPECT_EQ(settings.priceListName(2), QStringLiteral("Trade"));
    EXPECT_TRUE(settings.secondPriceListForBases());
    EXPECT_FALSE(settings.secondPriceListForColorants());
    settings.setVatPercent(21.5);
    settings.setPriceGains(5.0, 7.5);
    settings.setPriceList2(QStringLiteral("Shop"), QStringLiteral("Painters"), 9.0, 1.0, 2.0);
    settings.setCustomKeyCount(2);
    settings.setCustomKeyName(2, QStringLiteral("Job site"));
    ASSERT_TRUE(settings.commit());

    // New settings and a new connection share no memory with the committed ones, so the values
    // below can only come from storage. The custom folder must be set and the settings attached
    // before connecting, which fills them.
    FormulaDbSettings reread;
    reread.setCustomFolder(customFolder());
    FormulaDbConnection next;
    next.setDatabaseFolder(dbFolder());
    next.attachSettings(&reread);
    ASSERT_TRUE(next.connect(true));
    EXPECT_EQ(reread.vatPercent(), 21.5);
    EXPECT_EQ(reread.priceGainBase(), 5.0);
    EXPECT_EQ(reread.priceGainColorants(), 7.5);
    EXPECT_EQ(reread.priceListName(1), QStringLiteral("Shop"));
    EXPECT_EQ(reread.priceListName(2), QStringLiteral("Painters"));
    EXPECT_EQ(reread.vatPercent2(), 9.0);
    // Key names are numbered from 1: only the second was renamed, and the count of 2 limits the
    // list.
    EXPECT_EQ(reread.customKeyNames(), (QStringList{QStringLiteral("Customer"), QStringLiteral("Job site")}));

    // The key count is held between 1 and 8, so 12 becomes 8 and 0 becomes 1.
    settings.setCustomKeyCount(12);
    EXPECT_EQ(settings.customKeyCount(), 8);
    settings.setCustomKeyCount(0);
    EXPECT_EQ(settings.customKeyCount(), 1);
}

TEST(FormulaDbSettingsTest, CommitWithoutCustomFolderReportsWhy)
{
    FormulaDbSettings settings;
    QString error;
    EXPECT_FALSE(settings.commit(&error));
    EXPECT_FALSE(error.isEmpty());
}

// A custom store that refuses the keys' check or the write: the save says why and nothing is
// saved.
TEST_F(FormulaDbFixture, ACustomStoreThatRefusesTellsWhyAndSavesNothing)
{
    // Each case breaks the store at another stage: the renamed column makes the query for existing
    // keys fail, while the trigger lets that query pass and aborts the insert.
    const struct
    {
        const char *name;
        const char *sql;
        // Text that must appear in the error besides the common beginning; for the trigger it is
        // the message raised in SQL.
        const char *why;
    } cases[] = {
        {"keys' check", "ALTER TABLE custom_formulas RENAME COLUMN key1 TO key1_gone", ""},
        {"write", "CREATE TRIGGER refuse BEFORE INSERT ON custom_formulas BEGIN SELECT RAISE(ABORT, 'no room'); END",
         "no room"},
    };
    // Fetches the connection already in use by name; false keeps Qt from opening it, so the
    // assertion shows it was open before.
    QSqlDatabase db = QSqlDatabase::database(connection.customConnectionName(), false);
    ASSERT_TRUE(db.isOpen());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString::fromLatin1(c.sql))) << q.lastError().text().toStdString();
        Formula f = standard(917, {12, 40});
        f.addKey(QStringLiteral("Smith"));
        // Starts as true so that the failing save has to clear it.
        bool saved = true;
        EXPECT_FALSE(f.saveAsCustom(connection, false, &saved));
        EXPECT_FALSE(saved);
        EXPECT_TRUE(connection.lastError().startsWith(QStringLiteral("The custom formula could not be saved: ")))
            << connection.lastError().toStdString();
        EXPECT_TRUE(connection.lastError().contains(QString::fromLatin1(c.why))) << connection.lastError().toStdString();
        // Both repairs run after each case and the one that does not apply is ignored. The column
        // must be back before the trigger case, or the save would stop at the keys' check again.
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        q.exec(QStringLiteral("ALTER TABLE custom_formulas RENAME COLUMN key1_gone TO key1"));
        EXPECT_EQ(connection.customRowCount(), 0);
    }
}

// A custom formula saved again keeps the day it was created; a new one is created now.
TEST_F(FormulaDbFixture, ACustomFormulaSavedAgainKeepsItsCreationDate)
{
    // Holds the time still, so the creation date can be compared with an exact value instead of a
    // range.
    ManualClock clock(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    Formula f = standard(917, {12, 40});
    f.addKey(QStringLiteral("Smith"));
    bool saved = false;
    ASSERT_TRUE(f.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
    const double created = FormulaDb::toOleDate(clock.now());
    EXPECT_DOUBLE_EQ(f.creationDate(), created);
    // Three days in milliseconds, 259,200,000, enough to show if the second save took the current
    // time.
    clock.advance(3 * 24 * 3600 * 1000LL);
    // The changed adjustment proves that the second save really wrote, so the kept date is not
    // just the result of a skipped save.
    f.setAdjustment(5.0);
    ASSERT_TRUE(f.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
    Formula back;
    ASSERT_TRUE(back.loadCustom(connection, f.id()));
    EXPECT_EQ(back.adjustment(), 5.0);
    EXPECT_DOUBLE_EQ(back.creationDate(), created);
}
