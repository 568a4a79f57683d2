/*
 * Brings a poured can closer to its target by adding colorant, round by round. open() takes the
 * trial recipe and the base's optical data and has to succeed first; measure() then compares a
 * reading of the can with the target and fills the proposals. addToCan() books what was poured
 * into the trial and begins the next round, which needs a new measurement. Nothing can be taken
 * out of the can, so the free volume limits what may be proposed.
 */
#include "matching/ShadeSession.h"

#include "outside/colour/ColourInput.h"
#include "outside/colour_match/SpectralColour.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/messages/Translate.h"

#include <QSet>
#include <QSqlDatabase>

#include <algorithm>

std::optional<Shading::Trial> Shading::trialOf(const Formula &formula, QString *error)
{
    const FormulaInCan &in = formula.inCan();
    if (!in.hasBase() || !in.hasCan() || !(in.baseQuantityCc() > 0.0)) {
        *error = Translate(37520, QStringLiteral("The formula has no base in a can: there is no trial to shade."));
        return std::nullopt;
    }
    Shading::Trial t;
    t.baseId = in.base().id;
    t.baseCode = in.base().code;
    t.baseVolumeCc = in.baseQuantityCc();
    t.canCapacityCc = in.can().capacityCc;
    // Both sets of lines are in the can, so both count towards its colour and volume; lines
    // without an amount are left out.
    for (const FormulaDb::ColorantLine &l : in.lines() + in.secondLines()) {
        if (l.cc > 0.0)
            t.lines.append({ l.code, l.cc });
    }
    return t;
}

// The Lab is computed under D65, so a reading with a spectrum and one without can be compared with
// the target in the same way.
Shading::Measurement Shading::Measurement::fromSpectrum(const Colour::Spectrum &reflectance)
{
    Shading::Measurement m;
    m.hasSpectrum = true;
    m.reflectance = reflectance;
    m.lab = Colour::labOf(reflectance, Colour::Illuminant::D65);
    return m;
}

Shading::Measurement Shading::Measurement::fromLab(const Colour::Lab &lab)
{
    Shading::Measurement m;
    m.lab = lab;
    return m;
}

// A spectrum is preferred to a Lab. A Lab not marked D65 is converted as D50, and a sample with
// neither gives no measurement.
std::optional<Shading::Measurement> Shading::measurementOf(const Colour::MeasuredSample &sample)
{
    if (sample.hasSpectrum)
        return Shading::Measurement::fromSpectrum(sample.reflectance);
    if (!sample.hasLab)
        return std::nullopt;
    return Shading::Measurement::fromLab(sample.labIlluminant.compare(QLatin1String("D65"), Qt::CaseInsensitive) == 0
            ? sample.lab
            : Colour::labD50ToD65(sample.lab));
}

// The typed numbers are used as they stand, with no conversion, so they have to be D65 values.
std::optional<Shading::Measurement> Shading::measurementFromText(const QString &text, QString *error)
{
    const ColourInput::Result r = ColourInput::parse(text, ColourInput::Kind::Lab);
    if (r.ok())
        return Shading::Measurement::fromLab(r.lab);
    *error = r.problem == ColourInput::Problem::LabOutOfRange
        ? Translate(37524, QStringLiteral("L* must lie between 0 and 100, a* and b* between -200 and 200."))
        : Translate(37525, QStringLiteral("Type the colour as three numbers: L*, a* and b*."));
    return std::nullopt;
}

bool Shading::ShadeSession::open(FormulaDbConnection &db, const Trial &trial, const Colour::FormulationTarget &target,
    QString *error, const QStringList &allowedColorants)
{
    const std::optional<FormulaDb::Base> base = db.base(trial.baseId);
    if (!base) {
        *error = Translate(37521, QStringLiteral("The database has no base %1.")).arg(trial.baseCode);
        return false;
    }
    QHash<QString, Shading::BaseOptics> optics;
    QString productCode;
    if (!Shading::readOptics(db, *base, &optics, &productCode, error))
        return false;
    // A missing key gives an empty BaseOptics here, not an error, and the check that follows turns
    // it into a message.
    m_optics = optics.value(Shading::baseKey(productCode, base->code));
    if (!m_optics.hasBase || m_optics.colorants.isEmpty()) {
        *error = Translate(37522,
            QStringLiteral("The base %1 has no optical data: import the colorants' calibration first."))
                     .arg(base->code);
        return false;
    }
    // A trial with an uncalibrated colorant is refused because modelOf() skips codes it does not
    // know, and its prediction would leave that colorant out of the can.
    for (const ColourMatch::Line &l : trial.lines) {
        if (!m_optics.colorants.contains(l.code)) {
            *error = Translate(37523, QStringLiteral("The colorant %1 has no optical data in base %2."))
                         .arg(l.code, base->code);
            return false;
        }
    }
    if (!(trial.baseVolumeCc > 0.0)) {
        *error = Translate(37520, QStringLiteral("The formula has no base in a can: there is no trial to shade."));
        return false;
    }
    m_colorants.clear();
    // What may be added is a colorant the database knows, that is calibrated in this base and that
    // the caller allows; an empty allowed list sets no limit.
    for (const FormulaDb::Colorant &c : db.colorants()) {
        const auto it = m_optics.colorants.constFind(c.code);
        if (!allowedColorants.isEmpty() && !allowedColorants.contains(c.code))
            continue;
        if (it != m_optics.colorants.constEnd())
            m_colorants.append({ c.code, it.value(), SmallestDoseCc });
    }
    m_trial = trial;
    m_target = target;
    m_round = 1;
    m_measured.reset();
    m_verdict = Verdict::NotMeasured;
    m_proposals.clear();
    return true;
}

