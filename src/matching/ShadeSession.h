#pragma once

#include "matching/BaseOptics.h"
#include "matching/ColourMatch.h"
#include "outside/colour_match/MeasurementFile.h"

#include <QList>
#include <QString>

#include <optional>

class FormulaDbConnection;
class Formula;

// Shading a trial can: the drawdown of what was dosed is measured, and the session proposes
// what to add (colorant cannot be taken out of a can) so that the batch comes onto the target.
// The model's error on the trial, measured against predicted, corrects its predictions of the
// additions. After the additions are poured the trial holds them too, and is measured again.
namespace Shading
{

// What went into the can.
struct Trial {
    qint32 baseId = 0;
    QString baseCode;
    double baseVolumeCc = 0.0;
    double canCapacityCc = 0.0;
    QList<ColourMatch::Line> lines; // cc poured
};

// The trial as a dispensed formula holds it: its base, its can, its lines in that can.
std::optional<Trial> trialOf(const Formula &formula, QString *error);

struct Measurement {
    bool hasSpectrum = false;
    Colour::Spectrum reflectance {};
    Colour::Lab lab; // D65, 10-degree observer

    static Measurement fromSpectrum(const Colour::Spectrum &reflectance);
    static Measurement fromLab(const Colour::Lab &lab);
};

// A sample of a measurement file, under D65 with the 10-degree observer: from its spectrum when
// it has one, else its Lab adapted from the illuminant it was written under.
std::optional<Measurement> measurementOf(const Colour::MeasuredSample &sample);
// A Lab typed by the operator (a D65/10-degree reading, as shop instruments give it); empty with
// the reason when the text is not one.
std::optional<Measurement> measurementFromText(const QString &text, QString *error);

enum class Verdict {
    NotMeasured,
    OnTarget, // within the tolerance already: nothing to add
    Proposed,
    NoRoom, // the can takes no more colorant
    NothingBetter, // no addition brings the can closer than it is
};

// A measured trial closer than this (CIEDE2000) is on the target.
constexpr double OnTargetDeltaE = 0.5;
// The smallest dose of the station's machines: a sixtieth of a cc.
constexpr double SmallestDoseCc = 1.0 / 60.0;
// A line of a proposal up to this much is left out when the colour after the others is as close
// to the target within NegligibleDeltaE.
constexpr double TraceDoseCc = 2.0 * SmallestDoseCc;
constexpr double NegligibleDeltaE = 0.02;

class ShadeSession
{
public:
    // Reads the optical data of the trial's base; false (error set) when the base or one of the
    // trial's colorants has none, or the can holds nothing to shade. The additions come from the
    // colorants calibrated in the base, or from those allowed when some are named (the trial's
    // own always).
    bool open(FormulaDbConnection &db, const Trial &trial, const Colour::FormulationTarget &target, QString *error,
        const QStringList &allowedColorants = {});

    // Another target (typed or measured again): the trial waits for its next measurement.
    void setTarget(const Colour::FormulationTarget &target);

    const Trial &trial() const { return m_trial; }
    const Colour::FormulationTarget &target() const { return m_target; }
    // 1 for the trial as dosed, one more after each addition.
    int round() const { return m_round; }
    double freeVolumeCc() const;
    // What the model expects the trial to look like.
    Colour::Prediction predictedTrial() const;
    // The trial with these additions, as the model expects it corrected by the trial's
    // measurement (uncorrected while the trial is not measured).
    Colour::Prediction predictedWith(const QList<ColourMatch::Line> &additions) const;

    // Proposes the additions. A line at the machine's smallest doses that does next to nothing
    // is left out of its proposal, and proposals that then add the same colorants are one.
    Verdict measure(const Measurement &measurement);
    Verdict verdict() const { return m_verdict; }
    const std::optional<Measurement> &measured() const { return m_measured; }
    double measuredDeltaE() const; // to the target, under D65
    // The additions (lines to add), best first; each predicted after the addition.
    const QList<ColourMatch::Proposal> &proposals() const { return m_proposals; }

    // The additions were poured: the trial holds them, and waits for its next measurement.
    void addToCan(const QList<ColourMatch::Line> &additions);

private:
    Colour::Prediction modelOf(const QList<ColourMatch::Line> &lines) const;

    Trial m_trial;
    Colour::FormulationTarget m_target;
    Shading::BaseOptics m_optics;
    QList<Colour::FormulationColorant> m_colorants; // those that may be added, in the database's order
    int m_round = 1;
    std::optional<Measurement> m_measured;
    Verdict m_verdict = Verdict::NotMeasured;
    QList<ColourMatch::Proposal> m_proposals;
};

} // namespace Shading
