/*
 * Turns the reason a colour input was refused into one translated sentence for the operator, with
 * an English text beside each id; Problem::None gives an empty string.
 */
#include "outside/formula_db/ColourInputText.h"

#include "outside/messages/Translate.h"

QString colourInputProblemText(ColourInput::Problem problem)
{
    using ColourInput::Problem;
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // Problem without a sentence.
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::Empty:
        return Translate(28710, QStringLiteral("Type a colour, paste a reading or pick a colour."));
    case Problem::NotHex:
        return Translate(28711, QStringLiteral("A hex colour has six digits 0-9 and A-F, for example #3A7BD5."));
    case Problem::NotThreeNumbers:
        return Translate(28712,
            QStringLiteral("Three values are needed, for example 58, 123, 213 or L*=52.31 a*=-3.10 b*=18.45."));
    case Problem::RgbOutOfRange:
        return Translate(28713, QStringLiteral("Red, green and blue go from 0 to 255."));
    case Problem::LabOutOfRange:
        return Translate(28714, QStringLiteral("L* goes from 0 to 100, a* and b* from -200 to 200."));
    }
    return {};
}
