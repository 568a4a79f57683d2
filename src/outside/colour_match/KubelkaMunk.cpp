/*
 * Works out a paint film's reflectance from summed K and S, with the surface correction applied
 * last, and inverts both steps.
 */
#include "outside/colour_match/KubelkaMunk.h"

#include <algorithm>
#include <cmath>

double Colour::rInfinity(double kOverS)
{
    // Negated so that a NaN also lands here, along with zero and negative ratios.
    if (!(kOverS > 0.0))
        return 1.0;
    // The smaller root, which stays within 0 to 1: K/S 0.5 gives 1.5 - 1.118 = 0.382.
    return 1.0 + kOverS - std::sqrt(kOverS * kOverS + 2.0 * kOverS);
}

double Colour::kOverSOf(double r)
{
    // Reflectances at the ends have no finite K/S; keep them just inside.
    const double clamped = std::clamp(r, 1e-6, 1.0 - 1e-9);
    return (1.0 - clamped) * (1.0 - clamped) / (2.0 * clamped);
}

double Colour::saunderson(double rInf, const SurfaceConstants &surface)
{
    return surface.k1 + (1.0 - surface.k1) * (1.0 - surface.k2) * rInf / (1.0 - surface.k2 * rInf);
}

double Colour::inverseSaunderson(double measured, const SurfaceConstants &surface)
{
    const double inner = measured - surface.k1;
    return inner / ((1.0 - surface.k1) * (1.0 - surface.k2) + surface.k2 * inner);
}

Colour::Spectrum Colour::reflectanceOfMix(const QList<MixComponent> &components, const SurfaceConstants &surface)
{
    Spectrum r;
    for (int band = 0; band < SpectrumBands; ++band) {
        double k = 0.0;
        double s = 0.0;
        for (const MixComponent &c : components) {
            k += c.fraction * c.optics->k[band];
            s += c.fraction * c.optics->s[band];
        }
        // Absorption without scattering counts as black inside the film; with the default
        // constants the surface still makes that 0.04.
        r[band] = saunderson(s > 0.0 ? rInfinity(k / s) : (k > 0.0 ? 0.0 : 1.0), surface);
    }
    return r;
}
