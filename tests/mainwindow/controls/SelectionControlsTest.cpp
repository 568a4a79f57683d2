#include "ControlsFixture.h"

#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SearchHitModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Gives each test a fresh ZOR_FormulaSel on top of what ControlsFixture sets up. The size is fixed
// so that the grid has room for the rows that clickRow() aims at.
class SelectionControlsTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        sel.resize(800, 600);
    }

    // Opens the formula list of the first leaf the way an operator drills down.
    void drillToFormulas()
    {
        // Each chosen row adds one entry to the selection and opens the next level, so two choices
        // lead from level 1 to the formulas at level 3. The helper returns void because the ASSERT
        // macros require it.
        ASSERT_TRUE(sel.initialise(&connection));
        ASSERT_TRUE(sel.chooseRow(0));
        ASSERT_EQ(sel.shownLevel(), 2);
        ASSERT_TRUE(sel.chooseRow(0));
        ASSERT_EQ(sel.shownLevel(), 3);
    }

    void clickRow(QTableView *view, int row, bool doubleClick)
    {
        // The click goes to the viewport, since visualRect() gives viewport coordinates. The row
        // has to be laid out and visible, otherwise the rectangle is empty and its centre hits no
        // row.
        const QRect r = view->visualRect(view->model()->index(row, 0));
        if (doubleClick)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    ZOR_FormulaSel sel;
};

TEST_F(SelectionControlsTest, DrillsDownToAFormulaAndGoesBack)
{
    ZOR_FormulaSel empty;
    FormulaDbConnection unconnected;
    EXPECT_FALSE(empty.initialise(&unconnected));
    EXPECT_FALSE(empty.isLoaded());

    QSignalSpy chosen(&sel, &ZOR_FormulaSel::formulaChosen);
    drillToFormulas();
    EXPECT_EQ(sel.selection().count(), 2);
    const SelectionPath leaf = firstLeaf();
    EXPECT_EQ(sel.selection(), leaf);
    EXPECT_EQ(sel.model()->rowCount(), connection.levelRowCount(leaf, 3));
    // The formulas open on the first, which is the chosen one: what is highlighted is chosen.
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(sel.currentFormula().id(), connection.levelRows(leaf, 3, 0, 1).at(0).id);
    ASSERT_TRUE(sel.chooseRow(1));
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(sel.currentFormula().id(), connection.levelRows(leaf, 3, 1, 1).at(0).id);
    EXPECT_EQ(sel.currentFormula().selectionCount(), 2);
    sel.goBack();
    EXPECT_EQ(sel.shownLevel(), 2);
    EXPECT_EQ(sel.selection().count(), 1);
}

TEST_F(SelectionControlsTest, ShowFormulaOpensItsLevelAndSelectsIt)
{
    ASSERT_TRUE(sel.initialise(&connection));
    // No level was opened by hand here: showFormula() has to find the path from the formula itself
    // and then put the grid on its row.
    const Formula f = formulaAt(firstLeaf(), 5);
    const Formula shown = sel.showFormula(f);
    EXPECT_EQ(shown.id(), f.id());
    EXPECT_EQ(sel.shownLevel(), 3);
    const int row = sel.grid()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(sel.model()->rowAt(row)->id, f.id());
}

TEST_F(SelectionControlsTest, IncrementalSearchJumpsOrFiltersAsTheSettingsSay)
{
    drillToFormulas();
    SelectionGrid *grid = sel.grid();
    const int all = sel.model()->rowCount();
    // Copied, not kept as a pointer, because the searches below change the rows the model holds.
    const FormulaDb::LevelRow last = *sel.model()->rowAt(all - 1);
    QSignalSpy started(&sel, &ZOR_FormulaSel::searchStarted);
    QSignalSpy finished(&sel, &ZOR_FormulaSel::searchFinished);

    // Typed straight onto the grid, character by character.
    grid->view()->setFocus();
    QTest::keyClicks(grid->view(), last.code);
    EXPECT_EQ(grid->searchText(), last.code);
    EXPECT_EQ(sel.model()->rowCount(), all);
    // A typed text that starts a code only moves the current row; the list keeps its full length.
    EXPECT_EQ(sel.model()->rowAt(grid->currentRow())->code, last.code);

    // Not the start of any code: filtered on "anywhere" when the setting says so.
    const QString middle = last.code.mid(1);
    settings.setGridAutoFilterIfNotFound(true);
    grid->search(middle);
    EXPECT_EQ(sel.model()->query().filter, middle);
    EXPECT_TRUE(sel.model()->query().contains);
    EXPECT_GE(sel.model()->rowCount(), 1);
    // Both spies have been listening since before the typing, so a count of 1 means that the
    // filtering search was announced once and the jump to a prefix not at all.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);

    // With the setting off, the same text finds nothing to jump to, and the earlier filter has to
    // be lifted so that the full list returns.
    settings.setGridAutoFilterIfNotFound(false);
    grid->search(middle);
    EXPECT_TRUE(sel.model()->query().filter.isEmpty());
    EXPECT_EQ(sel.model()->rowCount(), all);

    // With the filter on, the typed prefix keeps only the matching rows.
    grid->setFiltered(true);
    grid->search(last.code.left(4));
    EXPECT_FALSE(sel.model()->query().contains);
    EXPECT_LE(sel.model()->rowCount(), all);
    // At most five rows are looked at, and fewer when the filtered list is shorter.
    for (int r = 0; r < qMin(5, sel.model()->rowCount()); ++r)
        EXPECT_TRUE(sel.model()->rowAt(r)->code.startsWith(last.code.left(4), Qt::CaseInsensitive));
    grid->clearSearch();
    EXPECT_EQ(sel.model()->rowCount(), all);

    // The window resets the state number when it takes the formula: the typed text goes.
    grid->setFiltered(false);
    grid->search(last.code);
    // Only the typed text is cleared; the current row stays on the formula that was found.
    sel.setStateNumber(0);
    EXPECT_TRUE(grid->searchText().isEmpty());
    EXPECT_EQ(sel.model()->rowAt(grid->currentRow())->id, last.id);
}

