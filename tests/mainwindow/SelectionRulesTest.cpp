/*
 * Exercises the SelectionRules functions, which decide from plain values what the selection tabs
 * show and which panel supplies the formula to prepare. The first three tests pass flags and
 * counts and need no database. AdvancedKeyTest generates a small demo database in a temporary
 * folder and walks down it level by level, leaving a path and a formula id. Its tests turn these
 * into a semicolon-separated key, or load the formula directly to select a can by id.
 */
#include "mainwindow/SelectionRules.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using SelectionRules::Source;

TEST(SelectionRules, TabButtons)
{
    auto b = SelectionRules::tabButtons(1, false, true, true);
    EXPECT_EQ(b.edit, false);
    EXPECT_EQ(b.addToQueue, true);
    EXPECT_EQ(b.remove, false);
    b = SelectionRules::tabButtons(2, false, false, true);
    EXPECT_EQ(b.edit, true);
    EXPECT_EQ(b.remove, true);
    b = SelectionRules::tabButtons(3, false, true, false);
    EXPECT_EQ(b.addToQueue, false);
    EXPECT_EQ(b.remove, true);
    b = SelectionRules::tabButtons(4, true, true, true);
    EXPECT_EQ(b.edit, true);
    // On tab 4 these two results hold no value at all, which is distinct from false, so the test
    // checks has_value() rather than comparing with a bool.
    EXPECT_FALSE(b.addToQueue.has_value());
    EXPECT_FALSE(b.remove.has_value());
}

TEST(SelectionRules, CustomGridHiddenForAnEmptyFormulaUnlessExternal)
{
    // With the first argument true, a non-zero second or third argument or a true last one is
    // enough to show the grid. With it false, even 7 and 2 do not show it, as the last check
    // proves.
    EXPECT_FALSE(SelectionRules::customGridVisible(true, 0, 0, false));
    EXPECT_TRUE(SelectionRules::customGridVisible(true, 0, 0, true));
    EXPECT_TRUE(SelectionRules::customGridVisible(true, 7, 0, false));
    EXPECT_TRUE(SelectionRules::customGridVisible(true, 0, 2, false));
    EXPECT_FALSE(SelectionRules::customGridVisible(false, 7, 2, false));
}

TEST(SelectionRules, PrepareSourceKeyCases)
{
    struct Case
    {
        const char *name;
        SelectionRules::PrepareContext context;
        Source expected;
    };
    // The contexts are built by copying an earlier one and changing a few fields, so a difference
    // in the expected source can be traced to those fields.
    SelectionRules::PrepareContext std1;
    std1.stdLoaded = std1.stdVisible = true;
    SelectionRules::PrepareContext stdHidden = std1;
    stdHidden.stdVisible = false;
    SelectionRules::PrepareContext custom;
    custom.tab = 2;
    custom.customLoaded = true;
    custom.customPanelVisible = true;
    SelectionRules::PrepareContext customNoPanel = custom;
    customNoPanel.customPanelVisible = false;
    SelectionRules::PrepareContext customMinimised = customNoPanel;
    // A hidden panel gives None while the window is visible, but the same hidden panel still gives
    // CustomPanel once windowVisible is false. The panel's own visibility therefore must not
    // decide the result for a hidden window.
    customMinimised.windowVisible = false;
    SelectionRules::PrepareContext heldRefused = custom;
    heldRefused.externalHeld = true;
    // customLoaded is still true here, yet the result is None: a held external formula that is not
    // allowed blocks the custom panel.
    heldRefused.allowHeldExternal = false;
    SelectionRules::PrepareContext heldTaken = heldRefused;
    heldTaken.allowHeldExternal = true;
    // Clearing customLoaded shows that an allowed held formula is sufficient without a loaded
    // custom one.
    heldTaken.customLoaded = false;
    SelectionRules::PrepareContext search;
    search.tab = 4;
    const Case cases[] = {
        {"standard", std1, Source::StandardPanel},
        {"standard grid hidden", stdHidden, Source::None},
        {"custom", custom, Source::CustomPanel},
        {"custom panel hidden", customNoPanel, Source::None},
        {"custom while the window is hidden", customMinimised, Source::CustomPanel},
        {"held external refused", heldRefused, Source::None},
        {"held external taken", heldTaken, Source::CustomPanel},
        {"search", search, Source::AdvancedSearch},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(SelectionRules::prepareSource(c.context)), int(c.expected)) << c.name;
}

