#pragma once

#include <QColor>
#include <QString>

// What a demo colour is called.
namespace DemoColours {

// A name for the colour: a tone word when it is light or dark ("Pale", "Light", "Deep",
// "Dark") and the nearest of the named colours.
QString nameOf(const QColor &color);

// CIE L* (0..100) of the colour.
double lightness(const QColor &color);

} // namespace DemoColours