TEST_F(SelectionControlsTest, ClicksChooseAsTheSelectionModeSaysAndEnterAlwaysDoes)
{
    sel.show();
    drillToFormulas();
    QSignalSpy chosen(&sel, &ZOR_FormulaSel::formulaChosen);
    QTableView *view = sel.grid()->view();

    // In mode 1 a single click sends nothing and a double click chooses; in mode 0 a single click
    // is enough.
    settings.setGridSelectionMode(1);
    clickRow(view, 0, false);
    EXPECT_EQ(chosen.count(), 0);
    clickRow(view, 0, true);
    EXPECT_EQ(chosen.count(), 1);

    settings.setGridSelectionMode(0);
    clickRow(view, 1, false);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(sel.currentFormula().id(), sel.model()->rowAt(1)->id);

    // Moving to the row and pressing Enter may add only one signal between them, taking the count
    // from 2 to 3.
    sel.grid()->selectRow(2);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(chosen.count(), 3);
    EXPECT_EQ(sel.currentFormula().id(), sel.model()->rowAt(2)->id);
}

// On the formulas' level the highlighted row is the chosen formula, however the operator
// moves it; a row the owner selects itself chooses nothing, and each of the shop's own
// formulas likewise, until the panel takes one from elsewhere.
TEST_F(SelectionControlsTest, WhatTheOperatorHighlightsIsChosen)
{
    sel.show();
    drillToFormulas();
    ASSERT_GE(sel.model()->rowCount(), 3);
    QSignalSpy chosen(&sel, &ZOR_FormulaSel::formulaChosen);
    QTableView *view = sel.grid()->view();
    const auto idAt = [this](int row) { return sel.model()->rowAt(row)->id; };

    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(sel.currentFormula().id(), idAt(1));
    sel.grid()->search(sel.model()->rowAt(2)->code);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(sel.currentFormula().id(), idAt(2));
    sel.grid()->selectRow(0);
    EXPECT_EQ(chosen.count(), 2) << "the owner's own selection";
    settings.setGridSelectionMode(0);
    clickRow(view, 1, false);
    EXPECT_EQ(chosen.count(), 3) << "one click, one choice";
    EXPECT_EQ(sel.currentFormula().id(), idAt(1));

    const SelectionPath leaf = firstLeaf();
    for (int i = 0; i < 2; ++i) {
        Formula f = formulaAt(leaf, i);
        setFirstKey(f, QStringLiteral("Client %1").arg(i));
        ASSERT_TRUE(f.saveAsCustom(connection, false));
    }
    ZOR_CustomFormulaSel custom;
    custom.show();
    ASSERT_TRUE(custom.initialise(&connection));
    QSignalSpy customChosen(&custom, &ZOR_CustomFormulaSel::formulaChosen);
    custom.grid()->search(QStringLiteral("Client 1"));
    EXPECT_EQ(customChosen.count(), 1);
    const qint64 first = custom.currentFormula().id();
    custom.highlightNothing();
    EXPECT_EQ(custom.grid()->currentRow(), -1);
    custom.grid()->search(QStringLiteral("Client 1"));
    EXPECT_EQ(customChosen.count(), 2) << "the same formula, chosen again for the panel";
    EXPECT_EQ(custom.currentFormula().id(), first);
}

