/*
 * Serves a list of search hits to a table view as rows of four columns. setHits swaps the whole
 * list, and rowCount and data then answer from it, data reaching a row through the bounds check in
 * hitAt. Header texts start out translated and can be replaced by the owner, while two extra
 * header roles tell the view which column holds the colour and which the name.
 */
#include "outside/formula_db/ui/SearchHitModel.h"

#include "outside/formula_db/ui/GridRoles.h"
#include "outside/messages/Translate.h"
#include <QBrush>

SearchHitModel::SearchHitModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers[CodeColumn] = Translate(9740, QStringLiteral("Code"));
    m_headers[DescriptionColumn] = Translate(9741, QStringLiteral("Description"));
    m_headers[SelectionColumn] = Translate(25005, QStringLiteral("Selection"));
    m_headers[ColorColumn] = Translate(25004, QStringLiteral("Colour"));
}

void SearchHitModel::setHits(const QList<FormulaDb::SearchHit> &hits)
{
    // The reset makes views drop their indexes into the old list. Pointers obtained earlier from
    // hitAt must not be used after it.
    beginResetModel();
    m_hits = hits;
    endResetModel();
}

const FormulaDb::SearchHit *SearchHitModel::hitAt(int row) const
{
    return row >= 0 && row < m_hits.size() ? &m_hits.at(row) : nullptr;
}

void SearchHitModel::setHeaders(const QString &code, const QString &description, const QString &selection,
                                const QString &color)
{
    m_headers[CodeColumn] = code;
    m_headers[DescriptionColumn] = description;
    m_headers[SelectionColumn] = selection;
    m_headers[ColorColumn] = color;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int SearchHitModel::rowCount(const QModelIndex &parent) const
{
    // A table's rows have no children, so a valid parent has to report zero.
    return parent.isValid() ? 0 : int(m_hits.size());
}

int SearchHitModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchHitModel::data(const QModelIndex &index, int role) const
{
    const FormulaDb::SearchHit *hit = index.isValid() ? hitAt(index.row()) : nullptr;
    if (!hit)
        return {};
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case CodeColumn: return hit->code;
        case DescriptionColumn: return hit->description;
        case SelectionColumn: return hit->selection;
        default: return {};
        }
    }
    // The colour cell has no text; its colour travels as the background, which the swatch delegate
    // paints.
    if (role == Qt::BackgroundRole && index.column() == ColorColumn)
        return QBrush(FormulaDb::toQColor(hit->color));
    return {};
}

QVariant SearchHitModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // These two roles answer for each column, so with them section 3 is the swatch and section 1
    // the name.
    if (orientation == Qt::Horizontal && role == GridRoles::SwatchColumn)
        return section == ColorColumn;
    if (orientation == Qt::Horizontal && role == GridRoles::NameColumn)
        return section == DescriptionColumn;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
