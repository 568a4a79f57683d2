#pragma once

#include "outside/colour/ColourScience.h"

#include <QString>

// What an operator types or pastes as a colour: "#3A7BD5" or "3A7BD5"; "58, 123, 213" as sRGB;
// or a L*a*b* reading, labelled as spectrophotometers export it ("L*=52.31 a*=-3.10 b*=18.45",
// "L: 52,31; a: -3,10; b: 18,45") or as three numbers ("52.31;-3.10;18.45", with "," as the
// decimal separator when ";" or a tab parts the numbers).
namespace ColourInput {

enum class Kind { Hex, Rgb, Lab };

enum class Problem {
    None,
    Empty,
    NotHex,          // not six hexadecimal digits
    NotThreeNumbers, // the text does not hold exactly three values
    RgbOutOfRange,   // a channel outside 0..255
    LabOutOfRange,   // L* outside 0..100, a* or b* outside -200..200
};

struct Result
{
    Problem problem = Problem::None;
    Colour::Lab lab;      // as typed, for a Lab reading; converted, for hex and RGB
    QColor rgb;           // the sRGB colour, for hex and RGB
    bool ok() const { return problem == Problem::None; }
};

// A text labelled with L*, a* and b* is read as Lab whatever kind is chosen.
Result parse(const QString &text, Kind kind);

} // namespace ColourInput
