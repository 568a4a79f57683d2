// Finding formulas by colour over a demo database: the index gives what a full scan gives,
// the Lab kept in the files is each formula's colour (the demo's own, or the Lab of the screen
// colour once the table is built again), an older file gains it on
// opening, and custom formulas join and leave the search as they are saved and deleted.

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSchema.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder with a newly generated demo database. SetUp leaves the
// station unconnected, so a test can first alter the file with onFile() and then call connect() to
// see how opening copes with it.
class ColourSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(mainDb(), {4000, 3}, &error)) << error.toStdString();
    }
    // Hands over the DB folder, not the file: the demo lies one level deeper, in DB/DEMO/Main.db.
    // Settings are attached before connecting. A failed ASSERT here returns from this helper only,
    // not from the test that called it.
    void connect()
    {
        settings.setCustomFolder(m_dir.path() + QStringLiteral("/MAIN/Custom"));
        connection.setDatabaseFolder(m_dir.path() + QStringLiteral("/DB/"));
        connection.attachSettings(&settings);
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
    }
    QString mainDb() const { return m_dir.path() + QStringLiteral("/DB/DEMO/Main.db"); }

    // Runs sql on Main.db through a connection of its own, while the station is not connected.
    void onFile(const QStringList &statements)
    {
        {
            // The inner block ends the life of db and q before removeDatabase() below; Qt warns
            // and leaves queries broken when a connection is removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("colour-test"));
            db.setDatabaseName(mainDb());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("colour-test"));
    }
    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // finds nothing; toInt() then reads 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(connection.mainConnectionName()));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

    // Borrows the standard formula nearest a mid grey and gives it another colour and key; nothing
    // is saved yet. Call it before saving custom formulas, because the nearest hit has to be a
    // standard one for loadStandard().
    Formula customWithColour(quint32 colour, const QString &key)
    {
        const FormulaDb::ColourHit any = connection.colourSearch({50, 0, 0}, 1).at(0);
        const QStringList ids = any.key.split(QLatin1Char(';'));
        SelectionPath path;
        // The hit's key holds the ids of the selection levels with the formula's own id last, so
        // the loop stops one short: for "12;40;917" it chooses 12 at level 1 and 40 at level 2.
        for (int level = 1; level < ids.size(); ++level)
            EXPECT_TRUE(connection.chooseLevel(path, level, ids.at(level - 1).toLongLong()));
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, path, any.formulaId));
        f.addKey(key);
        f.setColor(colour);
        return f;
    }

    // Members are destroyed in reverse order: the connection goes first, then the settings it was
    // given a pointer to, and the folder with the files last.
    QTemporaryDir m_dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;
};

// Compares position by position and demands equal doubles, so both searches must also put equally
// distant formulas in the same order.
void expectSameHits(const QList<FormulaDb::ColourHit> &fast, const QList<FormulaDb::ColourHit> &scan)
{
    ASSERT_EQ(fast.size(), scan.size());
    for (qsizetype i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast.at(i).custom, scan.at(i).custom) << i;
        EXPECT_EQ(fast.at(i).formulaId, scan.at(i).formulaId) << i;
        EXPECT_EQ(fast.at(i).deltaE, scan.at(i).deltaE) << i;
    }
}

