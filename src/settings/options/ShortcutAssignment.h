#pragma once

#include "outside/shortcuts/ShortcutTable.h"

#include <QString>

#include <array>

// The function-key rows of the shortcut dialog as list positions (0 = first command,
// ShortcutTable::CommandCount - 1 = "None"), checked and written back to a table.
class ShortcutAssignment
{
public:
    explicit ShortcutAssignment(const ShortcutTable &table);

    // Key 1..12; position 0..13. A key or position out of range reads -1 / changes nothing.
    int position(int key) const;
    void setPosition(int key, int position);

    // Every key needs its own list entry, "None" included: two keys on one command would
    // leave the second one unreachable.
    bool isValid() const;

    // Writes the positions (+ 1) into table and saves it to its file. The table keeps its
    // content when the assignment is invalid or the file cannot be written.
    bool saveTo(ShortcutTable &table, QString *error = nullptr) const;

private:
    std::array<int, ShortcutTable::KeyCount> m_positions{};
};
