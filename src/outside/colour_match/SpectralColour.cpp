/*
 * Turns a reflectance curve into XYZ by a weighted sum over the bands, then into Lab against the
 * same illuminant's white, and compares two curves under three lights.
 */
#include "outside/colour_match/SpectralColour.h"

#include <lcms2.h>

Colour::Xyz Colour::xyzOf(const Spectrum &reflectance, Illuminant illuminant)
{
    const ObserverWeights &w = CieTables::standard().weights(illuminant);
    Xyz xyz;
    for (int band = 0; band < SpectrumBands; ++band) {
        xyz.X += reflectance[band] * w.x[band];
        xyz.Y += reflectance[band] * w.y[band];
        xyz.Z += reflectance[band] * w.z[band];
    }
    return xyz;
}

Colour::Lab Colour::labFromXyz(const Xyz &xyz, const Xyz &white)
{
    // Little CMS works with Y = 1 for the white.
    const cmsCIEXYZ w { white.X / 100.0, white.Y / 100.0, white.Z / 100.0 };
    // Colour and white are divided alike, which keeps their ratio, the only thing Lab depends on.
    const cmsCIEXYZ c { xyz.X / 100.0, xyz.Y / 100.0, xyz.Z / 100.0 };
    cmsCIELab lab {};
    cmsXYZ2Lab(&w, &lab, &c);
    return { lab.L, lab.a, lab.b };
}

Colour::Lab Colour::labOf(const Spectrum &reflectance, Illuminant illuminant)
{
    return labFromXyz(xyzOf(reflectance, illuminant), CieTables::standard().weights(illuminant).white);
}

Colour::MatchDifference Colour::differenceOf(const Spectrum &reference, const Spectrum &sample)
{
    // The values fill MatchDifference by position, so this order must follow its fields: daylight,
    // tungsten, shopLight.
    return { deltaE00(labOf(reference, Illuminant::D65), labOf(sample, Illuminant::D65)),
        deltaE00(labOf(reference, Illuminant::A), labOf(sample, Illuminant::A)),
        deltaE00(labOf(reference, Illuminant::F11), labOf(sample, Illuminant::F11)) };
}
