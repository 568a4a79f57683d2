#pragma once

#include "outside/colour_match/Spectrum.h"

#include <QList>

// The two-constant Kubelka-Munk model of an opaque paint film: each component absorbs (K) and
// scatters (S) light in proportion to its share of the can's volume, and the surface reflects
// part of the light before it enters the film (Saunderson).
namespace Colour
{

struct Optics {
    Spectrum k {};
    Spectrum s {};
};

// The surface constants of a product: k1 the light reflected at the surface from outside,
// k2 from inside. Matt finishes use lower values than the gloss default.
struct SurfaceConstants {
    double k1 = 0.04;
    double k2 = 0.6;
};

struct MixComponent {
    double fraction = 0.0; // share of the can's volume
    const Optics *optics = nullptr;
};

// Reflectance of an infinitely thick film from its K/S.
double rInfinity(double kOverS);
// The K/S an infinitely thick film of reflectance r has (the inverse of rInfinity).
double kOverSOf(double r);
// Measured reflectance from the film's internal reflectance, and back.
double saunderson(double rInf, const SurfaceConstants &surface);
double inverseSaunderson(double measured, const SurfaceConstants &surface);

// The measured reflectance of a mix. Components without scattering and absorption give a
// white of reflectance 1 rather than a division by zero.
Spectrum reflectanceOfMix(const QList<MixComponent> &components, const SurfaceConstants &surface = {});

} // namespace Colour
