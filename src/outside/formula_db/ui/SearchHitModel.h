/*
 * Table model over its own list of hits; hitAt points into that list, so its result lasts only
 * until the next setHits.
 */
#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QAbstractTableModel>

// The answers of one advanced search (a bounded list: the search stops at its limit).
class SearchHitModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // This is the order on screen. ColumnCount has to stay last, because it sizes m_headers and is
    // the answer of columnCount.
    enum Column { CodeColumn, DescriptionColumn, SelectionColumn, ColorColumn, ColumnCount };

    explicit SearchHitModel(QObject *parent = nullptr);

    void setHits(const QList<FormulaDb::SearchHit> &hits);
    // Null when the row lies outside the list.
    const FormulaDb::SearchHit *hitAt(int row) const;
    void setHeaders(const QString &code, const QString &description, const QString &selection,
                    const QString &color);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<FormulaDb::SearchHit> m_hits;
    QString m_headers[ColumnCount];
};
