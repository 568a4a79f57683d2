/*
 * Walks the database's selection tree level by level down to the formulas and loads the one
 * chosen. m_path holds the entries chosen above the list on show, and openLevel() moves path,
 * list, headers and path text together. Choosing a row above the formulas' level extends the path;
 * on the formulas' level, choosing or just highlighting a row loads it and emits formulaChosen().
 * showFormula() goes the other way, from a formula handed in to its place in the tree.
 */
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include "outside/messages/Translate.h"
#include "outside/formula_db/FieldNames.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

ZOR_FormulaSel::ZOR_FormulaSel(QWidget *parent) : QWidget(parent)
{
    m_model = new LevelRowModel(this);
    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    m_back = new QToolButton(this);
    m_back->setText(QStringLiteral("<"));
    m_back->setAutoRaise(true);
    m_crumbs = new QHBoxLayout;
    m_crumbs->setContentsMargins(0, 0, 0, 0);
    m_crumbs->addWidget(m_back);
    auto *path = new QLabel(this);
    path->setObjectName(QStringLiteral("SelectionPathLabel"));
    path->setProperty("dataText", true);
    m_crumbs->addWidget(path, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_crumbs);
    layout->addWidget(m_grid, 1);

    m_grid->setSearch({[this](const QString &text) { return m_model->firstMatch(text); },
                       [this](const QString &text, bool contains) {
                           // A copy of the query with only the filter replaced, so the sort order
                           // chosen in the header stays.
                           FormulaDb::RowQuery q = m_model->query();
                           q.filter = text;
                           q.contains = contains;
                           m_model->setQuery(q);
                       }});
    connect(m_grid, &SelectionGrid::rowChosen, this, [this](int row) {
        // A single click both moves the highlight and chooses: the formula is loaded once.
        const bool followed = row == m_followedRow;
        // The mark serves one click only: choosing the same row again later does load it.
        m_followedRow = -1;
        if (!followed)
            chooseRow(row);
    });
    connect(m_grid, &SelectionGrid::rowHighlighted, this, &ZOR_FormulaSel::followHighlight);
    connect(m_grid, &SelectionGrid::searchStarted, this, &ZOR_FormulaSel::searchStarted);
    connect(m_grid, &SelectionGrid::searchFinished, this, &ZOR_FormulaSel::searchFinished);
    connect(m_back, &QToolButton::clicked, this, &ZOR_FormulaSel::goBack);
    // Clicking the code or description header sorts by it and keeps the typed filter; openLevel()
    // carries the order on to the next list.
    connect(m_grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != LevelRowModel::CodeColumn && section != LevelRowModel::DescriptionColumn)
            return;
        FormulaDb::RowQuery q = m_model->query();
        q.sort = section == LevelRowModel::CodeColumn ? FormulaDb::SortBy::Code : FormulaDb::SortBy::Description;
        m_model->setQuery(q);
    });
    updateCrumbs();
}

bool ZOR_FormulaSel::initialise(FormulaDbConnection *connection)
{
    m_connection = connection;
    m_loaded = false;
    if (!m_connection || !m_connection->isConnected()) {
        m_model->clear();
        updateCrumbs();
        return false;
    }
    m_grid->setConnection(m_connection);
    m_grid->setFiltered(false);
    // close() leaves the path in place, so the list reopens where it was. listLevelFor() keeps the
    // level between 1 and the level count, so opening is refused here only when the database has
    // no levels, and m_loaded then stays false.
    const SelectionPath start = m_path;
    if (!openLevel(start, listLevelFor(start)) && !openLevel(SelectionPath(), listLevelFor(SelectionPath())))
        return false;
    m_loaded = true;
    return true;
}

void ZOR_FormulaSel::close()
{
    m_model->clear();
    m_grid->setConnection(nullptr);
    m_connection = nullptr;
    m_loaded = false;
    updateCrumbs();
}

// Unlike close(), this drops the path and the formula too, since their ids belong to the database
// that was open before.
void ZOR_FormulaSel::databaseChanged()
{
    m_path.clear();
    m_formula = Formula();
    m_model->clear();
    updateCrumbs();
}

