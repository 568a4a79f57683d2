#include "FormulaDbFixture.h"

#include "outside/formula_db/AdvancedSearchBuild.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>

namespace {

// The custom ids the search finds for text (standard hits left out).
QList<qint64> customIds(const FormulaDbConnection &connection, const QString &text)
{
    QList<qint64> ids;
    for (const FormulaDb::SearchHit &hit : connection.advancedSearch(text)) {
        if (hit.custom)
            ids << hit.formulaId;
    }
    return ids;
}

class AdvancedSearchCustom : public FormulaDbFixture
{
protected:
    Formula saveCustom(qint64 standardId, const QStringList &keys)
    {
        Formula f = standard(standardId, {12, 40});
        for (const QString &key : keys)
            f.addKey(key);
        bool saved = false;
        EXPECT_TRUE(f.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
        EXPECT_TRUE(saved);
        return f;
    }
    void rename(Formula &f, const QString &key1)
    {
        f.setKey(1, key1);
        bool saved = false;
        EXPECT_TRUE(f.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
        EXPECT_TRUE(saved);
    }
};

} // namespace

// A build files the custom formulas already saved; each later save, change or delete moves
// only that formula's entry, and the standard answers stay as they were.
TEST_F(AdvancedSearchCustom, EachSaveChangeAndDeleteMovesOnlyItsOwnEntry)
{
    const Formula before = saveCustom(917, {QStringLiteral("Smith"), QStringLiteral("Porch")});
    ASSERT_TRUE(connection.createAdvancedSearch()) << connection.lastError().toStdString();
    EXPECT_EQ(customIds(connection, QStringLiteral("smi porch")), QList<qint64>{before.id()});
    const int standardSky = connection.advancedSearch(QStringLiteral("sky")).size();

    Formula f = saveCustom(918, {QStringLiteral("Jones"), QStringLiteral("Kitchen")});
    const QList<FormulaDb::SearchHit> hits = connection.advancedSearch(QStringLiteral("jones KITCH"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.at(0).custom);
    EXPECT_EQ(hits.at(0).formulaId, f.id());
    EXPECT_EQ(hits.at(0).code, QStringLiteral("Jones"));
    EXPECT_TRUE(hits.at(0).key.isEmpty());

    rename(f, QStringLiteral("Brown"));
    EXPECT_TRUE(customIds(connection, QStringLiteral("jones")).isEmpty());
    EXPECT_EQ(customIds(connection, QStringLiteral("brown kitchen")), QList<qint64>{f.id()});

    ASSERT_TRUE(f.deleteCustom(connection));
    EXPECT_TRUE(customIds(connection, QStringLiteral("brown")).isEmpty());
    EXPECT_TRUE(customIds(connection, QStringLiteral("kitchen")).isEmpty());
    EXPECT_EQ(customIds(connection, QStringLiteral("smith")), QList<qint64>{before.id()});
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("sky")).size(), standardSky);
}

// Changes made while a build runs, after it has read the custom formulas: the index in place
// follows them at once, and the new index has them too once it is swapped in.
TEST_F(AdvancedSearchCustom, ChangesMadeDuringABuildSurviveTheSwap)
{
    Formula changed = saveCustom(917, {QStringLiteral("Smith")});
    Formula removed = saveCustom(918, {QStringLiteral("Jones")});
    ASSERT_TRUE(connection.createAdvancedSearch());

    QSemaphore held, release;
    std::atomic<bool> first{true};
    AdvancedSearchBuild::setStepHook([&](int percent) {
        if (percent >= 10 && first.exchange(false)) {
            held.release();
            release.acquire();
        }
    });
    QSignalSpy finished(&connection, &FormulaDbConnection::advancedSearchFinished);
    ASSERT_TRUE(connection.startAdvancedSearchBuild()) << connection.lastError().toStdString();
    held.acquire();
    rename(changed, QStringLiteral("Brown"));
    ASSERT_TRUE(removed.deleteCustom(connection));
    const Formula added = saveCustom(919, {QStringLiteral("Green")});
    EXPECT_EQ(customIds(connection, QStringLiteral("brown")), QList<qint64>{changed.id()});
    EXPECT_EQ(customIds(connection, QStringLiteral("green")), QList<qint64>{added.id()});
    release.release();
    ASSERT_TRUE(finished.wait(60000));
    AdvancedSearchBuild::setStepHook({});
    ASSERT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();

    EXPECT_TRUE(customIds(connection, QStringLiteral("smith")).isEmpty());
    EXPECT_TRUE(customIds(connection, QStringLiteral("jones")).isEmpty());
    EXPECT_EQ(customIds(connection, QStringLiteral("brown")), QList<qint64>{changed.id()});
    EXPECT_EQ(customIds(connection, QStringLiteral("green")), QList<qint64>{added.id()});
}

// A typed word becomes the whole words it starts, or stays a prefix when it starts many; both
// find the same formulas. An index written before that word list existed no longer serves.
TEST_F(AdvancedSearchCustom, ManyWordsOfAPrefixAndAnIndexOfAnEarlierProgram)
{
    ASSERT_TRUE(connection.createAdvancedSearch());
    const int sky = connection.advancedSearch(QStringLiteral("sk cafe")).size();
    EXPECT_EQ(sky, 2);
    {
        QSqlQuery q(QSqlDatabase::database(connection.mainConnectionName()));
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO adv.adv_terms VALUES ('sk%1')").arg(i)));
    }
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("sk cafe")).size(), sky);

    QSqlQuery(QSqlDatabase::database(connection.mainConnectionName()))
        .exec(QStringLiteral("PRAGMA adv.user_version = 1"));
    ASSERT_TRUE(connection.connect(true));
    EXPECT_FALSE(connection.databaseInfo().advancedSearchBuilt);
    EXPECT_TRUE(connection.advancedSearchOutdated());
}
