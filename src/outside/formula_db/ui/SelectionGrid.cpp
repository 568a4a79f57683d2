/*
 * Puts a search line above a table and turns typing, arrow keys, clicks and Enter into signals for
 * the owner. Text reaches search() from the line edit's signals or from keys caught by
 * eventFilter(); search() asks the owner's Search callbacks for a row or a filter, moves the
 * highlight with moveTo() and settles the wider-search button. setFiltered(), clearSearch() and
 * selectRow() raise m_quiet, which holds back rowHighlighted. Column widths run beside this:
 * shareWidth() orders and sizes the columns, then fitNameColumn() gives the name column what is
 * left, each with a flag against re-entry.
 */
#include "outside/formula_db/ui/SelectionGrid.h"

#include "outside/messages/Translate.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/GridRoles.h"
#include "outside/formula_db/ui/SwatchDelegate.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int GridRowHeight = 48;
constexpr int TouchFontSize = 15;
} // namespace

SelectionGrid::SelectionGrid(QWidget *parent) : QWidget(parent)
{
    m_caption = new QLabel(Translate(305, QStringLiteral("Search")), this);
    m_searchBox = new QLineEdit(this);
    m_searchBox->setClearButtonEnabled(true);
    m_view = new QTableView(this);
    m_wider = new QPushButton(this);
    m_wider->setObjectName(QStringLiteral("Cmd_WiderSearch"));
    m_wider->hide();
    m_swatch = new SwatchDelegate(m_view);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Fixed row heights keep the view from measuring rows it has not fetched.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setMinimumSectionSize(m_view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
    // Wide enough for a code until the operator's own widths are restored; each column also
    // gets at least its caption's width, and the name column the rest (shareWidth).
    m_view->horizontalHeader()->setDefaultSectionSize(m_view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 6);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column != m_nameColumn)
            fitNameColumn();
    });
    m_searchBox->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_caption);
    top->addWidget(m_searchBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_wider);
    layout->addWidget(m_view, 1);
    connect(m_wider, &QPushButton::clicked, this, [this] { Q_EMIT widerSearchRequested(searchText().trimmed()); });

    connect(m_searchBox, &QLineEdit::textEdited, this, &SelectionGrid::search);
    // The clear button does not count as an edit.
    connect(m_searchBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            search(text);
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) { onClicked(index.row(), false); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { onClicked(index.row(), true); });
}

// Setting a model gives the view a new selection model, so the highlight connection is made after
// setModel() and again for each model. An invalid current index, as when moveTo() clears the
// highlight, is not reported.
void SelectionGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    if (QItemSelectionModel *selection = m_view->selectionModel())
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
            if (m_quiet == 0 && current.isValid())
                Q_EMIT rowHighlighted(current.row());
        });
    m_view->verticalHeader()->setDefaultSectionSize(m_touch ? GridRowHeight : m_view->fontMetrics().height() + 8);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &SelectionGrid::shareWidth);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &SelectionGrid::shareWidth);
        connect(model, &QAbstractItemModel::columnsInserted, this, &SelectionGrid::shareWidth);
    }
    shareWidth();
}

// Runs in two passes: first the header is put back in model order, then each column gets its
// resize mode, delegate and width. With an M of 12 pixels the swatch gets 36; a plain column only
// grows, so one at 72 whose caption needs 90 becomes 90.
void SelectionGrid::shareWidth()
{
    QAbstractItemModel *model = m_view->model();
    // Moving and widening sections resizes the viewport, which asks for this again.
    if (!model || m_sharing)
        return;
    m_sharing = true;
    QHeaderView *header = m_view->horizontalHeader();
    const int m = m_view->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Forgotten first, as the new layout may have no name column; if several columns carry the
    // role, the last one wins.
    m_nameColumn = -1;
    // The model's order, but for the swatch: the header keeps moved sections across resets.
    for (int c = 0; c < model->columnCount(); ++c)
        if (header->visualIndex(c) != c)
            header->moveSection(header->visualIndex(c), c);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, GridRoles::SwatchColumn).toBool()) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            m_view->setItemDelegateForColumn(c, m_swatch);
            m_view->setColumnWidth(c, m * 3);
            // First, so the colour shows however many columns the grid has.
            if (header->visualIndex(c) != 0)
                header->moveSection(header->visualIndex(c), 0);
            continue;
        }
        m_view->setItemDelegateForColumn(c, nullptr);
        if (model->headerData(c, Qt::Horizontal, GridRoles::NameColumn).toBool()) {
            m_nameColumn = c;
            header->setSectionResizeMode(c, QHeaderView::Fixed);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            // Until the operator's own widths are restored, wide enough for the rows shown too.
            const int rows = m_widthsRestored ? 0 : static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(c);
            m_view->setColumnWidth(c, std::max({m_view->columnWidth(c), header->sectionSizeHint(c), rows}));
        }
    }
    // Without a name column the last one takes the rest, as before.
    header->setStretchLastSection(m_nameColumn < 0);
    m_sharing = false;
    fitNameColumn();
}

