#pragma once

#include "outside/colour_match/CieTables.h"

namespace Colour
{

// Reflectance (0..1 per band) to XYZ under an illuminant with the 10-degree observer, by
// summation at 10 nm; the perfect reflector gives Y = 100.
Xyz xyzOf(const Spectrum &reflectance, Illuminant illuminant = Illuminant::D65);
// CIELAB relative to the illuminant's own white (D65/10 degrees by default, the trade's
// setting; not the D50 of ColourScience.h).
Lab labOf(const Spectrum &reflectance, Illuminant illuminant = Illuminant::D65);
Lab labFromXyz(const Xyz &xyz, const Xyz &white);

// The match's colour difference under each light: daylight first, then the two that reveal a
// metameric pair.
struct MatchDifference {
    double daylight = 0.0; // CIEDE2000 under D65
    double tungsten = 0.0; // under A
    double shopLight = 0.0; // under F11
};
MatchDifference differenceOf(const Spectrum &reference, const Spectrum &sample);

} // namespace Colour
