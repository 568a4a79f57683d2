#pragma once

#include "outside/formula_db/FormulaDbConnection.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class Formula;

// The shop's prices of colorants (kind 0, per litre), bases (kind 1, per litre) and cans
// (kind 2, per can) as an editable table: two descriptive columns, then price list 1, price
// list 2 and cost. Each row remembers what the price file holds, so that only the rows the
// operator really changed are written back.
class PriceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColumnFirst, ColumnSecond, ColumnPrice1, ColumnPrice2, ColumnCost, ColumnCount };

    struct Row
    {
        int kind = 0;
        qint32 itemId = 0;
        QString heading; // the row's header; empty shows none
        QString first;
        QString second;
        // Whether the price sheet ever reads price list 2 for this row's kind.
        bool usesSecondList = false;
        FormulaDbConnection::Prices stored;
        FormulaDbConnection::Prices edited;
        // Code or description, for messages.
        QString name() const { return first.isEmpty() ? second : first; }
    };

    explicit PriceTableModel(QObject *parent = nullptr);

    // Every colorant, base or can of the database; false for an unknown kind.
    bool loadKind(const FormulaDbConnection &db, int kind);
    // The rows that price the formula: its base, its selected can, then the colorants of its
    // lines (each once, in line order).
    void loadFormula(const FormulaDbConnection &db, const Formula &formula);

    void setHeaders(const QString &first, const QString &second, const QString &list1, const QString &list2,
                    const QString &cost);
    // True when some row reads price list 2 (the column is worth showing).
    bool anyRowUsesSecondList() const;
    bool hasHeadings() const;

    const Row &row(int index) const { return m_rows.at(index); }
    QList<int> changedRows() const;
    // The row's edited prices are now what the file holds.
    void markSaved(int index);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static Row makeRow(const FormulaDbConnection &db, int kind, qint32 itemId, const QString &first,
                       const QString &second);
    bool isPriceCell(const QModelIndex &index) const;
    bool cellChanged(const Row &row, int column) const;
    void setRows(QList<Row> rows);

    QList<Row> m_rows;
    QString m_headers[ColumnCount];
};
