/*
 * Exercises the level grids, the advanced search and its background build on a small database that
 * the fixture connects. Grid queries go through a parent path, a level and an offset with a limit,
 * and come back as rows that are reduced to plain code or key lists, so one comparison checks both
 * content and order. The advanced search depends on a separate index file beside Main.db, which
 * must be built first and serves only while its stamp agrees with the database. The later tests
 * hold or cut off a build through a step hook, a global setting that has to be cleared before the
 * captured locals die.
 */
#include "FormulaDbFixture.h"

#include "outside/formula_db/AdvancedSearchBuild.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The literals are decoded as UTF-8, so accented text compares correctly with what the database
// returns.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

QStringList codes(const QList<FormulaDb::LevelRow> &rows)
{
    QStringList out;
    for (const FormulaDb::LevelRow &r : rows)
        out << r.code;
    return out;
}

QStringList keys(const QList<FormulaDb::SearchHit> &hits)
{
    QStringList out;
    for (const FormulaDb::SearchHit &h : hits)
        out << h.key;
    return out;
}

} // namespace

TEST_F(FormulaDbFixture, LevelRowsAreSortedPagedAndFiltered)
{
    EXPECT_EQ(codes(connection.levelRows(SelectionPath(), 1, 0, 10)), (texts({"FE", "IM"})));
    EXPECT_EQ(codes(connection.levelRows(path({12}), 2, 0, 10)), (texts({"OB", "SR"})));

    // Choosing 12 and then 40 leads to level 3, where the rows are formulas. The four rows are
    // read in pages of two, at offsets 0 and 2. Offset 4 lies just past the end and must give an
    // empty list, not an error.
    const SelectionPath leaf = path({12, 40});
    EXPECT_EQ(connection.levelRowCount(leaf, 3), 4);
    EXPECT_EQ(codes(connection.levelRows(leaf, 3, 0, 2)), (texts({"AB-1", "OB-0001"})));
    EXPECT_EQ(codes(connection.levelRows(leaf, 3, 2, 2)), (texts({"OB-0500", "OB-0917"})));
    EXPECT_TRUE(connection.levelRows(leaf, 3, 4, 2).isEmpty());
    // The id proves that the row is the right formula and not just one with a fitting code. The
    // color flag is set for this formula but not for a level 2 group row.
    const QList<FormulaDb::LevelRow> first = connection.levelRows(leaf, 3, 0, 1);
    EXPECT_EQ(first.at(0).id, 920);
    EXPECT_TRUE(first.at(0).hasColor);
    EXPECT_FALSE(connection.levelRows(path({12}), 2, 0, 1).at(0).hasColor);

    const FormulaDb::RowQuery byDescription{FormulaDb::SortBy::Description, QString(), false};
    EXPECT_EQ(codes(connection.levelRows(leaf, 3, 0, 10, byDescription)),
              (texts({"AB-1", "OB-0500", "OB-0001", "OB-0917"}))); // Arctic, Azure, Deep Navy, Sky Blue

    // The filter ignores case, and the offset counts within the filtered rows. Three codes start
    // with "ob-0", so offset 1 skips OB-0001 and returns the other two.
    const FormulaDb::RowQuery prefix{FormulaDb::SortBy::Code, QStringLiteral("ob-0"), false};
    EXPECT_EQ(connection.levelRowCount(leaf, 3, prefix), 3);
    EXPECT_EQ(codes(connection.levelRows(leaf, 3, 1, 5, prefix)), (texts({"OB-0500", "OB-0917"})));
    // The word stands only in the description "Deep Navy", yet the query sorts by code, so a
    // contains filter is not limited to the sort column.
    const FormulaDb::RowQuery contains{FormulaDb::SortBy::Code, QStringLiteral("navy"), true};
    EXPECT_EQ(codes(connection.levelRows(leaf, 3, 0, 5, contains)), texts({"OB-0001"}));
    const FormulaDb::RowQuery wildcard{FormulaDb::SortBy::Code, QStringLiteral("_"), true};
    EXPECT_EQ(connection.levelRowCount(leaf, 3, wildcard), 0); // "_" is a character, not a wildcard

    // The result is a zero-based place in the sorted list, or -1 when nothing matches. By code,
    // AB-1 is 0 and OB-0001 is 1, so "ob-05" lands on OB-0500 at 2. By description, Sky Blue comes
    // last, at 3.
    EXPECT_EQ(connection.levelFirstMatch(leaf, 3, QStringLiteral("ob-05")), 2);
    EXPECT_EQ(connection.levelFirstMatch(leaf, 3, QStringLiteral("OB")), 1);
    EXPECT_EQ(connection.levelFirstMatch(leaf, 3, QStringLiteral("ZZ")), -1);
    EXPECT_EQ(connection.levelFirstMatch(leaf, 3, QStringLiteral("sky"), FormulaDb::SortBy::Description), 3);

    // A parent path that does not fit the level gives nothing.
    EXPECT_EQ(connection.levelRowCount(path({12}), 1), 0);
    // Keys in this database have three parts, two level ids and a formula id, so there is no
    // fourth level to list.
    EXPECT_EQ(connection.levelRowCount(leaf, 4), 0);
    // Formulas under a shorter path need the advanced search.
    EXPECT_EQ(connection.levelRowCount(path({12}), 3), 0);
}

