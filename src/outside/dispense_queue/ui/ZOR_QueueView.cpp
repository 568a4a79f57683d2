/*
 * Shows the dispense queue as a nine-column table and turns clicks and keys into signals, leaving
 * it to the receiver to act on the queue. The work centres on refresh, which copies the queue's
 * entries into table rows and then restores the selection; setQueue and setCaptions both end in
 * it. Table rows count from 0 and queue positions from 1, so each crossing between them adds or
 * subtracts one. Nothing here listens to the queue, so refresh has to be called after the queue
 * changes.
 */
#include "outside/dispense_queue/ui/ZOR_QueueView.h"

#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/IniFile.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int ColumnCount = 9;
const QString Section = QStringLiteral("Columns");

// Zero and negative values count as no date and give an empty cell.
QString dateText(double oleDate)
{
    if (oleDate <= 0.0)
        return {};
    return QLocale().toString(FormulaDb::fromOleDate(oleDate), QLocale::ShortFormat);
}
} // namespace

ZOR_QueueView::ZOR_QueueView(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setObjectName(QStringLiteral("DQ_Table"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels({QStringLiteral("DOSE"), QStringLiteral("Priority"), QStringLiteral("Formula"),
                                        QStringLiteral("Cans"), QStringLiteral("Dosed cans"), QStringLiteral("Comment"),
                                        QStringLiteral("Type"), QStringLiteral("Expiry"), QStringLiteral("Creation")});
    m_kindNames = {QStringLiteral("Standard"), QStringLiteral("Custom"), QStringLiteral("External")};
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Key presses arrive at the table when it has the focus, so the filter sits there to see them
    // first.
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (column == 0)
            Q_EMIT chosen();
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // Column 0 is left out because the first click of a double click there has already emitted
        // chosen through cellClicked.
        if (column != 0)
            Q_EMIT chosen();
    });
}

// The pointer is kept and used again by refresh and selectedPosition, so the queue must stay alive
// until another one, or null, is set. Null empties the table.
void ZOR_QueueView::setQueue(ZOR_DispenseQueue *queue)
{
    m_queue = queue;
    refresh();
}

void ZOR_QueueView::setColumnsFile(const QString &path)
{
    m_columnsFile = path;
    const IniDocument ini = IniDocument::load(path);
    for (int c = 0; c < ColumnCount; ++c) {
        const int width = ini.intValue(Section, QStringLiteral("Width%1").arg(c + 1), 0);
        // A missing key gives 0 and leaves the column as it is; widths from 1 to 4999 are
        // accepted.
        if (width > 0 && width < 5000)
            m_table->setColumnWidth(c, width);
    }
}

void ZOR_QueueView::saveColumns() const
{
    if (m_columnsFile.isEmpty())
        return;
    // Loading first keeps whatever else the file holds, since only the width keys are set below.
    IniDocument ini = IniDocument::load(m_columnsFile);
    for (int c = 0; c < ColumnCount; ++c)
        ini.setValue(Section, QStringLiteral("Width%1").arg(c + 1), QString::number(m_table->columnWidth(c)));
    ini.save(m_columnsFile);
}

void ZOR_QueueView::setCaptions(const QStringList &captions)
{
    // Nine headers and three kind names make 12; a shorter list is ignored whole rather than
    // applied in part.
    if (captions.size() < ColumnCount + 3)
        return;
    // Has to come before refresh, which copies the header of column 0 into the dose cells.
    m_table->setHorizontalHeaderLabels(captions.mid(0, ColumnCount));
    m_kindNames = captions.mid(ColumnCount, 3);
    refresh();
}

void ZOR_QueueView::refresh()
{
    // Read before setRowCount, which may drop the selected row. A number of 0 means there is
    // nothing to restore.
    const qint64 keep = m_queue ? m_queue->entry(selectedPosition()).number : 0;
    const int count = m_queue ? m_queue->count() : 0;
    m_table->setRowCount(count);
    const QString dose = m_table->horizontalHeaderItem(0) ? m_table->horizontalHeaderItem(0)->text() : QString();
    // An entry another station is dispensing stays in the list, greyed, so that the operator
    // sees why the next one is offered instead.
    const QString taken = Translate(29601, QStringLiteral("Taken by another station"));
    const QColor greyed = palette().color(QPalette::Disabled, QPalette::Text);
    int select = -1;
    for (int row = 0; row < count; ++row) {
        const QueueEntry e = m_queue->entry(row + 1);
        // The order must match the header labels, as the array index is the column.
        const QString cells[ColumnCount] = {e.takenElsewhere ? taken : dose,
                                            QString::number(e.priority),
                                            e.name,
                                            QString::number(e.cans),
                                            QString::number(e.dosedCans),
                                            e.comment,
                                            m_kindNames.value(e.kind),
                                            dateText(e.expiry),
                                            dateText(e.created)};
        for (int c = 0; c < ColumnCount; ++c) {
            // Rows that survive setRowCount keep their items, so only new rows need them; the
            // table takes ownership.
            QTableWidgetItem *item = m_table->item(row, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(row, c, item);
            }
            item->setText(cells[c]);
            // Rows are reused: an entry let go of shows as any other again.
            item->setData(Qt::ForegroundRole, e.takenElsewhere ? QVariant(greyed) : QVariant());
            item->setToolTip(e.takenElsewhere ? taken : QString());
        }
        if (e.number == keep && keep != 0)
            select = row;
    }
    // With no earlier selection, or with that entry gone, the first row is selected, so a filled
    // list does not end up without a selection.
    if (select < 0 && count > 0)
        select = 0;
    if (select >= 0)
        m_table->selectRow(select);
}

int ZOR_QueueView::selectedPosition() const
{
    const QList<QTableWidgetItem *> items = m_table->selectedItems();
    if (items.isEmpty() || !m_queue)
        return 0;
    const int row = items.first()->row() + 1;
    // The table may still show rows from before the queue shrank: with the fifth row selected and
    // 3 entries left, the answer is 0, not a position past the end.
    return row <= m_queue->count() ? row : 0;
}

// A position outside the rows shown, 0 included, clears the selection; the next refresh then
// selects the first row.
void ZOR_QueueView::setSelectedPosition(int position)
{
    if (position >= 1 && position <= m_table->rowCount())
        m_table->selectRow(position - 1);
    else
        m_table->clearSelection();
}

// Returning true ends the event here, so the table does not act on the key as well. Delete without
// the manage flag goes on to the table like other keys.
bool ZOR_QueueView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT chosen();
            return true;
        }
        if (key == Qt::Key_Space) {
            Q_EMIT displayRequested();
            return true;
        }
        if (key == Qt::Key_Delete && m_manage) {
            Q_EMIT removeRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
