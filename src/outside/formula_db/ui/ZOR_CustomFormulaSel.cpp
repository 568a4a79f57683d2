/*
 * Lists the custom formulas and loads the one the operator moves to. initialise() ties the model
 * and the grid to a connection; from then on chooseRow() turns a row's id into a full Formula,
 * keeps it in m_formula and emits formulaChosen(). Row numbers change whenever the list is read
 * again, so the selection is restored by the formula's id. m_loaded holds back showFormula() and
 * refreshList() until a connection with custom formulas is in place.
 */
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"

#include "outside/messages/Translate.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"

#include <QEvent>
#include <QVBoxLayout>

ZOR_CustomFormulaSel::ZOR_CustomFormulaSel(QWidget *parent) : QWidget(parent)
{
    m_model = new CustomRowModel(this);
    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setSearch({[this](const QString &text) { return m_model->firstMatch(text); },
                       [this](const QString &text, bool contains) {
                           // The current query is copied and only the filter parts are replaced,
                           // so its other settings survive typing.
                           FormulaDb::RowQuery q = m_model->query();
                           q.filter = text;
                           q.contains = contains;
                           m_model->setQuery(q);
                       }});
    connect(m_grid, &SelectionGrid::rowChosen, this, [this](int row) { chooseRow(row); });
    // A highlight on the formula already chosen loads nothing, so restoring the selection does not
    // announce it again. The isCustom() test matters because a standard formula may carry the same
    // id number as a custom row.
    connect(m_grid, &SelectionGrid::rowHighlighted, this, [this](int row) {
        const FormulaDb::CustomRow *r = m_model->rowAt(row);
        if (r && (m_chooseNextHighlight || !m_formula.isCustom() || r->id != m_formula.id()))
            chooseRow(row);
    });
    connect(m_grid, &SelectionGrid::searchStarted, this, &ZOR_CustomFormulaSel::searchStarted);
    connect(m_grid, &SelectionGrid::searchFinished, this, &ZOR_CustomFormulaSel::searchFinished);
}

bool ZOR_CustomFormulaSel::initialise(FormulaDbConnection *connection)
{
    m_connection = connection;
    m_loaded = false;
    if (!m_connection || m_connection->customConnectionName().isEmpty()) {
        m_model->clear();
        return false;
    }
    m_grid->setConnection(m_connection);
    // Head office's colours come and go while the station runs; the shop's own formulas are
    // read anew at every refresh anyway.
    disconnect(m_reloaded);
    // The former link is dropped first; otherwise a second initialise() would refresh the list
    // twice for each reload.
    m_reloaded = connect(m_connection, &FormulaDbConnection::sharedDataReloaded, this, [this] {
        if (m_connection && (m_connection->chainShop() || m_model->showsOrigin()))
            refreshList();
    });
    applyHeaders();
    m_model->setSource(m_connection);
    // Filtering is switched on by the setting or kept if already on; initialising never turns it
    // off.
    m_grid->setFiltered(m_connection->settings().gridFiltered() || m_grid->filtered());
    // Must come before showFormula(), which does nothing while the list is not loaded.
    m_loaded = true;
    showFormula();
    return true;
}

// m_formula is kept, so a later initialise() can select its row again.
void ZOR_CustomFormulaSel::close()
{
    m_model->clear();
    m_grid->setConnection(nullptr);
    disconnect(m_reloaded);
    m_connection = nullptr;
    m_loaded = false;
}

void ZOR_CustomFormulaSel::databaseChanged()
{
    m_formula = Formula();
    m_model->clear();
}

void ZOR_CustomFormulaSel::setCurrentFormula(const Formula &formula)
{
    m_formula = formula;
}

void ZOR_CustomFormulaSel::showFormula()
{
    if (!m_loaded)
        return;
    // A standard formula or one without an id gives -1, which clears the selection.
    const int row = m_formula.id() != 0 && m_formula.isCustom() ? m_model->rowOfId(m_formula.id()) : -1;
    m_grid->selectRow(row);
}

void ZOR_CustomFormulaSel::highlightNothing()
{
    m_grid->selectRow(-1);
    // Set after the selection is dropped, and kept until chooseRow() has loaded a formula.
    m_chooseNextHighlight = true;
}

void ZOR_CustomFormulaSel::refreshList()
{
    if (!m_loaded)
        return;
    m_model->refresh();
    showFormula();
}

bool ZOR_CustomFormulaSel::filterFlag() const
{
    return m_grid->filtered();
}

void ZOR_CustomFormulaSel::setFilterFlag(bool on)
{
    m_grid->setFiltered(on);
}

// Works once for each time the flag is set; without it the chosen formula stays.
void ZOR_CustomFormulaSel::reset()
{
    if (!m_resetFlag)
        return;
    m_resetFlag = false;
    m_formula = Formula();
    m_grid->clearSearch();
    m_grid->selectRow(-1);
}

bool ZOR_CustomFormulaSel::chooseRow(int row)
{
    const FormulaDb::CustomRow *r = m_model->rowAt(row);
    if (!r || !m_connection)
        return false;
    // Loaded into a local first: if that fails, the current formula and the pending highlight flag
    // are untouched and no signal goes out.
    Formula f;
    if (!f.loadCustom(*m_connection, r->id))
        return false;
    m_formula = f;
    m_chooseNextHighlight = false;
    Q_EMIT formulaChosen();
    return true;
}

QList<double> ZOR_CustomFormulaSel::columnWidths() const
{
    return m_grid->columnWidths();
}

void ZOR_CustomFormulaSel::setColumnWidths(const QList<double> &widths)
{
    m_grid->setColumnWidths(widths);
}

void ZOR_CustomFormulaSel::setTouchScreen(bool on)
{
    m_grid->setTouchScreen(on);
}

void ZOR_CustomFormulaSel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stateFlag) {
        // Cleared before the re-read, so each request costs one refresh, at the first showing
        // after it.
        m_stateFlag = false;
        refreshList();
    }
}

void ZOR_CustomFormulaSel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyHeaders();
}

void ZOR_CustomFormulaSel::applyHeaders()
{
    // The captions of the key columns come from the connection's settings, so there is nothing to
    // set without one.
    if (!m_connection)
        return;
    m_model->setHeaders(m_connection->settings().customKeyNames(), Translate(63, QStringLiteral("Base")),
                        Translate(9744, QStringLiteral("Can")), Translate(25006, QStringLiteral("Creation")), QString());
}
