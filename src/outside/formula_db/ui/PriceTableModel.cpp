/*
 * Holds prices as rows with two copies, stored and edited, and serves them to a table view.
 * Loading builds a fresh list of rows and swaps it in with a model reset, which drops earlier
 * edits. setData touches only the edited copy, and the difference between the copies drives both
 * the bold font and changedRows. Nothing is written to the database here: the caller saves the
 * changed rows and then calls markSaved, which makes the copies equal again. isPriceCell is the
 * common gate that decides which cells show, accept and allow editing of a price.
 */
#include "outside/formula_db/ui/PriceTableModel.h"

#include "outside/formula_db/ui/GridRoles.h"
#include "outside/messages/Translate.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbSettings.h"

#include <QFont>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Values pass through a spin box that rounds to a few decimals; an edit that gives back the
// stored value must not count as a change.
bool samePrice(double a, double b)
{
    // The tolerance grows with the values but not below 1e-9: it is 1e-9 for prices up to 1 and
    // 2e-6 for prices around 2000.
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Any column other than the two price lists yields the cost, so callers must make sure first that
// the column is a price column.
double &priceOf(FormulaDbConnection::Prices &p, int column)
{
    return column == PriceTableModel::ColumnPrice1 ? p.price1
           : column == PriceTableModel::ColumnPrice2 ? p.price2
                                                     : p.cost;
}

double priceOf(const FormulaDbConnection::Prices &p, int column)
{
    return column == PriceTableModel::ColumnPrice1 ? p.price1
           : column == PriceTableModel::ColumnPrice2 ? p.price2
                                                     : p.cost;
}

QString numberText(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

PriceTableModel::PriceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

PriceTableModel::Row PriceTableModel::makeRow(const FormulaDbConnection &db, int kind, qint32 itemId,
                                              const QString &first, const QString &second)
{
    const FormulaDbSettings &s = db.settings();
    Row row;
    row.kind = kind;
    row.itemId = itemId;
    row.first = first;
    row.second = second;
    // Cans are priced together with the base, so they follow the bases' second list.
    row.usesSecondList = kind == 0 ? s.secondPriceListForColorants() : s.secondPriceListForBases();
    row.stored = db.prices(kind, itemId);
    // Both copies start out equal, so a freshly loaded row does not count as changed.
    row.edited = row.stored;
    return row;
}

bool PriceTableModel::loadKind(const FormulaDbConnection &db, int kind)
{
    // Rows are collected locally first, so an unknown kind returns false with the model's present
    // rows and edits untouched.
    QList<Row> rows;
    switch (kind) {
    case 0:
        for (const FormulaDb::Colorant &c : db.colorants())
            rows << makeRow(db, kind, c.id, c.code, c.description);
        break;
    case 1:
        for (const FormulaDb::Base &b : db.bases())
            rows << makeRow(db, kind, b.id, b.code, b.description);
        break;
    case 2:
        // The description goes in the first column and the capacity, as in "1000 cc", in the
        // second. loadFormula fills a can's row with code and description instead.
        for (const FormulaDb::Can &c : db.cans())
            rows << makeRow(db, kind, c.id, c.description, numberText(c.capacityCc) + QStringLiteral(" cc"));
        break;
    default:
        return false;
    }
    setRows(std::move(rows));
    return true;
}

// A formula without a base or can simply lacks that row. Kinds are mixed in this table, so each
// row gets a heading that tells what it prices.
void PriceTableModel::loadFormula(const FormulaDbConnection &db, const Formula &formula)
{
    // Exactly what the formula's price reads: its base, the can it is in and its colorants.
    const FormulaInCan &in = formula.inCan();
    QList<Row> rows;
    if (in.hasBase()) {
        rows << makeRow(db, 1, in.base().id, in.base().code, in.base().description);
        rows.last().heading = Translate(63, QStringLiteral("Base"));
    }
    if (in.hasCan()) {
        rows << makeRow(db, 2, in.can().id, in.can().code, in.can().description);
        rows.last().heading = Translate(9744, QStringLiteral("Can"));
    }
    QSet<qint32> seen;
    for (const FormulaDb::ColorantLine &line : in.lines()) {
        // A colorant has one price however many lines use it: lines with colorants 7, 12 and 7
        // give two rows. A second row for 7 would hold a separate edited copy of the same price.
        if (seen.contains(line.colorantId))
            continue;
        seen.insert(line.colorantId);
        const std::optional<FormulaDb::Colorant> c = db.colorant(line.colorantId);
        // A colorant the database does not return still gets a row, with the code from the
        // formula's line and no description.
        rows << makeRow(db, 0, line.colorantId, c ? c->code : line.code, c ? c->description : QString());
        rows.last().heading = Translate(9745, QStringLiteral("Component"));
    }
    setRows(std::move(rows));
}

// The reset tells attached views to forget their indexes, which would otherwise point into the old
// rows.
void PriceTableModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void PriceTableModel::setHeaders(const QString &first, const QString &second, const QString &list1,
                                 const QString &list2, const QString &cost)
{
    m_headers[ColumnFirst] = first;
    m_headers[ColumnSecond] = second;
    m_headers[ColumnPrice1] = list1;
    m_headers[ColumnPrice2] = list2;
    m_headers[ColumnCost] = cost;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

bool PriceTableModel::anyRowUsesSecondList() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return r.usesSecondList; });
}