// Holds a connected demo database plus the path to its first formula. A fatal assertion in SetUp
// keeps the test body from running, so the tests may rely on levels, path and formulaId being
// filled in.
class AdvancedKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DemoDatabase::Options options;
        options.formulas = 300;
        QString error;
        // The generated file has to lie below the DB folder handed to the connection a few lines
        // down.
        ASSERT_TRUE(DemoDatabase::generate(tmp.path() + QStringLiteral("/DB/DEMO/Main.db"), options, &error))
            << error.toStdString();
        settings.setCustomFolder(tmp.path() + QStringLiteral("/MAIN/Custom"));
        connection.setDatabaseFolder(tmp.path() + QStringLiteral("/DB/"));
        connection.attachSettings(&settings);
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
        levels = connection.databaseInfo().levelCount;
        // Two levels guarantee at least one id above the formula, so the key test can shorten the
        // key and overwrite its first id.
        ASSERT_GE(levels, 2);
        // The first entry of every level and the first formula under them.
        for (int level = 1; level < levels; ++level) {
            // Reads one row at offset 0 below what path already holds. Choosing it extends path,
            // so the next round reads the level beneath; the order of the levels matters.
            const auto rows = connection.levelRows(path, level, 0, 1);
            ASSERT_FALSE(rows.isEmpty());
            ASSERT_TRUE(connection.chooseLevel(path, level, rows.first().id));
        }
        const auto formulas = connection.levelRows(path, levels, 0, 1);
        ASSERT_FALSE(formulas.isEmpty());
        formulaId = formulas.first().id;
    }

    // Joins the ids in list order: 4, 9 and 17 become "4;9;17". An empty list gives an empty
    // string.
    QString key(const QList<qint64> &ids) const
    {
        QStringList parts;
        for (qint64 id : ids)
            parts << QString::number(id);
        return parts.join(QLatin1Char(';'));
    }

    // Members are destroyed in reverse order, so the folder outlives the connection using files in
    // it, and settings outlives the connection that was given its address.
    QTemporaryDir tmp;
    FormulaDbSettings settings;
    FormulaDbConnection connection;
    SelectionPath path;
    int levels = 0;
    qint64 formulaId = 0;
};

TEST_F(AdvancedKeyTest, KeyOfExactlyNPartsLoadsTheFormula)
{
    // Collects levels - 1 ids. With three levels that is two, and the formula id brings the key to
    // the three parts expected.
    QList<qint64> ids;
    for (int level = 1; level < levels; ++level)
        ids << path.id(level);
    const auto formula = SelectionRules::formulaFromAdvancedKey(connection, key(ids + QList<qint64> {formulaId}), levels);
    ASSERT_TRUE(formula.has_value());
    EXPECT_EQ(formula->id(), formulaId);

    // One part short or one too many is refused; so is a level id that does not exist.
    EXPECT_FALSE(SelectionRules::formulaFromAdvancedKey(connection, key(ids), levels).has_value());
    EXPECT_FALSE(SelectionRules::formulaFromAdvancedKey(connection, key(ids + QList<qint64> {formulaId, 1}), levels)
                     .has_value());
    QList<qint64> wrong = ids;
    // Only the first id changes, so the key keeps its correct number of parts and the refusal has
    // to come from the id itself.
    wrong[0] = 999999;
    EXPECT_FALSE(SelectionRules::formulaFromAdvancedKey(connection, key(wrong + QList<qint64> {formulaId}), levels)
                     .has_value());
    EXPECT_FALSE(SelectionRules::formulaFromAdvancedKey(connection, QString(), levels).has_value());
}

TEST_F(AdvancedKeyTest, SelectCanById)
{
    Formula formula;
    ASSERT_TRUE(formula.loadStandard(connection, path, formulaId));
    ASSERT_GE(formula.canCount(), 2);
    const qint32 second = formula.can(2).id;
    // The return value is the can's position counted from 1, not its id. An unknown id gives 0 and
    // leaves the earlier selection in place, which the last check confirms.
    EXPECT_EQ(SelectionRules::SelectCanById(formula, second), 2);
    EXPECT_EQ(formula.selectedCan(), 2);
    EXPECT_EQ(SelectionRules::SelectCanById(formula, -5), 0);
    EXPECT_EQ(formula.selectedCan(), 2);
}
