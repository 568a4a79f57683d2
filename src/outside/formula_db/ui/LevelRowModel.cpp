/*
 * Serves the rows of one selection level below a parent path to a table view, a page at a time.
 * Source and query changes end in reload(), which takes the row count and sets up the cache
 * loader; data() and rowOfId() read rows through rowAt(). The set of columns is fixed, so only
 * their captions can change, and headerData() also answers the grid's layout roles.
 */
#include "outside/formula_db/ui/LevelRowModel.h"

#include "outside/formula_db/ui/GridRoles.h"
#include "outside/messages/Translate.h"
#include "outside/formula_db/FormulaDbConnection.h"

#include <QBrush>

LevelRowModel::LevelRowModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers[CodeColumn] = Translate(9740, QStringLiteral("Code"));
    m_headers[DescriptionColumn] = Translate(9741, QStringLiteral("Description"));
    m_headers[ColorColumn] = Translate(25004, QStringLiteral("Colour"));
}

// A null connection or a level of 0 or less gives an empty model. The connection is not owned and
// must stay valid while set.
void LevelRowModel::setSource(const FormulaDbConnection *connection, const SelectionPath &parentPath, int level,
                              const FormulaDb::RowQuery &query)
{
    m_connection = connection;
    m_parent = parentPath;
    m_level = level;
    m_query = query;
    reload();
}

void LevelRowModel::setQuery(const FormulaDb::RowQuery &query)
{
    // An equal query is ignored, since a reload resets the model and the view would lose its
    // selection.
    if (query.sort == m_query.sort && query.filter == m_query.filter && query.contains == m_query.contains)
        return;
    m_query = query;
    reload();
}

void LevelRowModel::clear()
{
    setSource(nullptr, SelectionPath(), 0);
}

void LevelRowModel::setHeaders(const QString &code, const QString &description, const QString &color, bool codeIsData)
{
    m_codeIsData = codeIsData;
    m_headers[CodeColumn] = code;
    m_headers[DescriptionColumn] = description;
    m_headers[ColorColumn] = color;
    // The number of columns stays the same, so the view needs no reset.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void LevelRowModel::reload()
{
    beginResetModel();
    m_cache.clear();
    m_count = 0;
    if (m_connection && m_level > 0) {
        m_count = m_connection->levelRowCount(m_parent, m_level, m_query);
        const FormulaDbConnection *c = m_connection;
        const SelectionPath parent = m_parent;
        const int level = m_level;
        const FormulaDb::RowQuery query = m_query;
        // Copies are captured so that pages loaded later belong to the same path, level and query
        // as the count.
        m_cache.setLoader([c, parent, level, query](int offset, int limit) {
            return c->levelRows(parent, level, offset, limit, query);
        });
    } else {
        m_cache.setLoader({});
    }
    endResetModel();
}

const FormulaDb::LevelRow *LevelRowModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    return m_cache.row(row);
}

int LevelRowModel::firstMatch(const QString &prefix) const
{
    if (!m_connection || m_level <= 0 || prefix.trimmed().isEmpty())
        return -1;
    return m_connection->levelFirstMatch(m_parent, m_level, prefix, m_query.sort);
}

// Looks through at most four pages, from the code's first match or from row 0: with 1000 rows and
// a start of 400 it covers 400 up to the smaller of 1000 and 400 plus four pages. The first match
// is found without regard to the filter, so it is used only for an unfiltered list in code order.
// -1 means not found in that range.
int LevelRowModel::rowOfId(qint64 id, const QString &code) const
{
    // Rows sharing a code sit together in code order: look from the first of them.
    int start = m_query.filter.isEmpty() && m_query.sort == FormulaDb::SortBy::Code ? firstMatch(code) : -1;
    if (start < 0)
        start = 0;
    const int end = qMin(m_count, start + 4 * PageCache<FormulaDb::LevelRow>::PageSize);
    for (int row = start; row < end; ++row) {
        const FormulaDb::LevelRow *r = rowAt(row);
        if (r && r->id == id)
            return row;
    }
    return -1;
}

int LevelRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int LevelRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LevelRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const FormulaDb::LevelRow *r = rowAt(index.row());
    if (!r)
        return {};
    if (role == IdRole)
        return r->id;
    switch (index.column()) {
    case CodeColumn:
        if (role == Qt::DisplayRole)
            return r->code;
        break;
    case DescriptionColumn:
        if (role == Qt::DisplayRole)
            return r->description;
        break;
    case ColorColumn:
        // A row without a colour of its own keeps the view's normal background.
        if (role == Qt::BackgroundRole && r->hasColor)
            return QBrush(FormulaDb::toQColor(r->color));
        break;
    default:
        break;
    }
    return {};
}

QVariant LevelRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == GridRoles::SwatchColumn)
        return section == ColorColumn;
    if (orientation == Qt::Horizontal && role == GridRoles::NameColumn)
        return section == DescriptionColumn;
    if (orientation == Qt::Horizontal && role == GridRoles::DataHeader)
        return section == CodeColumn && m_codeIsData;
    // The range check guards the array access; other sections and roles go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
