#pragma once

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/ui/PageCache.h"

#include <QAbstractTableModel>

class FormulaDbConnection;

// The rows of one selection level (or the formulas at the last level) under a parent path.
// Only the row count is asked up front; rows come a page at a time as the view paints them.
class LevelRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { CodeColumn, DescriptionColumn, ColorColumn, ColumnCount };
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit LevelRowModel(QObject *parent = nullptr);

    // A null connection empties the model.
    void setSource(const FormulaDbConnection *connection, const SelectionPath &parentPath, int level,
                   const FormulaDb::RowQuery &query = {});
    void setQuery(const FormulaDb::RowQuery &query);
    void clear();
    const FormulaDb::RowQuery &query() const { return m_query; }
    const SelectionPath &parentPath() const { return m_parent; }
    int level() const { return m_level; }
    // Headers of the code and description columns.
    // codeIsData: the code column's caption is the database's name of the level.
    void setHeaders(const QString &code, const QString &description, const QString &color, bool codeIsData = false);

    // nullptr for a row out of range.
    const FormulaDb::LevelRow *rowAt(int row) const;
    // Row of the first entry whose sort column starts with prefix, in the current (unfiltered)
    // order; -1 when none. Meaningful only while no filter is set.
    int firstMatch(const QString &prefix) const;
    // Row of the entry with that id among the loaded pages and, failing that, by its code.
    int rowOfId(qint64 id, const QString &code) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reload();

    const FormulaDbConnection *m_connection = nullptr;
    SelectionPath m_parent;
    int m_level = 0;
    FormulaDb::RowQuery m_query;
    int m_count = 0;
    QString m_headers[ColumnCount];
    bool m_codeIsData = false;
    mutable PageCache<FormulaDb::LevelRow> m_cache;
};
