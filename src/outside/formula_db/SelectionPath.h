#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QString>

// The entries chosen on the selection levels 1..k of the standard database, in order. Levels
// are chosen through FormulaDbConnection::chooseLevel, which checks that each entry belongs
// under the one chosen on the level above it.
class SelectionPath
{
public:
    SelectionPath() = default;
    explicit SelectionPath(const QList<FormulaDb::SelectionEntry> &entries) : m_entries(entries) {}

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // 1-based; an empty entry when the level is not chosen.
    FormulaDb::SelectionEntry entry(int level) const;
    qint64 id(int level) const { return entry(level).id; }
    QString name(int level) const { return entry(level).text(); }
    const QList<FormulaDb::SelectionEntry> &entries() const { return m_entries; }

    // Keeps the first levels only.
    void truncate(int levels);
    void clear() { m_entries.clear(); }
    // The chosen ids joined by ";" (the first part of an advanced-search key).
    QString key() const;

    bool operator==(const SelectionPath &other) const;

private:
    friend class FormulaDbConnection;
    QList<FormulaDb::SelectionEntry> m_entries;
};
