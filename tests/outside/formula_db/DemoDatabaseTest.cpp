/*
 * Generates demo databases in temporary folders and reads them back through FormulaDbConnection
 * and Formula. Generation takes the path of Main.db, while a connection takes the DB folder two
 * levels above it. The tests then walk three levels, product, collection and formula: chooseLevel
 * records each choice in a SelectionPath, which the next levelRows call needs to list the rows
 * below it. The walk serves to compare databases by content, to count and load formulas, and to
 * check that they fit their cans; a separate test covers the naming of colours.
 */
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoColours.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hashes the serialized formulas in the order the connection lists them, so a change of order
// alters the digest as well. An empty result means the database could not be opened; callers must
// rule that out, because two failures would compare equal.
QByteArray formulaDigest(const QString &mainDb)
{
    // The file bytes may differ between runs (page layout); the content may not.
    FormulaDbConnection c;
    // Goes up two folders: /A/DB/DEMO/Main.db gives /A/DB/DEMO and then /A/DB.
    c.setDatabaseFolder(QFileInfo(QFileInfo(mainDb).absolutePath()).absolutePath());
    if (!c.connect(true))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    SelectionPath p;
    for (const FormulaDb::LevelRow &product : c.levelRows(SelectionPath(), 1, 0, 100)) {
        // The same path is reused for each product, so the level 1 choice must be made before the
        // collections are listed.
        c.chooseLevel(p, 1, product.id);
        for (const FormulaDb::LevelRow &collection : c.levelRows(p, 2, 0, 100)) {
            c.chooseLevel(p, 2, collection.id);
            for (const FormulaDb::LevelRow &row : c.levelRows(p, 3, 0, 100000)) {
                Formula f;
                f.loadStandard(c, p, row.id);
                hash.addData(f.toBytes());
            }
        }
    }
    return hash.result();
}

} // namespace

TEST(DemoDatabaseTest, TheSameSeedGivesTheSameDatabase)
{
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/A/DB/DEMO/Main.db");
    const QString b = dir.path() + QStringLiteral("/B/DB/DEMO/Main.db");
    const QString c = dir.path() + QStringLiteral("/C/DB/DEMO/Main.db");
    QString error;
    // The options are the number of formulas and the seed: a and b share both, and c differs only
    // by its seed.
    ASSERT_TRUE(DemoDatabase::generate(a, {300, 7}, &error)) << error.toStdString();
    ASSERT_TRUE(DemoDatabase::generate(b, {300, 7}, &error));
    ASSERT_TRUE(DemoDatabase::generate(c, {300, 8}, &error));
    const QByteArray digest = formulaDigest(a);
    // Without this check, two databases that fail to open would pass as equal.
    ASSERT_FALSE(digest.isEmpty());
    EXPECT_EQ(digest, formulaDigest(b));
    EXPECT_NE(digest, formulaDigest(c));
    // No temporary file may remain beside the finished database.
    EXPECT_FALSE(QFile::exists(a + QStringLiteral(".tmp")));
}

TEST(DemoDatabaseTest, TheDatabaseIsCompleteAndItsFormulasLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(DemoDatabase::generate(dir.path() + QStringLiteral("/DB/DEMO/Main.db"), {1000, 1}));
    FormulaDbConnection c;
    // The trailing slash is deliberate variety: a folder is accepted with or without it.
    c.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
    ASSERT_TRUE(c.connect(true)) << c.lastError().toStdString();
    const FormulaDb::DatabaseInfo info = c.databaseInfo();
    EXPECT_EQ(info.levelCount, 3);
    EXPECT_TRUE(info.rulesEnabled);
    EXPECT_TRUE(info.advancedSearchAvailable);
    EXPECT_EQ(c.colorants().size(), 14);
    EXPECT_EQ(c.products().size(), 8);
    EXPECT_GE(c.cans().size(), 6);
    EXPECT_EQ(c.cans().first().capacityCc, 500.0);
    EXPECT_EQ(c.cans().last().capacityCc, 20000.0);
    // The first level lists the products, so its count equals that of products() above.
    EXPECT_EQ(c.levelRowCount(SelectionPath(), 1), 8);

    int formulas = 0;
    SelectionPath p;
    for (const FormulaDb::LevelRow &product : c.levelRows(SelectionPath(), 1, 0, 100)) {
        ASSERT_TRUE(c.chooseLevel(p, 1, product.id));
        for (const FormulaDb::LevelRow &collection : c.levelRows(p, 2, 0, 100)) {
            ASSERT_TRUE(c.chooseLevel(p, 2, collection.id));
            // The limit equals the number of formulas generated, so no collection can be cut short
            // and the total below is exact.
            for (const FormulaDb::LevelRow &row : c.levelRows(p, 3, 0, 1000)) {
                Formula f;
                ASSERT_TRUE(f.loadStandard(c, p, row.id)) << row.code.toStdString();
                // The checks build on each other: a can must exist before its contents and price
                // mean anything.
                ASSERT_GT(f.canCount(), 0);
                ASSERT_GT(f.inCan().lineCount(), 0);
                ASSERT_GT(f.price(0).totalPrice(), 0.0f);
                ++formulas;
            }
        }
    }
    EXPECT_EQ(formulas, 1000);
    // The search index has to be created before the first advanced search.
    ASSERT_TRUE(c.createAdvancedSearch());
    EXPECT_FALSE(c.advancedSearch(QStringLiteral("blue")).isEmpty());
}

