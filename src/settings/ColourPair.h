#pragma once

#include <QColor>
#include <QtGlobal>

// Text and background colour of one part of the formula view. Values are in the station's
// blue-green-red order, 0x00BBGGRR (0xFFAA00 is a light blue), as the settings files of
// earlier installations hold them; stored as decimal text.
class ColourPair
{
public:
    // Near-black on white: legible on every screen, and a white background means "keep
    // the control's own background" to the views that paint with the pair.
    static constexpr quint32 DefaultForeColor = 0x242120;
    static constexpr quint32 DefaultBackColor = 0xFFFFFF;

    quint32 ForeColor = DefaultForeColor;
    quint32 BackColor = DefaultBackColor;

    void resetToDefaults() { *this = ColourPair(); }

    QColor foreColour() const { return toColour(ForeColor); }
    QColor backColour() const { return toColour(BackColor); }
    static QColor toColour(quint32 value)
    {
        return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
    }
    static quint32 fromColour(const QColor &colour)
    {
        return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
    }

    bool operator==(const ColourPair &) const = default;
};
