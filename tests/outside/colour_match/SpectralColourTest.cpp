// Reflectance to colour with the CIE 1964 observer, and the Kubelka-Munk mixing model.

#include "outside/colour_match/SpectralColour.h"
#include "outside/colour_match/KubelkaMunk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Colour;

namespace
{

// The tolerance applies to each coordinate by itself, not to the colour difference as a whole.
void expectLab(const Lab &actual, const Lab &expected, double tolerance)
{
    EXPECT_NEAR(actual.L, expected.L, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(SpectralColour, ThePerfectReflectorIsEachIlluminantsWhite)
{
    // The published whites of the 10-degree observer (CIE 15).
    struct Row {
        const char *name;
        Illuminant illuminant;
        Xyz white;
        double tolerance;
    };
    const Row rows[] = {
        { "D65", Illuminant::D65, { 94.811, 100.0, 107.304 }, 0.3 },
        { "A", Illuminant::A, { 111.144, 100.0, 35.200 }, 0.3 },
        // A lamp of narrow lines, summed at 10 nm: the published white is met less closely.
        { "F11", Illuminant::F11, { 103.863, 100.0, 65.607 }, 1.0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Xyz xyz = xyzOf(flatSpectrum(1.0), row.illuminant);
        EXPECT_NEAR(xyz.X, row.white.X, row.tolerance);
        // Y is held far tighter than X and Z: it is scaled so that a perfect reflector gives 100
        // under whichever light, while X and Z depend on the tables and the summing.
        EXPECT_NEAR(xyz.Y, 100.0, 1e-9);
        EXPECT_NEAR(xyz.Z, row.white.Z, row.tolerance);
        // Lab must be taken relative to the white summed from the same tables. Under F11 that
        // white may differ from the published one by up to 1.0, which would break the 1e-6 here if
        // the published figures were the reference.
        expectLab(labOf(flatSpectrum(1.0), row.illuminant), { 100.0, 0.0, 0.0 }, 1e-6);
    }
}

TEST(SpectralColour, FlatGreysAreNeutralWithTheirLightness)
{
    // The lightness follows from L = 116 * cbrt(Y/Yn) - 16: a reflectance of 0.18 has a cube root
    // of about 0.5646, giving 49.50. Zero falls in the linear part near black and must give
    // exactly no lightness.
    const struct {
        double reflectance;
        double lightness;
    } rows[] = { { 0.18, 49.50 }, { 0.50, 76.07 }, { 0.0, 0.0 } };
    for (const auto &row : rows) {
        // A flat curve scales X, Y and Z of the white alike, so a and b vanish under any light.
        for (Illuminant illuminant : { Illuminant::D65, Illuminant::A, Illuminant::F11 }) {
            SCOPED_TRACE(testing::Message() << row.reflectance << " under " << int(illuminant));
            expectLab(labOf(flatSpectrum(row.reflectance), illuminant), { row.lightness, 0.0, 0.0 }, 0.005);
        }
    }
}

TEST(SpectralColour, AMetamericPairAgreesInDaylightOnlyAndABlueIsBlue)
{
    // A blue-ish curve, and the same curve plus a "metameric black": a wave that the three
    // daylight weights sum to nothing, so only the other lights see it.
    Spectrum blue;
    // A bell over a floor of 0.15, with its peak of 0.70 at band 5, towards the short-wave end.
    for (int i = 0; i < SpectrumBands; ++i)
        blue[i] = 0.15 + 0.55 * std::exp(-std::pow((i - 5) / 5.0, 2));
    const Lab blueLab = labOf(blue);
    EXPECT_LT(blueLab.b, -20.0);

    const ObserverWeights &w = CieTables::standard().weights(Illuminant::D65);
    Spectrum wave;
    for (int i = 0; i < SpectrumBands; ++i)
        wave[i] = std::sin(i * 0.4);
    // Take out the wave's part along each weight (Gram-Schmidt over x, y, z).
    Spectrum basis[3] = { w.x, w.y, w.z };
    // The weights overlap, so each is first made orthogonal to the earlier ones. Without that,
    // taking out the part along y would bring back some of the part along x. For a = 0 the inner
    // loop does not run and x is used as it is.
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < a; ++b) {
            double dot = 0.0, norm = 0.0;
            for (int i = 0; i < SpectrumBands; ++i) {
                dot += basis[a][i] * basis[b][i];
                norm += basis[b][i] * basis[b][i];
            }
            for (int i = 0; i < SpectrumBands; ++i)
                basis[a][i] -= dot / norm * basis[b][i];
        }
        // Projects the wave on the weight just made orthogonal; after the third round its sum with
        // x, y and z is zero but for rounding.
        double dot = 0.0, norm = 0.0;
        for (int i = 0; i < SpectrumBands; ++i) {
            dot += wave[i] * basis[a][i];
            norm += basis[a][i] * basis[a][i];
        }
        for (int i = 0; i < SpectrumBands; ++i)
            wave[i] -= dot / norm * basis[a][i];
    }
    Spectrum twin = blue;
    // XYZ is linear in reflectance, so the factor 0.1 changes how far the curves part under other
    // lights but not their match in daylight.
    for (int i = 0; i < SpectrumBands; ++i)
        twin[i] += 0.1 * wave[i];

    const MatchDifference d = differenceOf(blue, twin);
    EXPECT_LT(d.daylight, 0.01);
    EXPECT_GT(d.tungsten, 0.5);
    EXPECT_GT(d.shopLight, 0.5);
}

TEST(SpectralColour, DamagedTablesAreRefusedWithTheReason)
{
    // The second table lacks the F11 column. The third has all columns but stops after 400 nm, so
    // the message must name the next band, 410 nm.
    const struct {
        const char *name;
        const char *text;
        const char *reason;
    } rows[] = {
        { "not CGATS", "hello", "not CGATS" },
        { "field missing",
            "CGATS.17\nNUMBER_OF_FIELDS 6\nBEGIN_DATA_FORMAT\nSAMPLE_ID XBAR10 YBAR10 ZBAR10 D65 A\nEND_DATA_FORMAT\n"
            "NUMBER_OF_SETS 1\nBEGIN_DATA\n400 1 1 1 1 1\nEND_DATA\n",
            "F11" },
        { "rows missing",
            "CGATS.17\nNUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID XBAR10 YBAR10 ZBAR10 D65 A "
            "F11\nEND_DATA_FORMAT\n"
            "NUMBER_OF_SETS 1\nBEGIN_DATA\n400 1 1 1 1 1 1\nEND_DATA\n",
            "410 nm" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CieTables tables;
        QString error;
        EXPECT_FALSE(CieTables::parse(QByteArray(row.text), &tables, &error));
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << qPrintable(error);
    }
}

TEST(KubelkaMunk, FilmReflectanceAndItsInverse)
{
    // For K/S = 1 the Kubelka-Munk formula 1 + K/S - sqrt((K/S)^2 + 2 K/S) gives 2 - sqrt(3),
    // about 0.268.
    EXPECT_NEAR(rInfinity(1.0), 2.0 - std::sqrt(3.0), 1e-12);
    EXPECT_DOUBLE_EQ(rInfinity(0.0), 1.0);
    for (double r : { 0.02, 0.1, 0.5, 0.9, 0.99 }) {
        SCOPED_TRACE(r);
        // At r = 0.5, K/S is 0.5^2 / (2 * 0.5) = 0.25, and back again 1.25 - sqrt(0.5625) = 0.5.
        EXPECT_NEAR(rInfinity(kOverSOf(r)), r, 1e-9);
        for (SurfaceConstants surface : { SurfaceConstants {}, SurfaceConstants { 0.02, 0.4 } }) {
            EXPECT_NEAR(inverseSaunderson(saunderson(r, surface), surface), r, 1e-12);
        }
    }
    EXPECT_NEAR(saunderson(1.0, {}), 1.0, 1e-12);
    // A film that returns nothing still shows the reflection of its surface, 0.04 with the default
    // constants.
    EXPECT_NEAR(saunderson(0.0, {}), 0.04, 1e-12);
}

TEST(KubelkaMunk, AMixDependsOnTheSharesNotOnTheirSum)
{
    // The white scatters strongly and hardly absorbs; the blue barely scatters and absorbs mainly
    // above band 15. The mixes below hold pointers to both, so they must outlive the calls.
    Optics white;
    white.s = flatSpectrum(1.0);
    white.k = flatSpectrum(0.001);
    Optics blue;
    for (int i = 0; i < SpectrumBands; ++i)
        blue.k[i] = i > 15 ? 8.0 : 0.3; // absorbs the red end
    blue.s = flatSpectrum(0.05);

    const Spectrum tint = reflectanceOfMix({ { 0.98, &white }, { 0.02, &blue } });
    // Half of each share halves K and S together, so K/S stays. At band 20 it is (0.98 * 0.001 +
    // 0.02 * 8) / (0.98 + 0.02 * 0.05), about 0.164, for both mixes.
    const Spectrum same = reflectanceOfMix({ { 0.49, &white }, { 0.01, &blue } });
    for (int i = 0; i < SpectrumBands; ++i)
        EXPECT_NEAR(tint[i], same[i], 1e-12);
    // Bands 3 and 25 lie on either side of the step in the blue's absorption.
    EXPECT_GT(tint[3], tint[25]); // more blue than red comes back
    EXPECT_LT(labOf(tint).b, -5.0);

    // More colorant, a deeper colour; the white alone is almost white.
    const Spectrum deeper = reflectanceOfMix({ { 0.95, &white }, { 0.05, &blue } });
    EXPECT_LT(labOf(deeper).L, labOf(tint).L);
    // K/S = 0.001 still gives a film reflectance of only about 0.956, hence a limit of 95 rather
    // than 100.
    EXPECT_GT(labOf(reflectanceOfMix({ { 1.0, &white } })).L, 95.0);
}

} // namespace