// The name column takes what the others leave, never less than its caption and a usual name.
void SelectionGrid::fitNameColumn()
{
    QAbstractItemModel *model = m_view->model();
    // Until the grid shows, the room is unknown: the widths stay as given.
    if (m_fitting || !model || m_nameColumn < 0 || m_nameColumn >= model->columnCount() || !m_view->isVisible())
        return;
    m_fitting = true;
    const QHeaderView *header = m_view->horizontalHeader();
    int others = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (c != m_nameColumn && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    // Called through the base class because QTableView makes sizeHintForColumn() protected.
    const int rows = m_widthsRestored ? 0 : static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(m_nameColumn);
    // With 600 pixels of viewport and 206 in the other columns the name gets 394. With 250 only 44
    // are left, so the minimum of eight M (96 at 12 pixels each) holds, or more if the caption or
    // the rows ask for it.
    const int least = std::max({header->sectionSizeHint(m_nameColumn), rows,
                                m_view->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8});
    m_view->setColumnWidth(m_nameColumn, qMax(least, m_view->viewport()->width() - others));
    m_fitting = false;
}

// Repeats the search at once so that the rows fit the new mode: switching off lets search() remove
// the filter and jump to the first match instead. It is quiet, as the operator moved nothing.
void SelectionGrid::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    ++m_quiet;
    search(searchText());
    --m_quiet;
}

// Switching off starts from the default font to drop the touch size, but keeps the widget's
// family. A new font changes text widths, so the columns are shared out again.
void SelectionGrid::setTouchScreen(bool on)
{
    m_touch = on;
    QFont f = font();
    if (on)
        f.setPointSize(TouchFontSize);
    else
        f = QFont();
    f.setFamily(font().family());
    setFont(f);
    m_view->verticalHeader()->setDefaultSectionSize(on ? GridRowHeight : QFontMetrics(f).height() + 8);
    m_wider->setMinimumHeight(on ? GridRowHeight : 0);
    shareWidth();
}

void SelectionGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && !m_ownCaption)
        m_caption->setText(Translate(305, QStringLiteral("Search")));
}

void SelectionGrid::setSearchCaption(const QString &caption)
{
    m_ownCaption = true;
    m_caption->setText(caption);
}

QString SelectionGrid::searchText() const
{
    return m_searchBox->text();
}

void SelectionGrid::clearSearch()
{
    ++m_quiet;
    m_searchBox->clear();
    // clear() reaches search() through textChanged only if there was text; this call also covers a
    // line that was already empty.
    search(QString());
    --m_quiet;
}

// The text is tried in order: as a filter when m_filtered is on, else as the start of an entry
// through firstMatch, else, if the settings allow it, as a filter matching anywhere. Each way out
// calls updateWiderOffer(), so an old offer does not stay on screen.
void SelectionGrid::search(const QString &text)
{
    // Rewriting an equal text would send the operator's cursor to the end, so setText() runs only
    // when the text came from elsewhere.
    if (m_searchBox->text() != text)
        m_searchBox->setText(text);
    const QString trimmed = text.trimmed();
    const auto rows = [this] { return m_view->model() ? m_view->model()->rowCount() : 0; };
    if (m_filtered) {
        if (m_search.setFilter)
            m_search.setFilter(trimmed, false);
        m_filterActive = !trimmed.isEmpty();
        moveTo(0);
        updateWiderOffer(trimmed, rows() > 0);
        return;
    }
    // firstMatch answers with a row of the unfiltered list, so a filter left by an earlier search
    // must go before that row is used.
    if (m_filterActive) {
        if (m_search.setFilter)
            m_search.setFilter(QString(), false);
        m_filterActive = false;
    }
    if (trimmed.isEmpty() || !m_search.firstMatch) {
        updateWiderOffer(trimmed, true);
        return;
    }
    const int row = m_search.firstMatch(trimmed);
    if (row >= 0) {
        moveTo(row);
        updateWiderOffer(trimmed, true);
        return;
    }
    if (autoFilter() && m_search.setFilter) {
        // A text that starts no code may still be part of one: look for it anywhere.
        Q_EMIT searchStarted();
        m_search.setFilter(trimmed, true);
        m_filterActive = true;
        Q_EMIT searchFinished();
        moveTo(0);
        updateWiderOffer(trimmed, rows() > 0);
        return;
    }
    updateWiderOffer(trimmed, false);
}