// The formulas are the last level, so its number is the level count. 0 means no open database, and
// openLevel() then refuses.
int ZOR_FormulaSel::formulaLevel() const
{
    return m_connection && m_connection->isConnected() ? m_connection->databaseInfo().levelCount : 0;
}

// The level to list below a path, normally the next one down. With 4 levels and one entry chosen
// that is 2. With a selection level of 2 and two entries chosen it is 4, skipping level 3, or 3
// while the advanced search is not built. Without a database the result is 1.
int ZOR_FormulaSel::listLevelFor(const SelectionPath &path) const
{
    const int n = formulaLevel();
    // The formulas under a shorter path come from the advanced search: until it is built (it
    // may be building in the background) the grid goes down level by level instead.
    if (m_selectionLevel > 0 && m_selectionLevel < n && path.count() >= m_selectionLevel && m_connection
        && m_connection->databaseInfo().advancedSearchBuilt)
        return n;
    return qMin(path.count() + 1, qMax(n, 1));
}

int ZOR_FormulaSel::shownLevel() const
{
    return m_model->level();
}

// Shows one level under a path and makes that path current. Levels run from 1 to the level count;
// outside that range nothing changes and false is returned.
bool ZOR_FormulaSel::openLevel(const SelectionPath &parentPath, int level)
{
    const int n = formulaLevel();
    if (n <= 0 || level < 1 || level > n)
        return false;
    // Above the formulas the path is cut to the entries that lead to the level: level 2 keeps one.
    // On the formulas' level it is left as it is, because a shorter path there means a wider list.
    SelectionPath parent = parentPath;
    if (level < n)
        parent.truncate(level - 1);
    // Formulas listed under an incomplete path: with 4 levels, fewer than 3 entries. The search
    // signals then enclose the reading of the list.
    const bool wide = level == n && parent.count() < n - 1;
    if (wide)
        Q_EMIT searchStarted();
    m_path = parent;
    m_grid->clearSearch();
    // The sort order is taken over, while the filter starts empty because the typed text belonged
    // to the former list.
    m_model->setSource(m_connection, parent, level, {m_model->query().sort, QString(), false});
    if (wide)
        Q_EMIT searchFinished();
    // Only after setSource(), since the title depends on the model's new level.
    applyHeaders();
    updateCrumbs();
    // The formulas' level opens on the chosen formula when it lists it; otherwise on its first
    // formula, which is then the chosen one.
    const int chosen = level == n && formulaIsCurrent() ? m_model->rowOfId(m_formula.id(), m_formula.code()) : -1;
    m_grid->selectRow(chosen >= 0 ? chosen : 0);
    // Row numbers now refer to another list; a mark left over would make the next click on that
    // row go unheard.
    m_followedRow = -1;
    // The first formula is loaded when the chosen one is not listed, except while showFormula() is
    // placing a formula of its own. With an empty list the former formula stays.
    if (level == n && chosen < 0 && !m_showing)
        if (const FormulaDb::LevelRow *first = m_model->rowAt(0))
            loadFormula(*first);
    return true;
}

bool ZOR_FormulaSel::chooseRow(int row)
{
    const FormulaDb::LevelRow *r = m_model->rowAt(row);
    if (!r || !m_connection)
        return false;
    const int level = m_model->level();
    if (level < formulaLevel()) {
        // The path is extended in a copy, so a refused entry leaves m_path and the list as they
        // were.
        SelectionPath next = m_path;
        if (!m_connection->chooseLevel(next, level, r->id))
            return false;
        return openLevel(next, listLevelFor(next));
    }
    return loadFormula(*r);
}

// Loads a formula under its whole path, which has one entry fewer than there are levels. If the
// list hangs under a shorter path, fullPathOf() finds the rest; m_path is not changed, so the list
// stays in place.
bool ZOR_FormulaSel::loadFormula(const FormulaDb::LevelRow &row)
{
    SelectionPath path = m_path;
    if (path.count() != formulaLevel() - 1 && !fullPathOf(row.id, &path))
        return false;
    Formula f;
    if (!f.loadStandard(*m_connection, path, row.id))
        return false;
    m_formula = f;
    Q_EMIT formulaChosen();
    return true;
}