// Every formula list of the tiny database, each sort and every prefix of its codes and
// descriptions: the place of the first match and the number of matches equal what the rows
// read whole say.
void expectPlacesMatchTheRows(FormulaDbConnection &connection, const QList<SelectionPath> &lists)
{
    for (const SelectionPath &leaf : lists) {
        for (FormulaDb::SortBy sort : {FormulaDb::SortBy::Code, FormulaDb::SortBy::Description}) {
            const QList<FormulaDb::LevelRow> rows = connection.levelRows(leaf, 3, 0, 1000, {sort, QString(), false});
            // A failed ASSERT here leaves only this helper; the calling test goes on with its next
            // statement.
            ASSERT_EQ(connection.levelRowCount(leaf, 3, {sort, QString(), false}), rows.size());
            // These two texts are not taken from the rows, so the comparison also covers prefixes
            // that may match nothing. The prefixes added below are lower-cased, which makes each
            // lookup prove that case is ignored.
            QStringList prefixes{QStringLiteral("ZZZ"), QStringLiteral("0")};
            for (const FormulaDb::LevelRow &r : rows) {
                const QString text = sort == FormulaDb::SortBy::Code ? r.code : r.description;
                for (int n = 1; n <= text.size(); ++n)
                    prefixes << text.left(n).toLower();
            }
            for (const QString &prefix : prefixes) {
                // A plain scan gives the expected answer. For "ob-0" over AB-1, OB-0001, OB-0500
                // and OB-0917 it ends with first 1 and count 3. Starting at -1 matches what
                // levelFirstMatch returns when there is no match.
                int first = -1;
                int count = 0;
                for (int i = 0; i < rows.size(); ++i) {
                    const QString text = sort == FormulaDb::SortBy::Code ? rows.at(i).code : rows.at(i).description;
                    if (text.startsWith(prefix, Qt::CaseInsensitive)) {
                        // Only the first hit sets the place, while the count keeps growing for
                        // later ones.
                        first = first < 0 ? i : first;
                        ++count;
                    }
                }
                SCOPED_TRACE(prefix.toStdString() + (sort == FormulaDb::SortBy::Code ? " by code" : " by description"));
                EXPECT_EQ(connection.levelFirstMatch(leaf, 3, prefix, sort), first);
                EXPECT_EQ(connection.levelRowCount(leaf, 3, {sort, prefix, false}), count);
            }
        }
    }
}