TEST_F(SelectionControlsTest, ColumnWidthsRoundTripAndAnEmptyListChangesNothing)
{
    drillToFormulas();
    sel.setColumnWidths({150.0, 320.0, 60.0});
    EXPECT_EQ(sel.columnWidths().mid(0, 2), (QList<double>{150.0, 320.0}));
    sel.setColumnWidths({});
    EXPECT_EQ(sel.columnWidths().at(0), 150.0);
}

TEST_F(SelectionControlsTest, SelectionLevelListsEveryFormulaOfTheEntryAndLoadsUnderTheWholePath)
{
    ASSERT_TRUE(connection.createAdvancedSearch());
    ASSERT_TRUE(sel.initialise(&connection));
    sel.setSelectionLevel(1);
    QSignalSpy chosen(&sel, &ZOR_FormulaSel::formulaChosen);
    ASSERT_TRUE(sel.chooseRow(0));
    EXPECT_EQ(sel.shownLevel(), 3);
    EXPECT_EQ(sel.selection().count(), 1);
    EXPECT_GT(sel.model()->rowCount(), connection.levelRowCount(firstLeaf(), 3));
    ASSERT_TRUE(sel.chooseRow(sel.model()->rowCount() - 1));
    // The list opened on its first formula, then the last was chosen.
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(sel.currentFormula().selectionCount(), 2);

    // Dropping the selection from level 1 goes back to the first list.
    sel.setResetFlag(1, true);
    sel.reset();
    EXPECT_EQ(sel.shownLevel(), 1);
    EXPECT_EQ(sel.currentFormula().id(), 0);
}

TEST_F(SelectionControlsTest, CustomSelectionListsSavedFormulasAndFollowsItsFlags)
{
    const SelectionPath leaf = firstLeaf();
    for (int i = 0; i < 2; ++i) {
        // The saved copies differ in their first key, "Client 0" and "Client 1", and the key read
        // back from row 1 shows which one was loaded.
        Formula f = formulaAt(leaf, i);
        setFirstKey(f, QStringLiteral("Client %1").arg(i));
        ASSERT_TRUE(f.saveAsCustom(connection, false));
    }
    ZOR_CustomFormulaSel custom;
    QSignalSpy chosen(&custom, &ZOR_CustomFormulaSel::formulaChosen);
    ASSERT_TRUE(custom.initialise(&connection));
    EXPECT_EQ(custom.model()->rowCount(), 2);
    ASSERT_TRUE(custom.chooseRow(1));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(custom.currentFormula().isCustom());
    EXPECT_EQ(custom.currentFormula().key(1), QStringLiteral("Client 1"));

    // A formula saved elsewhere shows after the list is re-read on the next showing.
    Formula more = formulaAt(leaf, 3);
    setFirstKey(more, QStringLiteral("Client 9"));
    ASSERT_TRUE(more.saveAsCustom(connection, false));
    // The flag only marks the list as outdated. Showing the control re-reads it, which brings the
    // third formula in, and clears the flag.
    custom.setStateFlag(true);
    custom.show();
    EXPECT_FALSE(custom.stateFlag());
    EXPECT_EQ(custom.model()->rowCount(), 3);

    custom.setFilterFlag(true);
    custom.grid()->search(QStringLiteral("Client 9"));
    EXPECT_EQ(custom.model()->rowCount(), 1);
    custom.setFilterFlag(false);

    custom.setResetFlag(true);
    custom.reset();
    EXPECT_EQ(custom.currentFormula().id(), 0);
    EXPECT_EQ(custom.grid()->currentRow(), -1);
}

TEST_F(SelectionControlsTest, AdvancedSearchLoadsOnlyWhenBuiltAndReportsTheKey)
{
    ZOR_AdvSel adv;
    // The same object is initialised twice: the refusal before the search data exists must not
    // stop it from loading afterwards.
    EXPECT_FALSE(adv.initialise(&connection));
    ASSERT_TRUE(connection.createAdvancedSearch());
    ASSERT_TRUE(adv.initialise(&connection));
    const Formula f = formulaAt(firstLeaf(), 2);
    ASSERT_GT(adv.search(f.code()), 0);
    QSignalSpy found(&adv, &ZOR_AdvSel::formulaFound);
    int row = 0;
    // A code may give several hits, so the row is looked up by formula id. The null from hitAt()
    // past the last row ends the loop if the id is not there.
    while (adv.model()->hitAt(row) && adv.model()->hitAt(row)->formulaId != f.id())
        ++row;
    ASSERT_TRUE(adv.chooseRow(row));
    // The key is the path's own key, a semicolon and the formula id, and the signal has to carry
    // the same text as keyText().
    const QString expected = firstLeaf().key() + QStringLiteral(";") + QString::number(f.id());
    EXPECT_EQ(adv.keyText(), expected);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).toString(), expected);
    adv.close();
    EXPECT_FALSE(adv.isLoaded());
    EXPECT_TRUE(adv.keyText().isEmpty());
}

} // namespace
