// The tables a standard database derives from its formulas (their Lab, their places in the
// lists), built a slice at a time in the background for a file that lacks them: whatever the
// slices and wherever a build was cut short, the tables end as one build in one go makes them,
// and the station answers the same meanwhile.

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/DerivedTable.h"
#include "outside/formula_db/DerivedTablesBuild.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaLab.h"
#include "outside/formula_db/FormulaRanks.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Both queries sort by formula_id because SQLite promises no row order without it, and the lists
// read from two builds are compared position by position.
const QString RanksSql = QStringLiteral("SELECT formula_id, by_code, by_description FROM formula_ranks ORDER BY formula_id");
const QString LabSql = QStringLiteral("SELECT formula_id, color, l, a, b FROM formula_lab ORDER BY formula_id");

// What the station shows of some lists and colours, to compare before, during and after a build.
QStringList answers(FormulaDbConnection &c)
{
    // The text depends on order and numbers alike. For each of up to three collections under each
    // of up to three products, and for both sort orders, it takes a row count, a page of codes
    // and, for three prefixes, the first match and the filtered count.
    QStringList out;
    SelectionPath path;
    for (const FormulaDb::LevelRow &product : c.levelRows(SelectionPath(), 1, 0, 3)) {
        c.chooseLevel(path, 1, product.id);
        for (const FormulaDb::LevelRow &collection : c.levelRows(path, 2, 0, 3)) {
            c.chooseLevel(path, 2, collection.id);
            for (FormulaDb::SortBy sort : {FormulaDb::SortBy::Code, FormulaDb::SortBy::Description}) {
                // The page starts inside the list, not at its head, so it comes out the same only
                // if the rows before it are ordered the same way too.
                const QList<FormulaDb::LevelRow> rows = c.levelRows(path, 3, 5, 20, {sort, QString(), false});
                out << QString::number(c.levelRowCount(path, 3, {sort, QString(), false}));
                for (const FormulaDb::LevelRow &row : rows)
                    out << row.code;
                for (const QString &prefix : {QStringLiteral("z"), QStringLiteral("1"), QStringLiteral("b")})
                    out << QString::number(c.levelFirstMatch(path, 3, prefix, sort))
                        << QString::number(c.levelRowCount(path, 3, {sort, prefix, false}));
            }
        }
    }
    // Up to ten hits for each of three targets. Printing deltaE with 17 significant digits keeps
    // two different doubles from looking equal.
    for (const Colour::Lab &target : {Colour::Lab {50, 10, -20}, Colour::Lab {80, -30, 40}, Colour::Lab {20, 0, 0}})
        for (const FormulaDb::ColourHit &hit : c.colourSearch(target, 10))
            out << QString::number(hit.formulaId) + QLatin1Char(' ') + QString::number(hit.deltaE, 'g', 17);
    return out;
}