TEST_F(FormulaDbFixture, PlacesInAFormulaListFollowItsRowsAlsoAfterTheStandardDatabaseChanges)
{
    expectPlacesMatchTheRows(connection, {path({12, 40}), path({12, 41}), path({13, 50})});

    // Another version of the database: formulas added before, inside and after the lists,
    // one with a code its list already has, one renamed and one gone.
    connection.connect(false);
    {
        // The inner block destroys the query and the database handle before removeDatabase is
        // called below. Qt warns that the connection is still in use if either is alive at that
        // point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ranks-test"));
        db.setDatabaseName(dbFolder() + QStringLiteral("TINY/Main.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Ids 5 and 960 to 963 fall outside the range of the old ones, so id order and code order
        // disagree. The stamp changes too, which marks the file as a different version for
        // anything that remembers places from the old one.
        for (const char *sql : {
                 "INSERT INTO formulas (id, parent_id, code, description, base_id, reference_cc, lines) VALUES"
                 " (5, 40, 'OB-0500', 'Zinc', 1, 1000, '1:1'), (960, 40, 'ob-02', 'aqua', 1, 1000, '1:1'),"
                 " (961, 41, 'AA', 'Amber', 1, 1000, '1:1'), (962, 50, 'OB-1', 'Blue', 2, 1000, '1:1'),"
                 " (963, 13, 'X', 'Stray', 2, 1000, '1:1')",
                 "UPDATE formulas SET code = 'OB-0000', description = 'Abyss' WHERE id = 917",
                 "DELETE FROM formulas WHERE id = 930",
                 "UPDATE info SET value = 'second' WHERE key = 'stamp'"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ranks-test"));
    ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
    // The lower-case "ob-02" sits between OB-0001 and OB-0500, so sorting ignores case. Formula
    // 917 moves up under its new code, and the two rows sharing OB-0500 are both kept.
    EXPECT_EQ(codes(connection.levelRows(path({12, 40}), 3, 0, 10)),
              (texts({"AB-1", "OB-0000", "OB-0001", "ob-02", "OB-0500", "OB-0500"})));
    expectPlacesMatchTheRows(connection, {path({12, 40}), path({12, 41}), path({13, 50})});
}

TEST_F(FormulaDbFixture, AdvancedSearchKeysLoadTheirFormula)
{
    QList<int> progress;
    // The callback receives the percentage and decides whether the build goes on; returning false
    // cancels it.
    ASSERT_TRUE(connection.createAdvancedSearch([&](int p) {
        progress << p;
        return true;
    })) << connection.lastError().toStdString();
    EXPECT_TRUE(connection.databaseInfo().advancedSearchBuilt);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    // is_sorted accepts repeated values, so progress may stand still but never fall back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(QFile::exists(dbFolder() + QStringLiteral("TINY/AdvSearch.db.tmp")));

    // Accents and case are ignored; every word must match the start of a word.
    const QList<FormulaDb::SearchHit> hits = connection.advancedSearch(QStringLiteral("sky CAFE"));
    EXPECT_EQ(keys(hits), (texts({"12;40;917", "13;50;950"})));
    EXPECT_EQ(hits.at(0).code, QStringLiteral("OB-0917"));
    EXPECT_EQ(hits.at(0).description, QStringLiteral("Sky Blue Café"));
    EXPECT_TRUE(hits.at(1).selection.contains(QStringLiteral("Floor Epoxy")));
    // Words may come in any order, and "floor" is found in the selection text of the hit. Formula
    // 917 has "sky" but not "floor", so it drops out.
    EXPECT_EQ(keys(connection.advancedSearch(QStringLiteral("floor sky"))), texts({"13;50;950"}));
    // The hyphen separates words, so the code OB-0001 is found by its two halves typed apart.
    EXPECT_EQ(keys(connection.advancedSearch(QStringLiteral("ob 0001"))), texts({"12;40;918"}));
    EXPECT_TRUE(connection.advancedSearch(QStringLiteral("kitchen")).isEmpty());
    // Input made only of separators holds no word to look for and gives no hits, instead of
    // matching everything.
    EXPECT_TRUE(connection.advancedSearch(QStringLiteral(" -;\" ")).isEmpty());
    // The operator's text is words, never query syntax.
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("\"sky*")).size(), 2);
    // "NEAR" is looked up as an ordinary word and nothing starts with it. The empty error text
    // below shows that the query ran and found nothing, rather than failing on its syntax.
    EXPECT_TRUE(connection.advancedSearch(QStringLiteral("sky NEAR(")).isEmpty());
    EXPECT_TRUE(connection.lastError().isEmpty()) << connection.lastError().toStdString();

    bool truncated = false;
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("ob"), 2, &truncated).size(), 2);
    EXPECT_TRUE(truncated);
    // The flag is still true from the limited search above, so this call has to write false itself
    // when all hits fit.
    connection.advancedSearch(QStringLiteral("ob"), 10, &truncated);
    EXPECT_FALSE(truncated);

    // Each key splits into the level ids and the formula id, which load that formula.
    for (const FormulaDb::SearchHit &hit : hits) {
        // For "12;40;917" the parts are two level ids and the formula id. The loop chooses level 1
        // with 12 and level 2 with 40, in that order because each choice extends the same path,
        // and the last part goes to loadStandard.
        const QStringList parts = hit.key.split(QLatin1Char(';'));
        ASSERT_EQ(parts.size(), connection.databaseInfo().levelCount);
        SelectionPath p;
        for (int level = 1; level < parts.size(); ++level)
            ASSERT_TRUE(connection.chooseLevel(p, level, parts.at(level - 1).toLongLong()));
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, p, parts.last().toLongLong()));
        EXPECT_EQ(f.id(), hit.formulaId);
    }

    // With the search built, a shorter path lists every formula under it, by code.
    EXPECT_EQ(connection.levelRowCount(path({12}), 3), 5);
    EXPECT_EQ(codes(connection.levelRows(path({12}), 3, 3, 10)), (texts({"OB-0917", "SR-0001"})));
    EXPECT_EQ(connection.levelFirstMatch(path({12}), 3, QStringLiteral("sr")), 4);

    // A new connection finds the index built.
    FormulaDbConnection next;
    next.setDatabaseFolder(dbFolder());
    ASSERT_TRUE(next.connect(true));
    EXPECT_TRUE(next.databaseInfo().advancedSearchBuilt);
    EXPECT_EQ(next.advancedSearch(QStringLiteral("azure")).size(), 1);
}