// The verdict and proposals were judged against the old target, so measure() has to be called
// again. The trial and the round number stay.
void Shading::ShadeSession::setTarget(const Colour::FormulationTarget &target)
{
    m_target = target;
    m_measured.reset();
    m_proposals.clear();
    m_verdict = Verdict::NotMeasured;
}

// With 950 cc of base and 20 cc of colorant in a 1000 cc can, 30 cc are free. A can filled beyond
// its capacity gives 0, not a negative volume.
double Shading::ShadeSession::freeVolumeCc() const
{
    double used = m_trial.baseVolumeCc;
    for (const ColourMatch::Line &l : m_trial.lines)
        used += l.cc;
    return std::max(0.0, m_trial.canCapacityCc - used);
}

namespace
{

// Works on its own copy of the lines. A 2.0 cc with additions of A 0.5 and B 0.1 gives A 2.5 and B
// 0.1; additions of zero or less are skipped.
QList<ColourMatch::Line> withAdditions(QList<ColourMatch::Line> lines, const QList<ColourMatch::Line> &additions)
{
    for (const ColourMatch::Line &a : additions) {
        if (!(a.cc > 0.0))
            continue;
        bool found = false;
        for (ColourMatch::Line &l : lines) {
            if (l.code == a.code) {
                l.cc += a.cc;
                found = true;
            }
        }
        if (!found)
            lines.append(a);
    }
    return lines;
}

QSet<QString> colorantCodesOf(const QList<ColourMatch::Line> &lines)
{
    QSet<QString> codes;
    for (const ColourMatch::Line &l : lines)
        codes.insert(l.code);
    return codes;
}

} // namespace

// Without a measurement this is the plain model. With one, the difference between the reading and
// the model's view of the trial is added to the prediction.
Colour::Prediction Shading::ShadeSession::predictedWith(const QList<ColourMatch::Line> &additions) const
{
    Colour::Prediction p = modelOf(withAdditions(m_trial.lines, additions));
    if (!m_measured)
        return p;
    // The model's error on the trial as measured corrects its view of the additions.
    const Colour::Prediction trial = predictedTrial();
    // Worked band by band: if the model gave the trial 0.40 and it measured 0.43, a prediction of
    // 0.35 becomes 0.38. The clamp keeps the reflectance between 0 and 1, and the Lab is then
    // recomputed from the corrected curve.
    if (m_measured->hasSpectrum) {
        for (int band = 0; band < Colour::SpectrumBands; ++band)
            p.reflectance[band]
                = std::clamp(p.reflectance[band] + m_measured->reflectance[band] - trial.reflectance[band], 0.0, 1.0);
        p.lab = Colour::labOf(p.reflectance, Colour::Illuminant::D65);
    } else {
        // A reading without a spectrum shifts the Lab alone; the reflectance stays as the model
        // gave it.
        p.lab = { p.lab.L + m_measured->lab.L - trial.lab.L, p.lab.a + m_measured->lab.a - trial.lab.a,
            p.lab.b + m_measured->lab.b - trial.lab.b };
    }
    return p;
}

Colour::Prediction Shading::ShadeSession::predictedTrial() const
{
    return modelOf(m_trial.lines);
}

// The two lists run in parallel, so a skipped code must be missing from both. The pointers refer
// to entries in m_optics, which must not change while predict() uses them.
Colour::Prediction Shading::ShadeSession::modelOf(const QList<ColourMatch::Line> &lines) const
{
    QList<const Colour::Optics *> optics;
    QList<double> amounts;
    for (const ColourMatch::Line &l : lines) {
        const auto it = m_optics.colorants.constFind(l.code);
        if (it == m_optics.colorants.constEnd())
            continue;
        optics.append(&it.value());
        amounts.append(l.cc);
    }
    return Colour::predict(m_optics.base, m_trial.baseVolumeCc, optics, amounts, m_optics.surface);
}

// Zero is also the answer when nothing has been measured, so it means on target only once there is
// a measurement.
double Shading::ShadeSession::measuredDeltaE() const
{
    return m_measured ? Colour::deltaE00(m_target.lab, m_measured->lab) : 0.0;
}