// SetUp makes a database with complete tables and keeps their rows and the station's answers as
// the expected values. A test then calls makeOlder to strip the tables, has them built in its own
// way and compares with expectTablesAsOneBuild. The connection is closed whenever a test opens the
// file directly through withFile.
class DerivedTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(mainDb(), {3000, 7}, &error)) << error.toStdString();
        // Codes and descriptions that differ in case only, and equal ones, in one list.
        onFile({QStringLiteral("INSERT INTO formulas (id, parent_id, code, description, base_id, reference_cc, color, lines)"
                               " SELECT (SELECT max(id) FROM formulas) + n, (SELECT parent_id FROM formulas WHERE id = 1), c, d, 1,"
                               " 1000, n * 4711, '' FROM (SELECT 1 AS n, 'zz-1' AS c, 'Same' AS d UNION SELECT 2, 'ZZ-1', 'same'"
                               " UNION SELECT 3, 'Zz-1', 'SAME' UNION SELECT 4, 'zz-1', 'same')"),
                QStringLiteral("UPDATE info SET value = 'second' WHERE key = 'stamp'")});
        // The expected rows come from an uninterrupted rebuild, made after the extra formulas are
        // in, so their ties and case differences are part of what later builds must reproduce.
        withFile([&](QSqlDatabase &db) {
            ASSERT_TRUE(FormulaLab::rebuild(db, true, nullptr));
            ASSERT_TRUE(FormulaRanks::rebuild(db, true, nullptr));
            m_ranks = rows(db, RanksSql);
            m_lab = rows(db, LabSql);
        });
        // 3000 generated formulas and the 4 inserted above.
        ASSERT_EQ(m_ranks.size(), 3004);
        connect();
        m_answers = answers(connection);
        // Two empty lists would compare equal, so the expected answers must hold something.
        ASSERT_GT(m_answers.size(), 100);
        connection.connect(false);
    }
    // The hook is set through a static function and outlives the test. One test's hook refers to
    // its local variables, so it must be gone before another test runs, even if an assertion ended
    // that one early.
    void TearDown() override { DerivedTablesBuild::setStepHook({}); }

    QString mainDb() const { return m_dir.path() + QStringLiteral("/DB/DEMO/Main.db"); }
    void connect()
    {
        connection.setDatabaseFolder(m_dir.path() + QStringLiteral("/DB/"));
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
    }
    // Opens the file under a connection name of its own, apart from the station's connection, and
    // closes it again after the body. Each call is therefore a fresh opening that sees only what
    // earlier ones committed.
    template <typename Body>
    void withFile(Body body)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("derived-test"));
            db.setDatabaseName(mainDb());
            ASSERT_TRUE(db.open());
            body(db);
        }
        // Qt wants no QSqlDatabase object or query left on a connection when it is removed, which
        // is why the handle lives in the inner block.
        QSqlDatabase::removeDatabase(QStringLiteral("derived-test"));
    }
    void onFile(const QStringList &statements)
    {
        withFile([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        });
    }
    // Turns each record into one line of text. A query that fails gives the single line "failed",
    // so it cannot pass for an empty result.
    static QStringList rows(QSqlDatabase &db, const QString &sql)
    {
        QStringList out;
        QSqlQuery q(db);
        if (!q.exec(sql))
            return {QStringLiteral("failed")};
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char(' '));
        }
        return out;
    }
    // The file as a program from before these tables left it.
    void makeOlder()
    {
        // The ranks table goes altogether while the Lab table stays, emptied, so the builds start
        // from a missing table and from an empty one. Without the two stamps neither counts as
        // current.
        onFile({QStringLiteral("DROP TABLE formula_ranks"), QStringLiteral("DELETE FROM formula_lab"),
                QStringLiteral("DELETE FROM info WHERE key IN ('lab_stamp', 'rank_stamp')")});
    }
    void expectTablesAsOneBuild()
    {
        withFile([&](QSqlDatabase &db) {
            EXPECT_TRUE(FormulaLab::isCurrent(db));
            EXPECT_TRUE(FormulaRanks::isCurrent(db));
            EXPECT_EQ(rows(db, RanksSql), m_ranks);
            EXPECT_EQ(rows(db, LabSql), m_lab);
            // A finished build must leave no key of this kind in info. In LIKE the underscore
            // stands for any one character, so the pattern matches a key such as lab_build.
            EXPECT_EQ(rows(db, QStringLiteral("SELECT key FROM info WHERE key LIKE '%_build'")), QStringList());
        });
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its file.
    QTemporaryDir m_dir;
    FormulaDbConnection connection;
    QStringList m_ranks;
    QStringList m_lab;
    QStringList m_answers;
};

} // namespace

TEST_F(DerivedTablesTest, SlicesOfAnySizeAndABuildCutShortEndAsOneBuild)
{
    // Four steps of 97 reach at most 388 of the 3004 formulas, while a slice of 50000 takes them
    // all. At 1000 the builds are expected to be unfinished after four steps, though 4 x 1000
    // exceeds 3004: they need steps beyond those that cover the rows.
    for (const int size : {97, 1000, 50000}) {
        SCOPED_TRACE(size);
        makeOlder();
        // A first build dies after a few slices: what it committed stays, the tables do not count.
        withFile([&](QSqlDatabase &db) {
            for (const auto &build : {FormulaLab::slicedRebuild(db, size), FormulaRanks::slicedRebuild(db, size)})
                for (int i = 0; i < 4 && !build->done(); ++i)
                    ASSERT_TRUE(build->next(nullptr));
            EXPECT_EQ(FormulaRanks::isCurrent(db), size == 50000);
            EXPECT_EQ(FormulaLab::isCurrent(db), size == 50000);
        });
        // The next build, of slices of another size, goes on from there.
        withFile([&](QSqlDatabase &db) {
            // The sizes become 49, 501 and 25001, so the second build cannot rely on the slice
            // borders of the first. In the last round the tables are already current when it
            // starts.
            for (const auto &build : {FormulaLab::slicedRebuild(db, size / 2 + 1), FormulaRanks::slicedRebuild(db, size / 2 + 1)}) {
                // Starting below zero lets a first reading of 0 percent pass; after that the value
                // may stand still but not fall.
                int last = -1;
                while (!build->done()) {
                    EXPECT_GE(build->percent(), last);
                    last = build->percent();
                    ASSERT_TRUE(build->next(nullptr));
                }
                EXPECT_EQ(build->percent(), 100);
            }
        });
        expectTablesAsOneBuild();
    }
}