TEST_F(FormulaDbFixture, AnAdvancedSearchOfAnotherDatabaseVersionIsNotBuilt)
{
    ASSERT_TRUE(connection.createAdvancedSearch());
    // The connection is closed before the file under it is replaced, and the index built above
    // belongs to the earlier contents.
    connection.connect(false);
    // Main.db replaced by a newer issue: its stamp differs.
    ASSERT_TRUE(TinyDatabase::write(dbFolder() + QStringLiteral("TINY/Main.db")));
    {
        FormulaDbConnection writer;
        writer.setDatabaseFolder(dbFolder());
        ASSERT_TRUE(writer.connect(true));
        QSqlQuery(QSqlDatabase::database(writer.mainConnectionName()))
            .exec(QStringLiteral("UPDATE info SET value = 't2' WHERE key = 'stamp'"));
    }
    ASSERT_TRUE(connection.connect(true));
    EXPECT_FALSE(connection.databaseInfo().advancedSearchBuilt);
    // An index with a foreign stamp yields no hits at all, rather than hits that may point to
    // changed formulas.
    EXPECT_TRUE(connection.advancedSearch(QStringLiteral("sky")).isEmpty());
}

TEST_F(FormulaDbFixture, ACancelledBuildLeavesNoIndex)
{
    // The build goes on at 0 percent and is cancelled at the first report of 1 or more.
    EXPECT_FALSE(connection.createAdvancedSearch([](int p) { return p < 1; }));
    EXPECT_TRUE(connection.lastError().contains(QStringLiteral("cancelled")));
    EXPECT_FALSE(connection.databaseInfo().advancedSearchBuilt);
    EXPECT_FALSE(QFile::exists(dbFolder() + QStringLiteral("TINY/AdvSearch.db")));
    EXPECT_FALSE(QFile::exists(dbFolder() + QStringLiteral("TINY/AdvSearch.db.tmp")));
}