Shading::Verdict Shading::ShadeSession::measure(const Measurement &measurement)
{
    // Stored before anything is computed, because measuredDeltaE() and predictedWith() read the
    // measurement from the session.
    m_measured = measurement;
    m_proposals.clear();
    const double now = measuredDeltaE();
    // Checked before the room in the can, so that a full can that already matches is reported as
    // on target and not as lacking room.
    if (now < OnTargetDeltaE)
        return m_verdict = Verdict::OnTarget;
    if (freeVolumeCc() < SmallestDoseCc)
        return m_verdict = Verdict::NoRoom;

    Colour::ShadingRequest request;
    request.target = m_target;
    request.base = m_optics.base;
    request.baseVolumeCc = m_trial.baseVolumeCc;
    // The trial's own colorants were poured by this machine: they may always be added.
    QList<Colour::FormulationColorant> inModel = m_colorants;
    // The trial refers to colorants by their index in the list. One missing from the allowed list
    // is appended to this local copy, which leaves m_colorants as it was for later rounds.
    for (const ColourMatch::Line &l : m_trial.lines) {
        int index = -1;
        for (int i = 0; i < inModel.size() && index < 0; ++i) {
            if (inModel.at(i).code == l.code)
                index = i;
        }
        if (index < 0) {
            index = int(inModel.size());
            inModel.append({ l.code, m_optics.colorants.value(l.code), SmallestDoseCc });
        }
        request.trial.append({ index, l.cc });
    }
    // Set after the loop, since the loop may lengthen the list and the trial's indexes must fall
    // within it.
    request.colorants = inModel;
    request.measuredHasSpectrum = measurement.hasSpectrum;
    request.measuredSpectrum = measurement.reflectance;
    request.measuredLab = measurement.lab;
    request.freeVolumeCc = freeVolumeCc();
    request.surface = m_optics.surface;
    for (const Colour::FormulationProposal &p : Colour::shade(request)) {
        // An addition that the model does not expect to bring the can closer is not offered.
        if (!(p.deltaE < now) || p.amounts.isEmpty())
            continue;
        ColourMatch::Proposal out;
        out.base = m_trial.baseCode;
        // The amounts come back with indexes into the same list the request was given, so inModel
        // turns them into codes again.
        for (const Colour::ColorantAmount &a : p.amounts)
            out.lines.append({ inModel.at(a.colorant).code, a.cc });
        out.prediction = p.prediction;
        out.deltaE = p.deltaE;
        out.difference = p.difference;
        QList<ColourMatch::Line> kept;
        for (const ColourMatch::Line &l : out.lines) {
            // The small margin makes a dose that equals the trace limit but for rounding count as
            // a trace.
            if (l.cc > TraceDoseCc + 1e-12)
                kept.append(l);
        }
        // Tries the proposal without its trace doses, provided something is left to pour. The
        // shorter recipe is used if its predicted difference is no more than NegligibleDeltaE
        // above the full one.
        if (!kept.isEmpty() && kept.size() < out.lines.size()) {
            const Colour::Prediction without = predictedWith(kept);
            const double deltaE = Colour::deltaE00(m_target.lab, without.lab);
            if (deltaE <= out.deltaE + NegligibleDeltaE) {
                out.lines = kept;
                out.prediction = without;
                out.deltaE = deltaE;
                // Without a target spectrum there are no curves to compare, so only the colour
                // difference is filled in and the other two figures are zero.
                out.difference = m_target.hasSpectrum ? Colour::differenceOf(m_target.spectrum, without.reflectance)
                                                      : Colour::MatchDifference { deltaE, 0.0, 0.0 };
            }
        }
        // Proposals are compared by their colorants, whatever the amounts: A 0.5 with B 0.2 and B
        // 0.3 with A 0.4 count as one, and the earlier is kept. This comes after the traces are
        // dropped, as two recipes may become alike through that.
        const QSet<QString> codes = colorantCodesOf(out.lines);
        const bool again = std::any_of(m_proposals.cbegin(), m_proposals.cend(),
            [&codes](const ColourMatch::Proposal &earlier) { return colorantCodesOf(earlier.lines) == codes; });
        if (!again)
            m_proposals.append(out);
    }
    return m_verdict = m_proposals.isEmpty() ? Verdict::NothingBetter : Verdict::Proposed;
}

// The old reading describes the can before this addition, so it is discarded; kept, it would be
// compared with a recipe it was not taken from. The added volume also reduces what freeVolumeCc()
// gives for the next round.
void Shading::ShadeSession::addToCan(const QList<ColourMatch::Line> &additions)
{
    m_trial.lines = withAdditions(m_trial.lines, additions);
    ++m_round;
    m_measured.reset();
    m_proposals.clear();
    m_verdict = Verdict::NotMeasured;
}
