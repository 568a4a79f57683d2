// CIEDE2000 against the published test data of Sharma, Wu and Dalal (2005): 34 pairs of
// L*a*b* colours with their differences, chosen to exercise the hue-angle wrap, the mean-hue
// rule, zero chroma and the rotation term.

#include "outside/colour/ColourScience.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of the test data; the number appears in failure messages so that the row can be found.
struct Pair
{
    int number;
    Colour::Lab first;
    Colour::Lab second;
    double deltaE;
};

// Several rows differ only in the last digit of b, because they sit on either side of a jump in
// the formula. Rows 9 and 11 have hues about 179.998 and 180.002 degrees apart, so their mean hue
// flips from about 270 to about 90 and the result moves from 7.1792 to 7.2195. Keep all four
// decimals when editing.
const Pair kPairs[] = {
    {1, {50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {2, {50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {3, {50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {4, {50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {5, {50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {6, {50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {7, {50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {8, {50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {9, {50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {10, {50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {11, {50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {12, {50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {13, {50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {14, {50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {15, {50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {16, {50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {17, {50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {18, {50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {19, {50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {20, {50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {21, {50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {22, {50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {23, {50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {24, {50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {25, {60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {26, {63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {27, {61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {28, {35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {29, {22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {30, {36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {31, {90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {32, {90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {33, {6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {34, {2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

// The formula written out step by step, independently of the library, so that a wrongly
// typed row shows as a disagreement of this function with the row rather than of the library.
double referenceDeltaE00(const Colour::Lab &x, const Colour::Lab &y)
{
    constexpr double pi = 3.14159265358979323846;
    const auto deg = [&](double r) { return r * 180.0 / pi; };
    const auto rad = [&](double d) { return d * pi / 180.0; };
    const double c1 = std::hypot(x.a, x.b);
    const double c2 = std::hypot(y.a, y.b);
    const double meanC = (c1 + c2) / 2.0;
    // Stretches the a axis for colours of low chroma. Near grey the root goes to 0 and g to 0.5,
    // so a grows by half; at a mean chroma of 25 g is about 0.146, and for vivid colours it fades
    // to 0. It uses the mean of both colours, so both get the same stretch.
    const double g = 0.5 * (1.0 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25.0, 7))));
    const double a1 = (1.0 + g) * x.a;
    const double a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b);
    const double cp2 = std::hypot(a2, y.b);
    // Gives the hue angle from 0 up to 360 degrees. atan2 returns negative angles below the a
    // axis, so a = 0, b = -2.5 comes out as -90 and becomes 270. A neutral colour has no hue and
    // is given 0.
    const auto hue = [&](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(x.b, a1);
    const double h2 = hue(y.b, a2);
    const double dL = y.L - x.L;
    const double dC = cp2 - cp1;
    double dh = 0.0;
    // Takes the shorter way round the hue circle. In pair 16 the hues are 0 and 270, so the
    // difference of 270 becomes -90. If either chroma is zero, the hue difference stays 0.
    if (cp1 * cp2 != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    // Turns the angle into a distance comparable with the chroma difference. For pair 16 this is 2
    // * sqrt(3.75 * 2.5) * sin(-45 degrees), about -4.33. The sign is kept because the last term
    // multiplies it by the chroma difference.
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2.0));
    const double meanL = (x.L + y.L) / 2.0;
    const double meanCp = (cp1 + cp2) / 2.0;
    // The plain sum is the right value when one colour is neutral: its hue is 0, so the sum is the
    // hue of the other. Otherwise the mean has to lie on the shorter arc: for hues 0 and 270 it is
    // (270 + 360) / 2 = 315, not 135.
    double meanH = h1 + h2;
    if (cp1 * cp2 != 0.0) {
        if (std::abs(h1 - h2) <= 180.0)
            meanH = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360.0)
            meanH = (h1 + h2 + 360.0) / 2.0;
        else
            meanH = (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(meanH - 30.0)) + 0.24 * std::cos(rad(2.0 * meanH))
                     + 0.32 * std::cos(rad(3.0 * meanH + 6.0)) - 0.20 * std::cos(rad(4.0 * meanH - 63.0));
    // A bell curve around hue 275, in the blues, with a peak of 30 degrees. Far from there it is
    // practically 0, which makes rt vanish as well.
    const double dTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2));
    const double rc = 2.0 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25.0, 7)));
    const double sl = 1.0 + 0.015 * std::pow(meanL - 50.0, 2) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2));
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    // Negative for blue hues, where it couples the chroma and hue differences; rc keeps it small
    // at low chroma.
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

TEST(DeltaE2000, PublishedPairsBothWays)
{
    for (const Pair &p : kPairs) {
        SCOPED_TRACE(testing::Message() << "pair " << p.number);
        // The tolerance matches the four decimals of the table. Swapping the colours turns the
        // signs of the lightness, chroma and hue differences together, so the squares and the
        // product c * h stay the same and both directions must agree.
        EXPECT_NEAR(referenceDeltaE00(p.first, p.second), p.deltaE, 1e-4);
        EXPECT_NEAR(Colour::deltaE00(p.first, p.second), p.deltaE, 1e-4);
        EXPECT_NEAR(Colour::deltaE00(p.second, p.first), p.deltaE, 1e-4);
    }
}

TEST(DeltaE2000, SameColourIsNoDifference)
{
    // Includes neutral colours, such as the first of pair 7, where the chroma is zero and the hue
    // undefined.
    for (const Pair &p : kPairs)
        EXPECT_DOUBLE_EQ(Colour::deltaE00(p.first, p.first), 0.0) << "pair " << p.number;
}

} // namespace
