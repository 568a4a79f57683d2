#pragma once

#include "outside/colour_match/KubelkaMunk.h"
#include "outside/colour_match/SpectralColour.h"

#include <QList>
#include <QString>

// Finds the colorant amounts that bring a base onto a target colour: every combination of one
// to four of the allowed colorants is fitted, and the best few are proposed.
namespace Colour
{

struct FormulationColorant {
    QString code;
    Optics optics; // as calibrated in the base being tinted
    double smallestDoseCc = 0.0; // the machine cannot pour less; a colorant is 0 or at least this
};

struct FormulationTarget {
    Lab lab; // D65, 10-degree observer
    bool hasSpectrum = false;
    Spectrum spectrum {};

    static FormulationTarget fromLab(const Lab &lab);
    static FormulationTarget fromSpectrum(const Spectrum &spectrum);
};

struct ColorantAmount {
    int colorant = 0; // index into the request's colorants
    double cc = 0.0;
};

// A recipe's predicted colour.
struct Prediction {
    Spectrum reflectance {};
    Lab lab; // D65, 10-degree observer
};

struct FormulationRequest {
    FormulationTarget target;
    Optics base;
    double baseVolumeCc = 0.0;
    double freeVolumeCc = 0.0; // what the can holds above the base
    QList<FormulationColorant> colorants;
    SurfaceConstants surface;
    // With a spectral target, how much the differences under A and F11 count beside daylight's.
    double metamerismWeight = 0.0;
    int largestCombination = 4;
    int proposals = 3;
    // A recipe to correct: fitted from its own amounts beside the search's combinations.
    QList<ColorantAmount> start;
};

struct FormulationProposal {
    QList<ColorantAmount> amounts;
    Prediction prediction;
    double deltaE = 0.0; // CIEDE2000 to the target under D65
    MatchDifference difference; // under each light, when the target is a spectrum
    double score = 0.0; // what was minimised
    double totalCc() const;
};

Prediction predict(const Optics &base, double baseVolumeCc, const QList<const Optics *> &colorants,
    const QList<double> &amountsCc, const SurfaceConstants &surface = {});

// The best proposals, best first, one per combination of colorants; empty when no colorant can
// be poured into the free volume.
QList<FormulationProposal> formulate(const FormulationRequest &request);

// A trial can that was dosed and measured: what it holds, and how it measured.
struct ShadingRequest {
    FormulationTarget target;
    Optics base;
    double baseVolumeCc = 0.0;
    QList<FormulationColorant> colorants; // those that may be added
    QList<ColorantAmount> trial; // what was dosed, as indices into colorants
    bool measuredHasSpectrum = false;
    Spectrum measuredSpectrum {};
    Lab measuredLab; // D65, 10-degree observer, when there is no spectrum
    double freeVolumeCc = 0.0; // what the can still takes
    SurfaceConstants surface;
    double metamerismWeight = 0.0;
    int largestAddition = 3; // colorants added at once
    int proposals = 3;
};

// Additions that bring a trial onto the target. Colorant cannot be taken out of a can, so only
// additions are proposed; the model's error on the trial (measured against predicted) corrects
// its predictions for the additions. Each proposal's amounts are what to add.
QList<FormulationProposal> shade(const ShadingRequest &request);

} // namespace Colour
