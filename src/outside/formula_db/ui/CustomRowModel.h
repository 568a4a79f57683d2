#pragma once

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/formula_db/ui/PageCache.h"

#include <QAbstractTableModel>
#include <QStringList>

class FormulaDbConnection;

// The shop's custom formulas: one column per key field, then base, can, creation date and
// colour. Rows are fetched a page at a time.
class CustomRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit CustomRowModel(QObject *parent = nullptr);

    void setSource(const FormulaDbConnection *connection, const FormulaDb::RowQuery &query = {});
    void setQuery(const FormulaDb::RowQuery &query);
    // Re-reads the list (after a formula was saved or deleted).
    void refresh();
    void clear();
    const FormulaDb::RowQuery &query() const { return m_query; }
    void setHeaders(const QStringList &keyNames, const QString &base, const QString &can,
                    const QString &created, const QString &color);

    int keyColumnCount() const { return int(m_keyNames.size()); }
    const FormulaDb::CustomRow *rowAt(int row) const;
    int firstMatch(const QString &prefix) const;
    int rowOfId(qint64 id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    bool showsOrigin() const { return m_originColumn; }

private:
    const FormulaDbConnection *m_connection = nullptr;
    FormulaDb::RowQuery m_query;
    int m_count = 0;
    QStringList m_keyNames;
    QString m_base;
    QString m_can;
    QString m_created;
    QString m_color;
    // On a chain shop a column before the colour says whose each formula is.
    bool m_originColumn = false;
    QString m_origin;
    QString m_chainMark;
    QString m_shopMark;
    mutable PageCache<FormulaDb::CustomRow> m_cache;
};
