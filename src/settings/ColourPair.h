#pragma once

#include <QColor>
#include <QtGlobal>

// Text and background colour of one part of the formula view. Values are 0x00RRGGBB
// (a QRgb without alpha), stored in the settings file as decimal text.
class ColourPair
{
public:
    // Near-black on white: legible on every screen, and a white background means "keep
    // the control's own background" to the views that paint with the pair.
    static constexpr quint32 DefaultForeColor = 0x202124;
    static constexpr quint32 DefaultBackColor = 0xFFFFFF;

    quint32 ForeColor = DefaultForeColor;
    quint32 BackColor = DefaultBackColor;

    void resetToDefaults() { *this = ColourPair(); }

    QColor foreColour() const { return toColour(ForeColor); }
    QColor backColour() const { return toColour(BackColor); }
    static QColor toColour(quint32 value) { return QColor::fromRgb(QRgb(value & 0xFFFFFFu)); }
    static quint32 fromColour(const QColor &colour) { return quint32(colour.rgb()) & 0xFFFFFFu; }

    bool operator==(const ColourPair &) const = default;
};