bool PriceTableModel::hasHeadings() const
{
    // makeRow leaves the heading empty and only loadFormula fills it, so this is false after
    // loadKind.
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return !r.heading.isEmpty(); });
}

bool PriceTableModel::cellChanged(const Row &row, int column) const
{
    return !samePrice(priceOf(row.stored, column), priceOf(row.edited, column));
}

// Returns row numbers in ascending order. The break keeps a row with several changed prices from
// being listed more than once.
QList<int> PriceTableModel::changedRows() const
{
    QList<int> changed;
    for (int i = 0; i < m_rows.size(); ++i)
        for (int column : {ColumnPrice1, ColumnPrice2, ColumnCost})
            if (cellChanged(m_rows.at(i), column)) {
                changed << i;
                break;
            }
    return changed;
}

// Call this only after the row was really written. The figures stay as they are and only the bold
// font goes, so the font is the only role announced. The parameter hides the index() method, hence
// this->.
void PriceTableModel::markSaved(int index)
{
    m_rows[index].stored = m_rows.at(index).edited;
    Q_EMIT dataChanged(this->index(index, ColumnPrice1), this->index(index, ColumnCost), {Qt::FontRole});
}

int PriceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A price list 2 cell counts only in rows that use that list; elsewhere it stays blank and setData
// refuses it.
bool PriceTableModel::isPriceCell(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() < ColumnPrice1)
        return false;
    return index.column() != ColumnPrice2 || m_rows.at(index.row()).usesSecondList;
}

QVariant PriceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    const int column = index.column();
    if (column == ColumnFirst || column == ColumnSecond)
        return role == Qt::DisplayRole ? QVariant(column == ColumnFirst ? r.first : r.second) : QVariant();
    if (!isPriceCell(index))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return numberText(priceOf(r.edited, column));
    case Qt::EditRole:
        // The editor gets the plain number, not the localized text, so no precision is lost and
        // nothing has to be parsed back.
        return priceOf(r.edited, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (cellChanged(r, column)) {
            // What OK is going to write stands out.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

bool PriceTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isPriceCell(index))
        return false;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0.0)
        return false;
    // The font role is announced as well, because an edit can make the cell bold and typing the
    // stored price again clears it.
    priceOf(m_rows[index.row()].edited, index.column()) = v;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::FontRole});
    return true;
}

Qt::ItemFlags PriceTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isPriceCell(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (index.column() == ColumnPrice2)
        return Qt::NoItemFlags; // nothing reads list 2 for this row
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant PriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // True for the two price list columns, whose captions the price dialog takes from the settings
    // rather than from translations.
    if (orientation == Qt::Horizontal && role == GridRoles::DataHeader)
        return section == ColumnPrice1 || section == ColumnPrice2;
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? QVariant(m_headers[section]) : QVariant();
    // Rows without a heading fall through to the base class, which numbers them from 1.
    if (section >= 0 && section < m_rows.size() && !m_rows.at(section).heading.isEmpty())
        return m_rows.at(section).heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}