// A build in the background holds at a step of the test's choosing: meanwhile the grids and
// the search answer from the index in place, and the new index arrives whole at the end.
TEST_F(FormulaDbFixture, ABackgroundBuildLeavesThePreviousIndexServingUntilItEnds)
{
    ASSERT_TRUE(connection.createAdvancedSearch());
    // The first semaphore tells the test that the build has reached a step, and the second lets
    // the build continue. The build must run on another thread, or waiting here would block it
    // forever.
    QSemaphore held, release;
    std::atomic<bool> first{true};
    AdvancedSearchBuild::setStepHook([&](int) {
        // The exchange returns true once only, so the first step waits and all later ones pass
        // straight through.
        if (first.exchange(false)) {
            held.release();
            release.acquire();
        }
    });
    QList<int> progress;
    QObject::connect(&connection, &FormulaDbConnection::advancedSearchProgress, [&](int p) { progress << p; });
    // The spy is created before the build starts, so the finished signal cannot be missed.
    QSignalSpy finished(&connection, &FormulaDbConnection::advancedSearchFinished);
    ASSERT_TRUE(connection.startAdvancedSearchBuild()) << connection.lastError().toStdString();
    held.acquire();
    EXPECT_TRUE(connection.advancedSearchBuilding());
    EXPECT_FALSE(connection.startAdvancedSearchBuild()); // one build at a time
    EXPECT_FALSE(connection.createAdvancedSearch());
    EXPECT_EQ(keys(connection.advancedSearch(QStringLiteral("azure"))), texts({"12;40;919"}));
    EXPECT_EQ(connection.levelRowCount(path({12}), 3), 5);
    Formula f;
    EXPECT_TRUE(f.loadStandard(connection, path({12, 40}), 917));
    EXPECT_TRUE(finished.isEmpty());
    // The build has to be let go before the wait below, which would otherwise run until its
    // timeout.
    release.release();
    ASSERT_TRUE(finished.wait(60000));
    // The hook refers to local variables of this test, so it is cleared before they go out of
    // scope.
    AdvancedSearchBuild::setStepHook({});
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    EXPECT_FALSE(connection.advancedSearchBuilding());
    EXPECT_TRUE(connection.databaseInfo().advancedSearchBuilt);
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("sky")).size(), 2);
    // Progress signals still queued for this thread are delivered before the list is checked.
    QCoreApplication::processEvents();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(QFile::exists(dbFolder() + QStringLiteral("TINY/AdvSearch.db.tmp")));
}

// A new version of the standard database: the old index no longer serves, is marked outdated,
// and a background build replaces it. A build cut off (the station closed mid-way) leaves the
// index on disk as it was.
TEST_F(FormulaDbFixture, AnOutdatedIndexIsRebuiltInTheBackgroundAndAnInterruptedBuildLeavesTheOldOne)
{
    ASSERT_TRUE(connection.createAdvancedSearch());
    EXPECT_FALSE(connection.advancedSearchOutdated());
    QSqlQuery(QSqlDatabase::database(connection.mainConnectionName()))
        .exec(QStringLiteral("UPDATE info SET value = 't2' WHERE key = 'stamp'"));
    ASSERT_TRUE(connection.connect(true));
    EXPECT_FALSE(connection.databaseInfo().advancedSearchBuilt);
    EXPECT_TRUE(connection.advancedSearchOutdated());
    const QByteArray before = [&] {
        QFile file(dbFolder() + QStringLiteral("TINY/AdvSearch.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // An unreadable file also gives an empty array, so this check keeps the later comparison from
    // passing on two empty results.
    ASSERT_FALSE(before.isEmpty());
    {
        FormulaDbConnection other;
        other.setDatabaseFolder(dbFolder());
        ASSERT_TRUE(other.connect(true));
        QSemaphore held;
        // This hook does not hold the build; it only reports that 10 percent has been reached, so
        // the connection is closed with work under way.
        AdvancedSearchBuild::setStepHook([&](int percent) {
            if (percent >= 10)
                held.release();
        });
        ASSERT_TRUE(other.startAdvancedSearchBuild());
        held.acquire();
        // Locals are destroyed in reverse order, so the semaphore goes before the connection that
        // is building. The hook is removed first because it refers to that semaphore.
        AdvancedSearchBuild::setStepHook({});
    } // closed while building
    QFile file(dbFolder() + QStringLiteral("TINY/AdvSearch.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old index must be unchanged byte for byte, even though it is outdated and no longer
    // answers searches.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFile::exists(dbFolder() + QStringLiteral("TINY/AdvSearch.db.tmp")));

    QSignalSpy finished(&connection, &FormulaDbConnection::advancedSearchFinished);
    ASSERT_TRUE(connection.startAdvancedSearchBuild());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(connection.databaseInfo().advancedSearchBuilt);
    EXPECT_FALSE(connection.advancedSearchOutdated());
}
