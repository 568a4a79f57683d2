/*
 * Presents a ReportList to Qt's views as a flat table that grows page by page. A view asks
 * canFetchMore() and fetchMore() as it nears the end, while fetchUpTo() reads on to a given row;
 * both ways end in fetch(). Changes to the rows have to be announced to the views, which is what
 * reload() does for a new query and fetch() for added rows.
 */
#include "reports/ui/ReportListModel.h"

#include "reports/ReportList.h"

#include <QColor>

namespace {

constexpr int HighlightColour = 16748098; // the list's highlight, a blue-green-red value

} // namespace

ReportListModel::ReportListModel(ReportList &list, QObject *parent) : QAbstractTableModel(parent), m_list(list) {}

void ReportListModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// The list may be replaced only inside change(): between the two reset calls the views drop their
// old indexes and then read everything anew.
void ReportListModel::reload(const std::function<void()> &change)
{
    beginResetModel();
    change();
    endResetModel();
}

// Reads just the rows that are lacking: with 200 read, row 250 asks for 250 + 1 - 200 = 51.
// Answers false if the list ends before that row.
bool ReportListModel::fetchUpTo(int row)
{
    if (row >= m_list.rows().size() && m_list.canFetchMore())
        fetch(row + 1 - int(m_list.rows().size()));
    return row < m_list.rows().size();
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_list.rows().size());
}

int ReportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.rows().size())
        return {};
    const ReportList::Row &row = m_list.rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return row.text;
        case 1: return row.cans;
        case 2: return row.operatorText;
        case 3: return row.customer;
        case 4: return row.type;
        case 5: return row.dateText;
        default: return {};
        }
    case Qt::ForegroundRole:
        // The lowest byte is red, so the value splits into red 66, green 142 and blue 255, the
        // order QColor takes.
        if (index.column() == 0)
            return QColor(HighlightColour & 0xFF, (HighlightColour >> 8) & 0xFF, (HighlightColour >> 16) & 0xFF);
        return {};
    case ItemRole:
        return row.item;
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    // Sections without a header text get Qt's default, the section number counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ReportListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_list.canFetchMore();
}

void ReportListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        fetch(ReportList::PageSize);
}

void ReportListModel::fetch(int count)
{
    // Read before the insertion is announced, because beginInsertRows() needs the exact range: 200
    // rows and a page of 50 give 200 to 249. An empty page announces nothing.
    const QList<ReportRecord> page = m_list.readMore(count);
    if (page.isEmpty())
        return;
    const int first = int(m_list.rows().size());
    beginInsertRows(QModelIndex(), first, first + int(page.size()) - 1);
    m_list.append(page);
    endInsertRows();
}
