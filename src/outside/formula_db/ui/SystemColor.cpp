/*
 * Turns a stored colour value into a QColor, taking values with the high bit set from the given
 * palette and passing the others to FormulaDb::toQColor.
 */
#include "outside/formula_db/ui/SystemColor.h"

#include "outside/formula_db/FormulaDbTypes.h"

namespace SystemColor {

QColor toQColor(quint32 value, const QPalette &palette)
{
    if ((value & 0x80000000u) == 0)
        return FormulaDb::toQColor(value);
    // The low byte selects the system colour: 0x80000005 gives 0x05 and so the palette's Base.
    // Numbers not listed fall back to the Window colour.
    switch (value & 0xFFu) {
    case 0x05: // window background
        return palette.color(QPalette::Base);
    case 0x08: // window text
        return palette.color(QPalette::Text);
    case 0x0F: // button face
        return palette.color(QPalette::Button);
    case 0x12: // button text
        return palette.color(QPalette::ButtonText);
    case 0x0D: // highlight
        return palette.color(QPalette::Highlight);
    case 0x0E: // highlighted text
        return palette.color(QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace SystemColor
