/*
 * Keeps the chosen entries by position, level 1 at index 0, and answers a level outside the chain
 * with an empty entry instead of failing. The key and the comparison use the ids alone, so a
 * changed code or description affects neither.
 */
#include "outside/formula_db/SelectionPath.h"

#include <QStringList>

FormulaDb::SelectionEntry SelectionPath::entry(int level) const
{
    if (level < 1 || level > m_entries.size())
        return {};
    return m_entries.at(level - 1);
}

void SelectionPath::truncate(int levels)
{
    if (levels < 0)
        levels = 0;
    while (m_entries.size() > levels)
        m_entries.removeLast();
}

QString SelectionPath::key() const
{
    QStringList parts;
    for (const FormulaDb::SelectionEntry &e : m_entries)
        parts << QString::number(e.id);
    return parts.join(QLatin1Char(';'));
}

bool SelectionPath::operator==(const SelectionPath &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).id != other.m_entries.at(i).id)
            return false;
    return true;
}
