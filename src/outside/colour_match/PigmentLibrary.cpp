#include "outside/colour_match/PigmentLibrary.h"

#include <cmath>

namespace
{

using namespace Colour;

double nmOf(int band)
{
    return SpectrumFirstNm + band * SpectrumStepNm;
}

// An absorption band: a bell around a centre.
double bell(double nm, double centre, double width)
{
    const double t = (nm - centre) / width;
    return std::exp(-t * t);
}

// An absorption edge: high below the edge, low above (rise < 0 turns it round).
double edge(double nm, double at, double rise)
{
    return 1.0 / (1.0 + std::exp((nm - at) / rise));
}

struct Shape {
    const char *kind;
    double (*absorption)(double nm);
    double strength; // K at the absorption's top, per unit of volume fraction
    double scattering; // S, flat
};

const Shape shapes[] = {
    { "PhthaloBlue",
        [](double nm) { return 0.03 + bell(nm, 625, 55) + 0.6 * bell(nm, 690, 40) + 0.08 * edge(nm, 410, 8); }, 60.0,
        0.4 },
    { "PhthaloGreen", [](double nm) { return 0.03 + edge(nm, 470, 14) + bell(nm, 640, 70); }, 55.0, 0.4 },
    { "ArylideYellow", [](double nm) { return 0.01 + edge(nm, 505, 10); }, 30.0, 0.8 },
    { "OxideYellow", [](double nm) { return 0.05 + edge(nm, 540, 22); }, 14.0, 6.0 },
    { "OxideRed", [](double nm) { return 0.04 + edge(nm, 590, 15); }, 22.0, 8.0 },
    { "NaphtholRed", [](double nm) { return 0.02 + bell(nm, 530, 45) + 0.4 * edge(nm, 430, 15); }, 40.0, 0.7 },
    { "Quinacridone", [](double nm) { return 0.02 + bell(nm, 555, 40); }, 45.0, 0.5 },
    { "DioxazineViolet", [](double nm) { return 0.02 + bell(nm, 580, 55) + 0.3 * bell(nm, 640, 30); }, 80.0, 0.4 },
    { "CarbonBlack", [](double nm) { return 1.0 - 0.08 * (nm - 400) / 300; }, 120.0, 1.0 },
    { "Orange", [](double nm) { return 0.02 + edge(nm, 560, 11); }, 32.0, 0.9 },
    { "UltramarineBlue", [](double nm) { return 0.02 + bell(nm, 600, 60) + 0.2 * edge(nm, 420, 10); }, 12.0, 0.6 },
    { "ChromiumOxideGreen", [](double nm) { return 0.1 + 0.9 * edge(nm, 480, 20) + 0.7 * bell(nm, 640, 50); }, 10.0,
        7.0 },
    { "BismuthYellow", [](double nm) { return 0.01 + edge(nm, 495, 9); }, 20.0, 5.0 },
    { "Magenta", [](double nm) { return 0.02 + bell(nm, 545, 35) + 0.2 * bell(nm, 420, 25); }, 38.0, 0.5 },
    { "BrownOxide", [](double nm) { return 0.1 + 0.9 * edge(nm, 610, 45); }, 25.0, 6.0 },
    // A white colorant: titanium dioxide scatters strongly and absorbs only near the ultraviolet.
    { "TitaniumWhite", [](double nm) { return 0.002 + 0.3 * edge(nm, 405, 6); }, 1.0, 6.0 },
};

} // namespace

QList<Colour::Pigment> Colour::demoColorantPigments()
{
    QList<Pigment> pigments;
    for (const Shape &shape : shapes) {
        Pigment p;
        p.kind = QString::fromLatin1(shape.kind);
        for (int band = 0; band < SpectrumBands; ++band) {
            p.optics.k[band] = shape.strength * shape.absorption(nmOf(band));
            p.optics.s[band] = shape.scattering;
        }
        pigments.append(p);
    }
    return pigments;
}

Colour::Optics Colour::demoBaseOptics(double whiteness)
{
    Optics base;
    for (int band = 0; band < SpectrumBands; ++band) {
        const double nm = nmOf(band);
        // Titanium white scatters blue light a little more than red and absorbs below 420 nm;
        // the binder of a clear base absorbs a little and scatters almost nothing.
        base.s[band] = 0.05 + whiteness * 6.0 * (1.15 - 0.3 * (nm - 400) / 300);
        base.k[band] = 0.015 + whiteness * (0.01 + 0.5 * edge(nm, 405, 6));
    }
    return base;
}
