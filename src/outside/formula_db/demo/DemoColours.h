#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The colour side of the demo database: how colorants mixed into a base look, and what a
// colour is called. The mix follows the single-constant Kubelka-Munk rule per channel: the
// absorption of base and colorants add up, and the reflectance follows from the sum. That is
// simple, but it makes blue and yellow give green, black dull a colour and white-rich bases
// give pastels, which is what makes the formulas plausible.
namespace DemoColours {

struct Pigment
{
    QColor masstone; // the colorant's own colour
    double strength = 1.0;
};

// Reflectance of a base per channel (0..1, linear light).
struct BaseTone
{
    double r = 0.9;
    double g = 0.9;
    double b = 0.9;
};

// The colour of a paint holding amounts (cc per litre) of the pigments in the base.
QColor mix(const BaseTone &base, const QList<Pigment> &pigments, const QList<double> &ccPerLitre);

// A name for the colour: a tone word when it is light or dark ("Pale", "Light", "Deep",
// "Dark") and the nearest of the named colours.
QString nameOf(const QColor &color);

// CIE L* (0..100) of the colour.
double lightness(const QColor &color);

} // namespace DemoColours
