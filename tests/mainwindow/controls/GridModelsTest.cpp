/*
 * Tests the data side of the formula grids: the page cache, the level, custom and search models,
 * and the delegate that keeps a row's colour visible. The cache test uses a counting loader
 * instead of a database. The model tests compare rows with what the fixture's connection returns
 * and keep a fatal QAbstractItemModelTester attached while sources, filters and hits change. Rows
 * and columns count from 0, whereas levels count from 1.
 */
#include "ControlsFixture.h"

#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/PageCache.h"
#include "outside/formula_db/ui/SearchHitModel.h"
#include "outside/formula_db/ui/SwatchDelegate.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QTableWidget>

namespace {

TEST(PageCacheTest, FetchesOnlyThePagesAskedForAndForgetsTheOldest)
{
    PageCache<int> cache;
    QList<int> offsets;
    const int total = 1000000;
    // Records the offset of every fetch, so the test can tell a cached row from a loaded one. The
    // upper bound is cut at total, so a page past the end comes back empty.
    cache.setLoader([&](int offset, int limit) {
        offsets << offset;
        QList<int> rows;
        for (int i = offset; i < qMin(total, offset + limit); ++i)
            rows << i;
        return rows;
    });
    constexpr int Page = PageCache<int>::PageSize;
    ASSERT_NE(cache.row(500000), nullptr);
    EXPECT_EQ(*cache.row(500000), 500000);
    EXPECT_EQ(*cache.row(500001), 500001); // same page: no second fetch
    // Integer division rounds down to the start of the page: with a page size of 300, row 500000
    // would be fetched from offset 499800. The list holds a single entry, so the three reads cost
    // one fetch.
    EXPECT_EQ(offsets, QList<int>{500000 / Page * Page});
    EXPECT_EQ(cache.row(total), nullptr); // beyond the list
    // Touch more pages than it keeps: the first one must be fetched again.
    for (int p = 0; p < PageCache<int>::MaxPages + 1; ++p)
        cache.row(p * Page);
    // The loop touched one page more than the cache keeps, pushing out the page of row 500000.
    // Clearing the record here makes the following count cover the repeated fetch alone.
    offsets.clear();
    cache.row(500000);
    EXPECT_EQ(offsets.size(), 1);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GridModelsTest : public ControlsFixture
{
};

// The chosen row's colour is what the operator compares with the one searched for: the
// selection must frame it, not paint over it.
TEST_F(GridModelsTest, ASelectedRowKeepsItsColourVisible)
{
    QTableWidget table(1, 2);
    // Column 1 keeps the default delegate and serves as the counterexample.
    table.setItemDelegateForColumn(0, new SwatchDelegate(&table));
    const QColor colour(200, 30, 40);
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem;
        item->setBackground(colour);
        table.setItem(0, c, item);
    }
    table.resize(400, 200);
    table.setRowHeight(0, 60);
    table.selectRow(0);
    const QImage image = table.viewport()->grab().toImage();
    const auto centre = [&](int column) {
        // visualRect is in viewport coordinates, which is why the image is grabbed from the
        // viewport and not from the whole table. The centre lies well away from a frame along the
        // cell's edge.
        return image.pixelColor(table.visualRect(table.model()->index(0, column)).center());
    };
    EXPECT_EQ(centre(0), colour);
    EXPECT_NE(centre(1), colour); // the plain delegate: the highlight covers it
}

TEST_F(GridModelsTest, LevelModelPassesTheModelTesterOnEveryLevelAndFilter)
{
    LevelRowModel model;
    // Attached before the first setSource so that it also watches the change from an empty model
    // to a filled one. In Fatal mode a broken model rule aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSource(&connection, SelectionPath(), 1);
    EXPECT_EQ(model.rowCount(), connection.levelRowCount(SelectionPath(), 1));
    const SelectionPath leaf = firstLeaf();
    model.setSource(&connection, leaf, 3);
    const int all = model.rowCount();
    ASSERT_GT(all, 0);
    const FormulaDb::LevelRow first = connection.levelRows(leaf, 3, 0, 1).at(0);
    EXPECT_EQ(model.data(model.index(0, LevelRowModel::CodeColumn)).toString(), first.code);
    EXPECT_EQ(model.data(model.index(0, 0), LevelRowModel::IdRole).toLongLong(), first.id);
    EXPECT_EQ(model.firstMatch(first.code.left(3)), 0);
    // Filtering by the complete code of a known row must leave at least that row but not the whole
    // list. The empty filter further down brings everything back.
    model.setQuery({FormulaDb::SortBy::Code, first.code, false});
    EXPECT_GE(model.rowCount(), 1);
    EXPECT_LT(model.rowCount(), all);
    model.setQuery({FormulaDb::SortBy::Description, QString(), false});
    EXPECT_EQ(model.rowCount(), all);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(GridModelsTest, LevelModelFindsARowByIdBeyondTheFirstPage)
{
    LevelRowModel model;
    const SelectionPath leaf = firstLeaf();
    model.setSource(&connection, leaf, 3);
    ASSERT_GT(model.rowCount(), 2);
    const int target = model.rowCount() - 1;
    // Copied by value, so the comparison does not depend on the pointer staying valid during the
    // lookups.
    const FormulaDb::LevelRow row = *model.rowAt(target);
    EXPECT_EQ(model.rowOfId(row.id, row.code), target);
    // The code exists but the id does not, so the answer is -1: a matching code alone is not
    // accepted.
    EXPECT_EQ(model.rowOfId(-5, row.code), -1);
}

TEST_F(GridModelsTest, CustomAndSearchModelsPassTheModelTester)
{
    SelectionPath leaf = firstLeaf();
    for (int i = 0; i < 3; ++i) {
        Formula f = formulaAt(leaf, i);
        // Distinct keys "Shop 0" to "Shop 2" make the expected row equal to the number in the key.
        // The fixture deletes the custom folder beforehand, so exactly three rows are found.
        setFirstKey(f, QStringLiteral("Shop %1").arg(i));
        bool saved = false;
        ASSERT_TRUE(f.saveAsCustom(connection, false, &saved));
        ASSERT_TRUE(saved);
    }
    CustomRowModel custom;
    QAbstractItemModelTester t1(&custom, QAbstractItemModelTester::FailureReportingMode::Fatal);
    custom.setSource(&connection);
    EXPECT_EQ(custom.rowCount(), 3);
    EXPECT_EQ(custom.columnCount(), custom.keyColumnCount() + 4);
    EXPECT_EQ(custom.data(custom.index(1, 0)).toString(), QStringLiteral("Shop 1"));
    // The search text is lower case while the stored key is not, so the match has to ignore case.
    EXPECT_EQ(custom.firstMatch(QStringLiteral("shop 2")), 2);
    custom.setQuery({FormulaDb::SortBy::Code, QStringLiteral("Shop 1"), false});
    EXPECT_EQ(custom.rowCount(), 1);

    SearchHitModel hits;
    QAbstractItemModelTester t2(&hits, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FormulaDb::SearchHit h;
    h.key = QStringLiteral("1;2;3");
    h.code = QStringLiteral("AB-1");
    // The same hit is passed twice and must stay two rows; the model does not merge equal keys.
    hits.setHits({h, h});
    EXPECT_EQ(hits.rowCount(), 2);
    EXPECT_EQ(hits.data(hits.index(0, SearchHitModel::CodeColumn)).toString(), QStringLiteral("AB-1"));
    hits.setHits({});
    EXPECT_EQ(hits.rowCount(), 0);
}

} // namespace
