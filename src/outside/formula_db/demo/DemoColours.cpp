/*
 * Gives a screen colour a lightness and an English name by measuring it in CIE Lab. Both public
 * functions go through labOf, which undoes the sRGB curve and converts to Lab for a D65 white.
 * nameOf then searches a fixed table for the nearest reference colour and puts a tone word, chosen
 * by lightness alone, before its name.
 */
#include "outside/formula_db/demo/DemoColours.h"

#include <QtMath>

#include <cmath>

namespace {

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Lab
{
    double l, a, b;
};

// White (1, 1, 1) comes out near L 100, a 0, b 0, because x and z are divided by the D65 white
// point.
Lab labOf(const QColor &c)
{
    const double r = toLinear(c.redF());
    const double g = toLinear(c.greenF());
    const double b = toLinear(c.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The straight segment near black avoids the cube root's infinite slope at zero and meets the
    // root at the threshold.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

struct Named
{
    const char *name;
    int rgb;
};

// Hue names are matched on chroma and hue more than on lightness, which the tone word covers.
const Named kNames[] = {
    {"White", 0xF4F4F0},    {"Ivory", 0xF2EBD3},      {"Cream", 0xEFE3C0},     {"Beige", 0xD8C8A8},
    {"Sand", 0xCDB58A},     {"Ochre", 0xC29A3E},      {"Mustard", 0xC9A227},   {"Lemon", 0xF0E050},
    {"Yellow", 0xF2C80F},   {"Gold", 0xD4A017},       {"Apricot", 0xF0B27A},   {"Orange", 0xE8792B},
    {"Terracotta", 0xB65A3A}, {"Coral", 0xE8735A},    {"Salmon", 0xE99A85},    {"Red", 0xC0282D},
    {"Brick", 0x9C3B2E},    {"Burgundy", 0x6E1F2E},   {"Rose", 0xD98A9A},      {"Pink", 0xE8A8C0},
    {"Magenta", 0xB03070},  {"Plum", 0x6E3A5E},       {"Lavender", 0xB4A7D6},  {"Violet", 0x6A4C9C},
    {"Indigo", 0x3B3F7A},   {"Navy", 0x1F2F57},       {"Blue", 0x2A5CAA},      {"Sky Blue", 0x8EC1E6},
    {"Azure", 0x4A90C8},    {"Teal", 0x1F7A7A},       {"Turquoise", 0x3FB8AF}, {"Mint", 0xA8DCC0},
    {"Sage", 0x9CAF88},     {"Olive", 0x7A7A3A},      {"Green", 0x3A8A4A},     {"Forest Green", 0x2E5A3A},
    {"Khaki", 0xA89F6E},    {"Taupe", 0x8B7D6B},      {"Brown", 0x7A5230},     {"Chocolate", 0x4E3424},
    {"Grey", 0x8C8C8C},     {"Silver", 0xBFC1C2},     {"Slate", 0x5F6A72},     {"Charcoal", 0x3A3D40},
    {"Black", 0x1C1C1C},
};

} // namespace

double DemoColours::lightness(const QColor &color)
{
    return labOf(color).l;
}

QString DemoColours::nameOf(const QColor &color)
{
    const Lab lab = labOf(color);
    const double chroma = std::hypot(lab.a, lab.b);
    const char *best = kNames[0].name;
    double bestDistance = 1e300;
    for (const Named &n : kNames) {
        const Lab ref = labOf(QColor::fromRgb(QRgb(n.rgb)));
        // Greys are told apart by lightness only; chromatic colours by hue and chroma first.
        const double dl = (lab.l - ref.l) * (chroma < 8.0 ? 1.0 : 0.35);
        // Left squared, since distances are only compared. For a chromatic colour an L gap of 20
        // counts as 7, so adds 49 and not 400.
        const double distance = dl * dl + (lab.a - ref.a) * (lab.a - ref.a) + (lab.b - ref.b) * (lab.b - ref.b);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n.name;
        }
    }
    const QString name = QString::fromLatin1(best);
    const bool neutral = chroma < 8.0;
    if (neutral)
        return name;
    // The outer limit of each pair is tested first: L 90 is Pale, 75 Light, 40 Deep, 25 Dark, and
    // 45 to 72 keeps the bare name.
    if (lab.l > 88.0)
        return QStringLiteral("Pale ") + name;
    if (lab.l > 72.0)
        return QStringLiteral("Light ") + name;
    if (lab.l < 30.0)
        return QStringLiteral("Dark ") + name;
    if (lab.l < 45.0)
        return QStringLiteral("Deep ") + name;
    return name;
}