void SelectionGrid::setWiderSearchOffer(std::function<bool()> offered)
{
    m_widerOffered = std::move(offered);
}

// Nothing here answers the text: one touch takes it to the whole database.
void SelectionGrid::updateWiderOffer(const QString &text, bool found)
{
    // The owner is asked last, so its callback runs only for a non-empty text that found nothing;
    // without a callback there is no offer.
    const bool offer = !found && !text.isEmpty() && m_widerOffered && m_widerOffered();
    if (offer)
        m_wider->setText(Translate(34006, QStringLiteral("Nothing found here: search the whole database for \"%1\"")).arg(text));
    m_wider->setVisible(offer);
}

int SelectionGrid::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void SelectionGrid::selectRow(int row)
{
    ++m_quiet;
    moveTo(row);
    --m_quiet;
}

// A row outside the model, such as 0 in an empty list or -1 from the owner, clears both selection
// and current index, so currentRow() then gives -1. The highlight signal follows a change of row
// in the selection model, so landing on the current row again reports nothing.
void SelectionGrid::moveTo(int row)
{
    QAbstractItemModel *model = m_view->model();
    if (!model || row < 0 || row >= model->rowCount()) {
        m_view->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = model->index(row, 0);
    m_view->setCurrentIndex(index);
    m_view->selectRow(row);
    m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// Widths are indexed by model column, not by place on screen, so moving the swatch to the front
// does not shift them; setColumnWidths() reads them the same way.
QList<double> SelectionGrid::columnWidths() const
{
    QList<double> widths;
    const QAbstractItemModel *model = m_view->model();
    const int columns = model ? model->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        widths << double(m_view->columnWidth(c));
    return widths;
}

// Zero and negative entries are skipped and the others rounded, so 79.6 gives 80. m_widthsRestored
// stays on once set: from then on the rows' contents no longer widen columns, though shareWidth()
// still raises one to its caption's width.
void SelectionGrid::setColumnWidths(const QList<double> &widths)
{
    for (int c = 0; c < widths.size(); ++c) {
        if (widths.at(c) > 0.0)
            m_view->setColumnWidth(c, int(widths.at(c) + 0.5));
    }
    m_widthsRestored = m_widthsRestored || !widths.isEmpty();
    shareWidth();
}

bool SelectionGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        shareWidth();
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT rowChosen(row);
        // Enter is swallowed even with no row highlighted, so it does not travel on to, say, a
        // dialog's default button.
        return true;
    }
    if (watched == m_view) {
        // Typing on the grid goes to the search line, so the operator needs no click first.
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace) {
            QString t = m_searchBox->text();
            t.chop(1);
            search(t);
            return true;
        }
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            search(m_searchBox->text() + text);
            return true;
        }
    } else if (watched == m_searchBox && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        // With nothing highlighted currentRow() is -1, so Down gives 0 and Up gives -2, raised to
        // 0; Up on the first row stays there.
        const int row = qMax(0, currentRow() + (key->key() == Qt::Key_Down ? 1 : -1));
        moveTo(row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int SelectionGrid::selectionMode() const
{
    return m_connection ? m_connection->settings().gridSelectionMode() : 1;
}

bool SelectionGrid::autoFilter() const
{
    return m_connection ? m_connection->settings().gridAutoFilterIfNotFound() : true;
}

// In mode 0 a click passes, since true differs from false, and a double click is ignored, since
// true equals true. In other modes it is the reverse.
void SelectionGrid::onClicked(int row, bool doubleClick)
{
    if (row < 0)
        return;
    const bool single = selectionMode() == 0;
    if (single != doubleClick)
        Q_EMIT rowChosen(row);
}
