#pragma once

#include "outside/formula_db/Formula.h"

#include <QList>
#include <QWidget>

class CustomRowModel;
class FormulaDbConnection;
class SelectionGrid;

// Custom formula selection (FS_Custom): the shop's own formulas in one list. The row the
// operator moves to (typing, arrow keys, a click) is chosen at once, so the panel beside shows
// what the list highlights.
class ZOR_CustomFormulaSel : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_CustomFormulaSel(QWidget *parent = nullptr);

    bool initialise(FormulaDbConnection *connection);
    bool isLoaded() const { return m_loaded; }
    void close();
    void databaseChanged();

    const Formula &currentFormula() const { return m_formula; }
    // The window hands in a formula (a custom one from the queue, an external one).
    void setCurrentFormula(const Formula &formula);
    bool formulaIsCurrent() const { return m_formula.id() != 0; }
    // Selects the current formula's row when it is in the list.
    void showFormula();
    // The panel beside shows a formula that is not in the list (one from another program or
    // from the report): no row is highlighted, and the next row the operator moves to is
    // chosen, even the one chosen before.
    void highlightNothing();
    // Re-reads the list after a formula was saved or deleted.
    void refreshList();

    // Set when the list may no longer match the formula in the panel; the next showing
    // re-reads the list and clears it.
    bool stateFlag() const { return m_stateFlag; }
    void setStateFlag(bool on) { m_stateFlag = on; }
    // Typed text filters the list instead of jumping (GridFiltered).
    bool filterFlag() const;
    void setFilterFlag(bool on);
    // With the reset flag set, reset() drops the chosen formula and the selection.
    void setResetFlag(bool on) { m_resetFlag = on; }
    void reset();

    bool chooseRow(int row);

    QList<double> columnWidths() const;
    void setColumnWidths(const QList<double> &widths);
    void setTouchScreen(bool on);
    SelectionGrid *grid() const { return m_grid; }
    CustomRowModel *model() const { return m_model; }

Q_SIGNALS:
    void searchStarted();
    void searchFinished();
    void formulaChosen();

protected:
    // A language switch while running: the captions follow.
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyHeaders();

    FormulaDbConnection *m_connection = nullptr;
    SelectionGrid *m_grid = nullptr;
    CustomRowModel *m_model = nullptr;
    Formula m_formula;
    bool m_loaded = false;
    QMetaObject::Connection m_reloaded;
    bool m_stateFlag = false;
    bool m_resetFlag = false;
    bool m_chooseNextHighlight = false;
};
