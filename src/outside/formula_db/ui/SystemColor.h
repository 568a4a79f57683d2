#pragma once

#include <QColor>
#include <QPalette>

// The station's designs keep colours as 0x00BBGGRR values; a value with the high bit set
// (0x80000005, ...) names a colour of the system's scheme, taken here from the palette.
namespace SystemColor {
constexpr quint32 WindowBackground = 0x80000005;
constexpr quint32 WindowText = 0x80000008;
QColor toQColor(quint32 value, const QPalette &palette);
} // namespace SystemColor
