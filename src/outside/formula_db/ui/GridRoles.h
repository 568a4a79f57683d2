#pragma once

#include <Qt>

// Header roles through which a grid model tells the selection grid how to share its width:
// the colour swatch needs only a narrow strip, the name column takes what is left.
namespace GridRoles {
constexpr int SwatchColumn = Qt::UserRole + 100;
constexpr int NameColumn = Qt::UserRole + 101;
// True for a column whose caption is data (a level or price-list name from the database),
// not a text of the dictionary.
constexpr int DataHeader = Qt::UserRole + 102;
} // namespace GridRoles
