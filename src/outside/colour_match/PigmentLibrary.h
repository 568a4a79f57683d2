#pragma once

#include "outside/colour_match/KubelkaMunk.h"

#include <QList>
#include <QString>

// Plausible optical data for the kinds of pigment a tinting range holds, for the demo database
// and for tests: shaped like the absorption and scattering of real pigments (a white that
// scatters strongly, a phthalo blue that absorbs the red end, oxides that scatter as well as
// absorb), not a maker's calibration.
namespace Colour
{

struct Pigment {
    QString kind; // "PhthaloBlue", "OxideRed", ...
    Optics optics;
};

// Sixteen colorants, in a fixed order.
QList<Pigment> demoColorantPigments();
// A base by its white content: 1 a white base, 0 a clear deep base.
Optics demoBaseOptics(double whiteness);

} // namespace Colour
