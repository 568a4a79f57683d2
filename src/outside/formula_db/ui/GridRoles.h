#pragma once

#include <Qt>

// Header roles through which a grid model tells the selection grid how to share its width:
// the colour swatch needs only a narrow strip, the name column takes what is left.
namespace GridRoles {
constexpr int SwatchColumn = Qt::UserRole + 100;
constexpr int NameColumn = Qt::UserRole + 101;
} // namespace GridRoles
