#pragma once

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Spectrum.h"

#include <QString>

namespace Colour
{

// The illuminants a match is judged under: daylight, and the tungsten and narrow-band shop
// lights under which two paints that agree in daylight part company.
enum class Illuminant { D65, A, F11 };

struct Xyz {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// The weights of a 10-degree observer under one illuminant: reflectance times these, summed,
// gives XYZ with Y = 100 for the perfect reflector.
struct ObserverWeights {
    Spectrum x {};
    Spectrum y {};
    Spectrum z {};
    Xyz white;
};

// The CIE tables the station ships (data/Colour/CIE-Tables.cgats, built into the program so that
// no missing file can leave it without them).
class CieTables
{
public:
    static const CieTables &standard();
    // Reads tables of the same layout; on failure returns false with the reason.
    static bool parse(const QByteArray &cgats, CieTables *tables, QString *error);

    const ObserverWeights &weights(Illuminant illuminant) const;

private:
    ObserverWeights m_weights[3];
};

} // namespace Colour