TEST_F(DerivedTablesTest, AStoppedBuildLeavesAUsableFileAndTheNextOneFinishes)
{
    makeOlder();
    int calls = 0;
    QString error = QStringLiteral("untouched");
    // The callback agrees twice and refuses at its third call. A stop asked for this way is not an
    // error: run returns false but clears the text, which is why the text starts as something
    // else.
    EXPECT_FALSE(DerivedTablesBuild::run(mainDb(), [&](int) { return ++calls < 3; }, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(DerivedTablesBuild::wanted(mainDb()));
    connect();
    EXPECT_EQ(answers(connection), m_answers);
    // Connecting to a file without its tables starts a background build too, so the connection is
    // closed before run is called on the same file.
    connection.connect(false);
    ASSERT_TRUE(DerivedTablesBuild::run(mainDb(), {}, &error)) << error.toStdString();
    EXPECT_FALSE(DerivedTablesBuild::wanted(mainDb()));
    expectTablesAsOneBuild();
}

// The station opens an older file at once and answers as ever while the build is held; once
// it ends the tables are those of one build. A copy of the file taken while it was held is
// what a crash at that moment leaves: it opens, answers the same, and its build finishes.
TEST_F(DerivedTablesTest, AnOlderFileOpensAtOnceAndGainsItsTablesInTheBackground)
{
    makeOlder();
    QSemaphore held, release;
    std::atomic<int> calls{0};
    // The third step signals the test and then waits, so the build stands still partway. The count
    // is atomic because the hook runs on the build's thread while the test's thread waits for it.
    DerivedTablesBuild::setStepHook([&](int) {
        if (++calls == 3) {
            held.release();
            release.acquire();
        }
    });
    // Runs its deleter on leaving the test, even with a null pointer, so a failed assertion cannot
    // leave the build waiting for ever. Declared after the semaphores, it is destroyed before
    // them.
    const std::shared_ptr<void> letGo(nullptr, [&](void *) { release.release(); });
    QSignalSpy finished(&connection, &FormulaDbConnection::preparationFinished);
    QSignalSpy progress(&connection, &FormulaDbConnection::preparationProgress);
    connect();
    ASSERT_TRUE(connection.preparingDatabase());
    // Returns once the build is held. Only then is the file copied, so the copy shows a known
    // moment with no step under way.
    held.acquire();
    const QString crashed = mainDb() + QStringLiteral(".crashed");
    ASSERT_TRUE(QFile::copy(mainDb(), crashed));
    EXPECT_EQ(answers(connection), m_answers);
    Formula f;
    SelectionPath path;
    ASSERT_TRUE(connection.chooseLevel(path, 1, connection.levelRows(SelectionPath(), 1, 0, 1).at(0).id));
    ASSERT_TRUE(connection.chooseLevel(path, 2, connection.levelRows(path, 2, 0, 1).at(0).id));
    EXPECT_TRUE(f.loadStandard(connection, path, connection.levelRows(path, 3, 0, 1).at(0).id));
    EXPECT_TRUE(finished.isEmpty());

    release.release();
    // The wait runs the event loop, for up to a minute. The signal carries whether the build
    // succeeded and then an error text.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    EXPECT_FALSE(connection.preparingDatabase());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_GT(progress.last().at(0).toInt(), 0);
    EXPECT_EQ(answers(connection), m_answers);
    connection.connect(false);
    expectTablesAsOneBuild();

    // QFile::rename does not replace an existing file, so the finished database has to go before
    // the copy can take its name.
    ASSERT_TRUE(QFile::remove(mainDb()));
    ASSERT_TRUE(QFile::rename(crashed, mainDb()));
    DerivedTablesBuild::setStepHook({});
    // Clears the first build's signal, so that entry 0 below belongs to the second.
    finished.clear();
    connect();
    EXPECT_EQ(answers(connection), m_answers);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(answers(connection), m_answers);
    connection.connect(false);
    expectTablesAsOneBuild();
}
