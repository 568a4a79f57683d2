/*
 * Serves the custom formulas of a database connection to a Qt view, reading rows only when a cell
 * asks for them. Setting a source or a changed query ends in refresh(), which counts the rows and
 * gives the page cache a loader bound to that connection and query. From then on data() goes
 * through rowAt() to the cache, which calls the loader for a page it lacks. The number of key
 * names and the optional origin column decide the layout, so the column arithmetic in
 * columnCount(), data() and headerData() has to stay in step.
 */
#include "outside/formula_db/ui/CustomRowModel.h"

#include "outside/formula_db/ui/GridRoles.h"
#include "outside/messages/Translate.h"
#include "outside/formula_db/FieldNames.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"

#include <QBrush>
#include <QLocale>

CustomRowModel::CustomRowModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_base(Translate(63, QStringLiteral("Base"))),
      m_can(Translate(9744, QStringLiteral("Can"))),
      m_created(Translate(25006, QStringLiteral("Creation"))),
      m_color(Translate(25004, QStringLiteral("Colour"))),
      m_origin(Translate(38100, QStringLiteral("Origin"))),
      m_chainMark(Translate(38101, QStringLiteral("Chain"))),
      m_shopMark(Translate(38102, QStringLiteral("Shop")))
{
}

void CustomRowModel::setSource(const FormulaDbConnection *connection, const FormulaDb::RowQuery &query)
{
    // The key names decide the column count, so they are filled in under a reset; refresh() runs
    // its own for the rows.
    beginResetModel();
    m_connection = connection;
    m_query = query;
    // Names already present stay, whether from setHeaders() or from an earlier connection.
    if (connection && m_keyNames.isEmpty())
        m_keyNames = connection->settings().customKeyNames();
    endResetModel();
    refresh();
}

void CustomRowModel::setQuery(const FormulaDb::RowQuery &query)
{
    // An equal query keeps the loaded pages and spares the view a reset, which would drop its
    // selection. Call refresh() when the data itself changed.
    if (query.sort == m_query.sort && query.filter == m_query.filter && query.contains == m_query.contains)
        return;
    m_query = query;
    refresh();
}

void CustomRowModel::refresh()
{
    beginResetModel();
    m_cache.clear();
    m_count = 0;
    // Set inside the reset because it changes the column count.
    m_originColumn = m_connection && m_connection->chainShop();
    if (m_connection) {
        m_count = m_connection->customRowCount(m_query);
        const FormulaDbConnection *c = m_connection;
        const FormulaDb::RowQuery query = m_query;
        // The query is copied into the loader but the connection is held as a bare pointer, so it
        // must live until setSource() or clear() replaces it. setLoader() also empties the cache.
        m_cache.setLoader([c, query](int offset, int limit) { return c->customRows(offset, limit, query); });
    } else {
        m_cache.setLoader({});
    }
    endResetModel();
}

void CustomRowModel::clear()
{
    beginResetModel();
    m_connection = nullptr;
    m_originColumn = false;
    m_cache.setLoader({});
    m_count = 0;
    endResetModel();
}

void CustomRowModel::setHeaders(const QStringList &keyNames, const QString &base, const QString &can,
                                const QString &created, const QString &color)
{
    beginResetModel();
    m_keyNames = keyNames;
    m_base = base;
    m_can = can;
    m_created = created;
    m_color = color;
    endResetModel();
}

// The pointer leads into a cached page and holds only until that page is evicted or the cache is
// cleared, so use it before asking for other rows.
const FormulaDb::CustomRow *CustomRowModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    return m_cache.row(row);
}

int CustomRowModel::firstMatch(const QString &prefix) const
{
    // A blank prefix is answered here, without asking the connection.
    if (!m_connection || prefix.trimmed().isEmpty())
        return -1;
    return m_connection->customFirstMatch(prefix);
}

int CustomRowModel::rowOfId(qint64 id) const
{
    // The custom list of a shop is small next to the standard database; a bounded scan does.
    const int end = qMin(m_count, 64 * PageCache<FormulaDb::CustomRow>::PageSize);
    // The bound is 64 * 128 = 8192 rows; an id further down also gives -1. The cache holds 32
    // pages, so a long scan pushes out the pages loaded first.
    for (int row = 0; row < end; ++row) {
        const FormulaDb::CustomRow *r = rowAt(row);
        if (r && r->id == id)
            return row;
    }
    return -1;
}

int CustomRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int CustomRowModel::columnCount(const QModelIndex &parent) const
{
    // With two key names there are 6 columns, or 7 with the origin.
    return parent.isValid() ? 0 : int(m_keyNames.size()) + (m_originColumn ? 5 : 4);
}

QVariant CustomRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    // The count dates from the last refresh(), so a page can come back shorter than expected; its
    // lost rows show empty cells.
    const FormulaDb::CustomRow *r = rowAt(index.row());
    if (!r)
        return {};
    if (role == IdRole)
        return r->id;
    const int keys = int(m_keyNames.size());
    const int column = index.column();
    if (column < keys)
        return role == Qt::DisplayRole ? QVariant(r->keys.value(column)) : QVariant();
    // With two keys the order is keys 0 and 1, base 2, can 3, date 4, origin 5, colour 6.
    if (m_originColumn && column == keys + 3) {
        if (role == Qt::DisplayRole)
            return r->chain ? m_chainMark : m_shopMark;
        if (role == Qt::ToolTipRole && r->chain)
            return Translate(38103, QStringLiteral("Published by head office: saving it keeps a copy of the shop's own."));
        return {};
    }
    // Columns after the origin move back by one: colour is 6 - 2 - 1 = 3 with it and 5 - 2 = 3
    // without.
    switch (column - keys - (m_originColumn && column > keys + 3 ? 1 : 0)) {
    case 0:
        return role == Qt::DisplayRole ? QVariant(r->baseCode) : QVariant();
    case 1:
        return role == Qt::DisplayRole ? QVariant(r->canDescription) : QVariant();
    case 2:
        // OLE dates count days from 30 December 1899, so 0 is taken as no date and the cell stays
        // blank.
        if (role == Qt::DisplayRole && r->created > 0.0)
            return QLocale().toString(FormulaDb::fromOleDate(r->created).date(), QLocale::ShortFormat);
        return {};
    case 3:
        return role == Qt::BackgroundRole ? QVariant(QBrush(FormulaDb::toQColor(r->color))) : QVariant();
    default:
        return {};
    }
}

QVariant CustomRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const int keyColumns = int(m_keyNames.size());
    if (orientation == Qt::Horizontal && role == GridRoles::SwatchColumn)
        return section == keyColumns + (m_originColumn ? 4 : 3);
    // The key captions are the shop's own, from the database settings, unless they are the
    // program's default names.
    if (orientation == Qt::Horizontal && role == GridRoles::DataHeader)
        return section < keyColumns && !FieldNames::isOwn(m_keyNames.at(section));
    // The second key is the formula's name when there is one; else the only key.
    if (orientation == Qt::Horizontal && role == GridRoles::NameColumn)
        return section == (keyColumns > 1 ? 1 : 0);
    // The grid roles are answered above this line, since all but horizontal captions goes to the
    // base class here.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int keys = int(m_keyNames.size());
    if (section >= 0 && section < keys)
        return FieldNames::shown(m_keyNames.at(section));
    if (m_originColumn && section == keys + 3)
        return m_origin;
    // Same shift as in data(); change both together.
    switch (section - keys - (m_originColumn && section > keys + 3 ? 1 : 0)) {
    case 0: return m_base;
    case 1: return m_can;
    case 2: return m_created;
    case 3: return m_color;
    default: return {};
    }
}