TEST_F(ColourSearchTest, IndexAnswersAsAFullScanOverAllAndPerProduct)
{
    connect();
    bool saved = false;
    // Saved before the rounds, so the custom formula is a candidate for both the index and the
    // scan.
    Formula custom = customWithColour(0x3366CC, QStringLiteral("Blue door"));
    ASSERT_TRUE(custom.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
    const QList<FormulaDb::Product> products = connection.products();
    ASSERT_GE(products.size(), 2);
    // A fixed seed gives the same 60 targets on every run, so a failing round can be repeated.
    QRandomGenerator rng(23);
    for (int round = 0; round < 60; ++round) {
        const Colour::Lab target {rng.bounded(100.0), rng.bounded(160.0) - 80.0, rng.bounded(160.0) - 80.0};
        // Even rounds pass 0, which searches all products; odd rounds pick one. With three
        // products, rounds 1, 3 and 5 take indexes 1, 0 and 2.
        const qint32 product = round % 2 ? products.at(round % products.size()).id : 0;
        SCOPED_TRACE(testing::Message() << "round " << round << " product " << product);
        const QList<FormulaDb::ColourHit> hits = connection.colourSearch(target, 20, product);
        ASSERT_EQ(hits.size(), 20);
        expectSameHits(hits, connection.colourSearchByScan(target, 20, product));
        for (const FormulaDb::ColourHit &hit : hits) {
            if (product != 0) {
                EXPECT_EQ(hit.productId, product);
            }
            // The distance is worked out again from the Lab the hit itself carries, so a hit
            // cannot pair one formula's Lab with another's distance.
            EXPECT_NEAR(hit.deltaE, Colour::deltaE00(target, hit.lab), 1e-12);
        }
    }
}

TEST_F(ColourSearchTest, StoredLabIsTheLabOfEachColourAndTheHitsLoad)
{
    connect();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM formula_lab")).toInt(), 4000);
    // The demo keeps the model's colour; the swatch is the nearest a screen shows.
    auto storedAgainstSwatch = [this](bool exact) {
        QSqlQuery q(QSqlDatabase::database(connection.mainConnectionName()));
        // The join on color keeps only Lab rows made for the formula's present colour; a row with
        // an outdated colour drops out and shows up in the count below.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT f.color, l.l, l.a, l.b FROM formulas f JOIN formula_lab l"
                                          " ON l.formula_id = f.id AND l.color = f.color WHERE f.id % 97 = 0")));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const Colour::Lab lab = Colour::labFromOle(quint32(q.value(0).toLongLong()));
            const Colour::Lab stored {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
            if (exact)
                EXPECT_EQ(lab, stored);
            else
                EXPECT_LT(Colour::deltaE00(lab, stored), 1.0);
        }
        // Integer division: 4000 / 97 is 41, the last sampled id being 41 * 97 = 3977.
        EXPECT_EQ(rows, 4000 / 97);
    };
    // The loose check must come before the rebuild, which replaces the demo's own Lab values with
    // those of the screen colours; after it the two agree exactly.
    storedAgainstSwatch(false);
    ASSERT_TRUE(connection.rebuildColourTable()) << connection.lastError().toStdString();
    storedAgainstSwatch(true);

    // A formula's own colour finds it first, and its key loads it.
    Formula f;
    const FormulaDb::ColourHit any = connection.colourSearch({60, 20, 20}, 1).at(0);
    // Another formula may share this Lab, so the checks below follow the hit found here and not
    // the one the Lab came from.
    const QList<FormulaDb::ColourHit> self = connection.colourSearch(any.lab, 1);
    ASSERT_EQ(self.size(), 1);
    EXPECT_EQ(self.at(0).deltaE, 0.0);
    const QStringList ids = self.at(0).key.split(QLatin1Char(';'));
    // The formula counts as the last level, so the key has as many ids as the database has levels.
    ASSERT_EQ(ids.size(), connection.databaseInfo().levelCount);
    SelectionPath path;
    for (int level = 1; level < ids.size(); ++level)
        ASSERT_TRUE(connection.chooseLevel(path, level, ids.at(level - 1).toLongLong()));
    ASSERT_TRUE(f.loadStandard(connection, path, ids.last().toLongLong()));
    EXPECT_EQ(f.code(), self.at(0).code);
    EXPECT_EQ(FormulaDb::toQColor(f.color()), FormulaDb::toQColor(self.at(0).color));
    EXPECT_FALSE(self.at(0).product.isEmpty());
}

TEST_F(ColourSearchTest, AnOlderFileGainsItsLabWhenOpened)
{
    // Takes away the Lab table and its stamp and sets the version back, before the station first
    // opens the file.
    onFile({QStringLiteral("DROP TABLE formula_lab"), QStringLiteral("DELETE FROM info WHERE key = 'lab_stamp'"),
            QStringLiteral("PRAGMA user_version = 2")});
    // The spy records only what is emitted after it is made, so it has to exist before connect().
    QSignalSpy prepared(&connection, &FormulaDbConnection::preparationFinished);
    connect();
    // The version is already current when connect() returns, while the Lab rows may still be on
    // their way.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), FormulaDbSchema::currentVersion(FormulaDbSchema::File::Main));
    // The colours are found meanwhile, from the formulas' own.
    const FormulaDb::ColourHit any = connection.colourSearch({60, 20, 20}, 1).at(0);
    EXPECT_EQ(connection.colourSearch(Colour::labFromOle(any.color), 1).at(0).deltaE, 0.0);
    // wait() runs the event loop until the signal comes, for at most 60 seconds.
    ASSERT_TRUE(prepared.wait(60000));
    EXPECT_TRUE(prepared.at(0).at(0).toBool());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM formula_lab")).toInt(), 4000);
    // onFile() deleted lab_stamp, so the value compared here was written after the file was
    // opened.
    EXPECT_EQ(scalar(QStringLiteral("SELECT value FROM info WHERE key = 'lab_stamp'")),
              scalar(QStringLiteral("SELECT value FROM info WHERE key = 'stamp'")));
}

