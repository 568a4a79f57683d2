/*
 * Copies a table's key commands into list positions, lets them be edited there, and gives them
 * back to the table only after the duplicate check and the file save have both succeeded.
 */
#include "settings/options/ShortcutAssignment.h"

#include <QSet>

ShortcutAssignment::ShortcutAssignment(const ShortcutTable &table)
{
    // Commands count from 1 and list positions from 0: command 5 on key 2 is held as position 4 in
    // slot 1, and saveTo adds the 1 back.
    for (int key = 1; key <= ShortcutTable::KeyCount; ++key)
        m_positions[size_t(key - 1)] = table.command(key) - 1;
}

int ShortcutAssignment::position(int key) const
{
    if (key < 1 || key > ShortcutTable::KeyCount)
        return -1;
    return m_positions[size_t(key - 1)];
}

void ShortcutAssignment::setPosition(int key, int position)
{
    if (key < 1 || key > ShortcutTable::KeyCount || position < 0 || position >= ShortcutTable::CommandCount)
        return;
    m_positions[size_t(key - 1)] = position;
}

bool ShortcutAssignment::isValid() const
{
    QSet<int> used;
    for (int position : m_positions) {
        if (used.contains(position))
            return false;
        used.insert(position);
    }
    return true;
}

bool ShortcutAssignment::saveTo(ShortcutTable &table, QString *error) const
{
    if (!isValid())
        return false;
    ShortcutTable changed = table;
    for (int key = 1; key <= ShortcutTable::KeyCount; ++key)
        changed.setCommand(key, qint16(m_positions[size_t(key - 1)] + 1));
    if (!changed.save(error))
        return false;
    table = changed;
    return true;
}