TEST(DemoColoursTest, NamesFollowHueAndLightness)
{
    // A pale colour with blue as its largest channel; either of two neighbouring hue names is
    // accepted.
    const QColor tint(0xB8, 0xCC, 0xE8);
    EXPECT_TRUE(DemoColours::nameOf(tint).contains(QStringLiteral("Blue")) || DemoColours::nameOf(tint).contains(QStringLiteral("Azure")))
        << DemoColours::nameOf(tint).toStdString();
    const QColor green(0x3A, 0x8A, 0x4A);
    EXPECT_TRUE(DemoColours::nameOf(green).contains(QStringLiteral("Green"))) << DemoColours::nameOf(green).toStdString();
    EXPECT_GT(DemoColours::lightness(tint), DemoColours::lightness(green));
    // Three equal channels have no hue, so only the lightness is left to choose the name. The
    // near-white below is still White although its blue channel is two steps lower.
    EXPECT_EQ(DemoColours::nameOf(QColor(0x8C, 0x8C, 0x8C)), QStringLiteral("Grey"));
    EXPECT_EQ(DemoColours::nameOf(QColor(0xF8, 0xF8, 0xF6)), QStringLiteral("White"));
}

TEST(DemoDatabaseTest, EveryFormulaFitsInEachOfItsCans)
{
    QTemporaryDir dir;
    const QString mainDb = dir.path() + QStringLiteral("/DB/DEMO/Main.db");
    QString error;
    ASSERT_TRUE(DemoDatabase::generate(mainDb, {1200, 3}, &error)) << error.toStdString();
    FormulaDbConnection c;
    c.setDatabaseFolder(dir.path() + QStringLiteral("/DB"));
    ASSERT_TRUE(c.connect(true));
    int checked = 0;
    SelectionPath p;
    for (const FormulaDb::LevelRow &product : c.levelRows(SelectionPath(), 1, 0, 100)) {
        c.chooseLevel(p, 1, product.id);
        for (const FormulaDb::LevelRow &collection : c.levelRows(p, 2, 0, 100)) {
            c.chooseLevel(p, 2, collection.id);
            for (const FormulaDb::LevelRow &row : c.levelRows(p, 3, 0, 100000)) {
                Formula f;
                ASSERT_TRUE(f.loadStandard(c, p, row.id));
                // Cans are numbered from 1, and selecting one recalculates what inCan() returns,
                // so amounts must be read after the selection.
                for (int can = 1; can <= f.canCount(); ++can) {
                    ASSERT_TRUE(f.selectCan(can));
                    double colorant = 0.0;
                    for (const FormulaDb::ColorantLine &line : f.inCan().lines())
                        colorant += line.cc;
                    // The room is what the base leaves free: a 1000 cc can with 950 cc of base
                    // takes at most 50 cc of colorant. The small tolerance absorbs rounding in the
                    // sum.
                    const double room = f.inCan().can().capacityCc - f.inCan().baseQuantityCc();
                    EXPECT_LE(colorant, room + 1e-6) << f.inCan().base().code.toStdString() << " in "
                                                     << f.inCan().can().description.toStdString();
                    ++checked;
                }
            }
        }
    }
    // More checks than the 1200 formulas means that some formulas were tried in more than one can.
    EXPECT_GT(checked, 1200);
}