// Formulas listed under a shorter path still load under their whole path: walk up the tree.
bool ZOR_FormulaSel::fullPathOf(qint64 formulaId, SelectionPath *path) const
{
    // The false takes the connection as it stands, without trying to open it.
    QSqlQuery q(QSqlDatabase::database(m_connection->mainConnectionName(), false));
    q.prepare(QStringLiteral("SELECT parent_id FROM formulas WHERE id = ?"));
    q.addBindValue(formulaId);
    if (!q.exec() || !q.next())
        return false;
    // The walk goes from the formula upwards, so each id is put in front to end with the top level
    // first, the order chooseLevel() is called in. A formula with parent 42, whose parent is 7,
    // whose parent is 0, gives 7, 42.
    QList<qint64> ids;
    qint64 id = q.value(0).toLongLong();
    const int n = formulaLevel();
    // Parent 0 marks the top. The limit on the number of ids also ends the walk if the parents
    // form a loop.
    while (id != 0 && ids.size() < n) {
        ids.prepend(id);
        q.prepare(QStringLiteral("SELECT parent_id FROM selections WHERE id = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return false;
        id = q.value(0).toLongLong();
    }
    // Built apart and handed over only when every entry was accepted, so on failure the caller's
    // path is unchanged.
    SelectionPath p;
    for (int i = 0; i < ids.size(); ++i) {
        if (!m_connection->chooseLevel(p, i + 1, ids.at(i)))
            return false;
    }
    *path = p;
    return true;
}

// Above the formulas' level a highlight only moves; going down takes a choice. The row is marked
// only if its formula was loaded here, so that the click that moved the highlight does not load it
// a second time.
void ZOR_FormulaSel::followHighlight(int row)
{
    if (!m_connection || m_model->level() != formulaLevel())
        return;
    const FormulaDb::LevelRow *r = m_model->rowAt(row);
    if (r && r->id != m_formula.id() && loadFormula(*r))
        m_followedRow = row;
}

Formula ZOR_FormulaSel::showFormula(const Formula &formula)
{
    m_formula = formula;
    m_stateNumber = 0;
    if (!m_connection || !m_connection->isConnected())
        return m_formula;
    SelectionPath path;
    const QList<FormulaDb::SelectionEntry> entries = formula.selections();
    // Stops at the first entry the connection refuses, so the list opens as deep as the formula's
    // path can still be followed.
    for (int i = 0; i < entries.size(); ++i) {
        if (!m_connection->chooseLevel(path, i + 1, entries.at(i).id))
            break;
    }
    // Cut to the selection level, so the formula appears in the same wide list the operator would
    // reach by choosing.
    if (m_selectionLevel > 0 && path.count() > m_selectionLevel)
        path.truncate(m_selectionLevel);
    const int n = formulaLevel();
    // Complete means that the formulas can be listed: with 4 levels, at three entries, or at two
    // if the selection level is 2. Otherwise the level below the last accepted entry opens.
    const bool complete = path.count() == n - 1 || (m_selectionLevel > 0 && path.count() == m_selectionLevel);
    // Keeps openLevel() from loading the first formula of the list in place of the one handed in.
    m_showing = true;
    openLevel(path, complete ? n : path.count() + 1);
    m_showing = false;
    // openLevel() falls back to the first row when the formula is not listed; selecting by the
    // formula's own row replaces that highlight.
    if (complete)
        m_grid->selectRow(m_model->rowOfId(formula.id(), formula.code()));
    return m_formula;
}

QList<FormulaDb::SelectionEntry> ZOR_FormulaSel::currentSelection() const
{
    // The formula's own entries come first, because in a wide list m_path is shorter than the
    // formula's whole path.
    if (formulaIsCurrent() && !m_formula.isCustom())
        return m_formula.selections();
    return m_path.entries();
}

void ZOR_FormulaSel::setSelectionLevel(int level)
{
    level = qMax(0, level);
    if (level == m_selectionLevel)
        return;
    // Stored even when nothing is loaded yet, so initialise() opens by it. 0 turns the shortcut
    // off, and negative values count as 0.
    m_selectionLevel = level;
    if (!m_loaded)
        return;
    SelectionPath p = m_path;
    if (level > 0 && p.count() > level)
        p.truncate(level);
    openLevel(p, listLevelFor(p));
}

void ZOR_FormulaSel::setStateNumber(int state)
{
    m_stateNumber = state;
    if (state == 0 && !m_grid->searchText().isEmpty()) {
        // Clearing the search changes the row numbers, so the id and code are read before it and
        // the row is looked up again afterwards.
        const int row = m_grid->currentRow();
        const qint64 id = m_model->data(m_model->index(row, 0), LevelRowModel::IdRole).toLongLong();
        const QString code = m_model->data(m_model->index(row, LevelRowModel::CodeColumn)).toString();
        m_grid->clearSearch();
        if (row >= 0)
            m_grid->selectRow(m_model->rowOfId(id, code));
    }
}

void ZOR_FormulaSel::setResetFlag(int level, bool on)
{
    // Removed first, so a level set twice is held once.
    m_resetLevels.removeAll(level);
    if (on)
        m_resetLevels.append(level);
}

void ZOR_FormulaSel::reset()
{
    if (m_resetLevels.isEmpty())
        return;
    // The highest level flagged decides, as everything below it goes too: flags for 3 and 2 give
    // 2, which leaves one entry in the path.
    const int level = *std::min_element(m_resetLevels.begin(), m_resetLevels.end());
    m_resetLevels.clear();
    // Dropped before the list reopens, so openLevel() does not select the old formula again.
    m_formula = Formula();
    if (!m_loaded)
        return;
    SelectionPath p = m_path;
    p.truncate(qMax(0, level - 1));
    openLevel(p, listLevelFor(p));
}

void ZOR_FormulaSel::goBack()
{
    if (m_path.isEmpty())
        return;
    SelectionPath p = m_path;
    p.truncate(p.count() - 1);
    // Asks for the next level directly instead of through listLevelFor(). With 4 levels, a
    // selection level of 2 and three entries, that could lead back to the formulas, and Back would
    // seem to do nothing.
    openLevel(p, p.count() + 1);
}

QList<double> ZOR_FormulaSel::columnWidths() const
{
    return m_grid->columnWidths();
}

void ZOR_FormulaSel::setColumnWidths(const QList<double> &widths)
{
    m_grid->setColumnWidths(widths);
}

void ZOR_FormulaSel::setTouchScreen(bool on)
{
    m_grid->setTouchScreen(on);
    m_back->setMinimumSize(on ? QSize(48, 48) : QSize(0, 0));
}

// Called wherever m_path changes, so the text and the Back button match it.
void ZOR_FormulaSel::updateCrumbs()
{
    QStringList names;
    for (const FormulaDb::SelectionEntry &e : m_path.entries())
        names << e.text();
    if (auto *label = findChild<QLabel *>(QStringLiteral("SelectionPathLabel")))
        label->setText(names.join(QStringLiteral("  >  ")));
    m_back->setEnabled(!m_path.isEmpty());
}

void ZOR_FormulaSel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyHeaders();
}

void ZOR_FormulaSel::applyHeaders()
{
    // Levels count from 1 and the names from 0. value() gives an empty text outside the list, so
    // an unnamed level, or 0, gets the caption Code.
    const int level = m_model->level();
    QString title;
    if (m_connection && m_connection->isConnected())
        title = m_connection->databaseInfo().levelNames.value(level - 1);
    m_model->setHeaders(title.isEmpty() ? Translate(9740, QStringLiteral("Code")) : FieldNames::shown(title),
                        Translate(9741, QStringLiteral("Description")), QString(),
                        !title.isEmpty() && !FieldNames::isOwn(title));
}
