#pragma once

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/SelectionPath.h"

#include <QList>
#include <QWidget>

class FormulaDbConnection;
class LevelRowModel;
class QHBoxLayout;
class QToolButton;
class SelectionGrid;

// Standard formula selection (FS_Std): the operator drills down through the selection levels
// and chooses a formula on the last level. On that level the highlighted row is the chosen
// formula: a row the operator moves to (typing, arrow keys, a click) is chosen at once, so the
// panel beside never shows one formula while the grid points at another. With a selection level n above 0 the levels below n
// are skipped and every formula under the level-n entry is listed (needs the advanced search).
class ZOR_FormulaSel : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_FormulaSel(QWidget *parent = nullptr);

    // Loads the first level of the connected database; the loaded flag tells whether it could.
    bool initialise(FormulaDbConnection *connection);
    bool isLoaded() const { return m_loaded; }
    // Releases the database (the grid empties; initialise again to reconnect).
    void close();
    // Forgets the path and formula that belonged to the previous database.
    void databaseChanged();

    // The chosen formula (empty when none).
    const Formula &currentFormula() const { return m_formula; }
    bool formulaIsCurrent() const { return m_formula.id() != 0; }
    // Shows that formula as chosen: the grid opens its level and selects it. Answers the
    // formula as the grid now holds it.
    Formula showFormula(const Formula &formula);
    // The path the grid is browsing (shorter than the formula's own when the grid lists the
    // formulas from a level).
    const SelectionPath &selection() const { return m_path; }
    // The selection of the chosen formula, level by level, down to the formula's parent: what
    // brings the formula back. The browsing path while no formula is chosen.
    QList<FormulaDb::SelectionEntry> currentSelection() const;

    // 0: drill through every level; n: the formulas are listed under the level-n entry.
    int selectionLevel() const { return m_selectionLevel; }
    void setSelectionLevel(int level);
    // 0 clears the typed search; other values are kept for the caller.
    int stateNumber() const { return m_stateNumber; }
    void setStateNumber(int state);
    // Dropping the selection: levels flagged are cleared by reset().
    void setResetFlag(int level, bool on);
    void reset();

    // Level currently listed (1..N).
    int shownLevel() const;
    // Opens a level under the path: the path is cut to level-1 entries.
    bool openLevel(const SelectionPath &parentPath, int level);
    // Chooses the row as the operator would: a level entry opens the next level, a formula is
    // loaded and reported.
    bool chooseRow(int row);
    void goBack();

    QList<double> columnWidths() const;
    void setColumnWidths(const QList<double> &widths);
    void setTouchScreen(bool on);
    SelectionGrid *grid() const { return m_grid; }
    LevelRowModel *model() const { return m_model; }

Q_SIGNALS:
    void searchStarted();
    void searchFinished();
    void formulaChosen();

protected:
    // A language switch while running: the captions follow.
    void changeEvent(QEvent *event) override;

private:
    int formulaLevel() const;
    int listLevelFor(const SelectionPath &path) const;
    bool loadFormula(const FormulaDb::LevelRow &row);
    void followHighlight(int row);
    bool fullPathOf(qint64 formulaId, SelectionPath *path) const;
    void updateCrumbs();
    void applyHeaders();

    FormulaDbConnection *m_connection = nullptr;
    SelectionGrid *m_grid = nullptr;
    LevelRowModel *m_model = nullptr;
    QHBoxLayout *m_crumbs = nullptr;
    QToolButton *m_back = nullptr;
    SelectionPath m_path;
    Formula m_formula;
    bool m_loaded = false;
    int m_selectionLevel = 0;
    int m_stateNumber = 0;
    // Set while showFormula opens the formula's level, which then selects the formula itself.
    bool m_showing = false;
    // The row the highlight just loaded, so that the click that moved it does not load again.
    int m_followedRow = -1;
    QList<int> m_resetLevels;
};
