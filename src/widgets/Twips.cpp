/*
 * Converts lengths by the primary screen's logical dpi over 1440, each axis with its own dpi, and
 * rounds to the nearest whole number.
 */
#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
double dpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}
double dpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
} // namespace

int Twips::toPixelsX(int twips)
{
    // At 96 dpi 100 twips give 6.67, so 7 pixels, which convert back to 105: a round trip can
    // shift a value.
    return int(std::lround(twips * dpiX() / 1440.0));
}

int Twips::toPixelsY(int twips)
{
    return int(std::lround(twips * dpiY() / 1440.0));
}

int Twips::fromPixelsX(int pixels)
{
    return int(std::lround(pixels * 1440.0 / dpiX()));
}

int Twips::fromPixelsY(int pixels)
{
    return int(std::lround(pixels * 1440.0 / dpiY()));
}