TEST_F(ColourSearchTest, AFormulaWhoseLabIsStaleIsFoundByItsPresentColour)
{
    // Another program changed a colour without touching the Lab table or the stamp.
    onFile({QStringLiteral("UPDATE formulas SET color = 65280 WHERE id = 5")});
    connect();
    // 65280 is 0x00FF00, pure green. The Lab row of formula 5 still belongs to its former colour,
    // so a distance of 0 is reached only through the colour in formulas.
    const QList<FormulaDb::ColourHit> hits = connection.colourSearch(Colour::labFromOle(65280), 1);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.at(0).formulaId, 5);
    EXPECT_EQ(hits.at(0).deltaE, 0.0);
}

TEST_F(ColourSearchTest, CustomFormulasJoinAndLeaveTheSearch)
{
    connect();
    // An exact colour no demo formula has.
    const quint32 colour = 0x010203;
    const Colour::Lab target = Colour::labFromOle(colour);
    // Shows that no demo formula has this exact colour; the distance of 0 further down can then
    // come only from the custom one.
    EXPECT_GT(connection.colourSearch(target, 1).at(0).deltaE, 0.0);
    Formula custom = customWithColour(colour, QStringLiteral("Shed"));
    bool saved = false;
    ASSERT_TRUE(custom.saveAsCustom(connection, false, &saved));
    QList<FormulaDb::ColourHit> hits = connection.colourSearch(target, 1);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.at(0).custom);
    EXPECT_EQ(hits.at(0).formulaId, custom.id());
    EXPECT_EQ(hits.at(0).code, QStringLiteral("Shed"));
    EXPECT_EQ(hits.at(0).deltaE, 0.0);

    // A changed colour moves it.
    custom.setColor(0xFFFFFF);
    // Saving the same object again has to move its entry: had the old one stayed, it would still
    // lie at distance 0 from the target.
    ASSERT_TRUE(custom.saveAsCustom(connection, false, &saved));
    EXPECT_FALSE(connection.colourSearch(target, 1).at(0).custom);

    ASSERT_TRUE(custom.deleteCustom(connection));
    // A leftover entry would be at distance 0 from white and so at the head of this list.
    for (const FormulaDb::ColourHit &hit : connection.colourSearch(Colour::labFromOle(0xFFFFFF), 50))
        EXPECT_FALSE(hit.custom);
}

TEST_F(ColourSearchTest, ACustomFileOfTheOlderKindGainsLabForFormulasWithAColour)
{
    connect();
    Formula withColour = customWithColour(0x010203, QStringLiteral("Old one"));
    bool saved = false;
    ASSERT_TRUE(withColour.saveAsCustom(connection, false, &saved));
    const QString customDb = connection.customDataPath();
    // Ends the station's session, so that connect(true) below opens the altered custom file anew.
    connection.connect(false);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("colour-custom"));
        db.setDatabaseName(customDb);
        ASSERT_TRUE(db.open());
        // Empties the Lab columns but keeps the colour, from which the Lab has to be worked out
        // again.
        QSqlQuery(db).exec(QStringLiteral("UPDATE custom_formulas SET lab_l = NULL, lab_a = NULL, lab_b = NULL"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("colour-custom"));
    ASSERT_TRUE(connection.connect(true));
    // Searched straight after connecting, without waiting for preparationFinished: the custom
    // formula must be found at once.
    const QList<FormulaDb::ColourHit> hits = connection.colourSearch(Colour::labFromOle(0x010203), 1);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits.at(0).custom);
}

} // namespace
