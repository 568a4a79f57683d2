#pragma once

#include <QColor>
#include <QList>
#include <QtGlobal>

// CIELAB and CIEDE2000 for finding formulas by colour. Lab values are relative to D50, the
// white of the ICC connection space, because that is what the sRGB profile converts to and
// what the formulas' stored colours are kept as.
namespace Colour {

struct Lab
{
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
    bool operator==(const Lab &other) const = default;
};

// An 8-bit sRGB colour as CIELAB (D50).
Lab labFromRgb(int red, int green, int blue);
// A colour kept as red + green * 256 + blue * 65536.
Lab labFromOle(quint32 oleColor);
// Many at once: one conversion call for the lot, which is what a database build needs.
QList<Lab> labsFromOle(const QList<quint32> &oleColors);

// The sRGB colour nearest to a Lab (D50), for showing a typed or measured colour; inGamut
// tells whether sRGB could show it without clipping.
QColor rgbFromLab(const Lab &lab, bool *inGamut = nullptr);

// A reading taken under D65 with the 10-degree observer, the usual setting of shop
// spectrophotometers, brought to D50 by Bradford adaptation. Without the spectrum this is an
// approximation, but it is the one measuring software applies.
Lab labD65ToD50(const Lab &lab);

// CIEDE2000 with the parametric factors of the trade (kL = kC = kH = 1).
double deltaE00(const Lab &reference, const Lab &sample);

} // namespace Colour
