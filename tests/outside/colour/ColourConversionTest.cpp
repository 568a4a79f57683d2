// sRGB to CIELAB relative to D50 (the ICC connection space, Bradford-adapted sRGB primaries).

#include "outside/colour/ColourScience.h"

#include <gtest/gtest.h>

namespace {

struct Reference
{
    const char *name;
    int r, g, b;
    Colour::Lab lab;
};

const Reference kReferences[] = {
    {"white", 255, 255, 255, {100.0, 0.0, 0.0}},
    {"black", 0, 0, 0, {0.0, 0.0, 0.0}},
    {"mid grey", 128, 128, 128, {53.585, 0.0, 0.0}},
    {"red", 255, 0, 0, {54.29, 80.81, 69.89}},
    {"green", 0, 255, 0, {87.82, -79.27, 80.99}},
    {"blue", 0, 0, 255, {29.57, 68.30, -112.03}},
};

void expectLab(const Colour::Lab &actual, const Colour::Lab &expected, double tolerance)
{
    EXPECT_NEAR(actual.L, expected.L, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(ColourConversion, ReferenceColoursD50)
{
    for (const Reference &ref : kReferences) {
        SCOPED_TRACE(ref.name);
        expectLab(Colour::labFromRgb(ref.r, ref.g, ref.b), ref.lab, 0.5);
        // The stored form keeps red in the low byte.
        const quint32 ole = quint32(ref.r) | (quint32(ref.g) << 8) | (quint32(ref.b) << 16);
        expectLab(Colour::labFromOle(ole), ref.lab, 0.5);
        expectLab(Colour::labsFromOle({ole, ole}).at(1), ref.lab, 0.5);
        // And back: the colour a typed Lab is shown in.
        bool inGamut = false;
        const QColor back = Colour::rgbFromLab(Colour::labFromRgb(ref.r, ref.g, ref.b), &inGamut);
        EXPECT_TRUE(inGamut);
        EXPECT_NEAR(back.red(), ref.r, 1);
        EXPECT_NEAR(back.green(), ref.g, 1);
        EXPECT_NEAR(back.blue(), ref.b, 1);
    }
}

TEST(ColourConversion, ByteOrderOfStoredColour)
{
    // 0x0000FF is red, not blue.
    EXPECT_GT(Colour::labFromOle(0x0000FF).a, 70.0);
    EXPECT_LT(Colour::labFromOle(0xFF0000).b, -100.0);
}

TEST(ColourConversion, LabOutsideSrgbIsClippedAndSaid)
{
    bool inGamut = true;
    Colour::rgbFromLab({50.0, 0.0, -150.0}, &inGamut);
    EXPECT_FALSE(inGamut);
}

TEST(ColourConversion, D65ReadingKeepsNeutralsAndMovesColours)
{
    expectLab(Colour::labD65ToD50({100.0, 0.0, 0.0}), {100.0, 0.0, 0.0}, 1e-6);
    expectLab(Colour::labD65ToD50({50.0, 0.0, 0.0}), {50.0, 0.0, 0.0}, 1e-6);
    // The same chromatic reading under the bluer D65 is a warmer colour under D50.
    const Colour::Lab blue {40.0, 10.0, -40.0};
    const Colour::Lab adapted = Colour::labD65ToD50(blue);
    EXPECT_NEAR(adapted.L, blue.L, 1.0);
    EXPECT_GT(Colour::deltaE00(blue, adapted), 0.3);
}

} // namespace
