/*
 * Proposes colorant amounts that bring a can base to a target colour. A first step finds stored
 * formulas near the target, reads the optics of the bases concerned and ranks the formulas by
 * their predicted colour; nearest() returns just that. prepare() goes on to build complete
 * formulation requests, and finish() solves and ranks them without touching the database, so it
 * needs the output of prepare(); match() runs both in turn. A refusal in an early step travels in
 * the result and ends the work there.
 */
#include "matching/ColourMatch.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"

#include <QHash>
#include <QSqlDatabase>

#include <algorithm>

namespace
{

using namespace ColourMatch;

// The optical data of one base: its own, and each colorant's in it, by colorant code.
struct BaseOptics {
    // Stays false when only colorant entries were read for the base; such a base cannot be used
    // for a prediction.
    bool hasBase = false;
    Colour::Optics base;
    QHash<QString, Colour::Optics> colorants;
    Colour::SurfaceConstants surface;
};

QHash<QString, BaseOptics> opticsByBase(const FormulaDbOptics::Data &data)
{
    QHash<QString, Colour::SurfaceConstants> surfaces;
    for (const FormulaDbOptics::Surface &s : data.surfaces)
        surfaces.insert(s.product, s.constants);
    QHash<QString, BaseOptics> out;
    for (const FormulaDbOptics::Entry &e : data.entries) {
        // The key must be built exactly as in opticsKey, which the lookups use.
        BaseOptics &b = out[e.product + QLatin1Char('\x1f') + e.base];
        b.surface = surfaces.value(e.product);
        // An entry without a colorant code describes the base itself; the others are filed by
        // colorant, a later duplicate replacing an earlier one.
        if (e.colorant.isEmpty()) {
            b.hasBase = true;
            b.base = e.optics;
        } else {
            b.colorants.insert(e.colorant, e.optics);
        }
    }
    return out;
}

Proposal proposalOf(
    const Colour::FormulationProposal &p, const QList<Colour::FormulationColorant> &colorants, const QString &base)
{
    Proposal out;
    out.base = base;
    // a.colorant is an index into the colorant list the solver was given, so the caller must pass
    // the list of that same request.
    for (const Colour::ColorantAmount &a : p.amounts)
        out.lines.append({ colorants.at(a.colorant).code, a.cc });
    out.prediction = p.prediction;
    out.deltaE = p.deltaE;
    out.difference = p.difference;
    return out;
}

Colour::MatchDifference differenceTo(const Colour::FormulationTarget &target, const Colour::Prediction &p)
{
    if (target.hasSpectrum)
        return Colour::differenceOf(target.spectrum, p.reflectance);
    // Without a spectrum only the daylight difference can be computed; the other lights keep the
    // values MatchDifference starts with.
    Colour::MatchDifference d;
    d.daylight = Colour::deltaE00(target.lab, p.lab);
    return d;
}

// What the nearest step found, and the optical data it read for the match's other steps.
struct NearestStep {
    // Empty when the step succeeded; prepare() tests this text, so a refusal has to set it.
    QString error;
    Refusal refusal = Refusal::None;
    FormulaDb::Base base;
    QString productCode;
    // Holds only the bases read for this request, so a lookup may miss and then yields an entry
    // with hasBase false.
    QHash<QString, BaseOptics> optics; // by product and base code
    QList<Nearest> nearest;
};

QString opticsKey(const QString &product, const QString &base)
{
    return product + QLatin1Char('\x1f') + base;
}

// The formulas nearest to the target by the stored colours (the colour search's index), judged
// by the model as each would be poured, so that a spectral target is compared under every light.
NearestStep nearestStep(FormulaDbConnection &db, const Request &request)
{
    NearestStep step;
    const std::optional<FormulaDb::Base> base = db.base(request.baseId);
    if (!base) {
        step.error = QStringLiteral("The database has no base %1.").arg(request.baseId);
        step.refusal = Refusal::UnknownBase;
        return step;
    }
    step.base = *base;
    for (const FormulaDb::Product &p : db.products()) {
        if (p.id == base->productId)
            step.productCode = p.code;
    }
    // Written as negated comparisons so that NaN volumes are refused as well. A 1000 cc can with
    // 1000 cc of base leaves 0 cc and is refused too.
    if (!(request.baseVolumeCc > 0.0) || !(request.canCapacityCc - request.baseVolumeCc > 0.0)) {
        step.error = QStringLiteral("The can has no room for colorant.");
        step.refusal = Refusal::NoRoom;
        return step;
    }

    // The colour search takes D50 values while the target is given in D65. The converted colour
    // serves the search alone; predictions are compared with the target as given.
    const Colour::Lab targetD50 = Colour::labD65ToD50(request.target.lab);
    // More candidates than requested, because custom hits are dropped and the model may reorder
    // the rest: a count of 5 searches for 20, a count of 2 for 12.
    const int candidates = std::max(request.nearestCount * 4, 12);
    QList<std::pair<FormulaDb::ColourHit, std::optional<Formula>>> found;
    // The chosen base is read in any case, the product's other bases only when every base is
    // wanted. The bases of the formulas found are added in the loop below, so the list may hold
    // duplicates.
    QList<qint32> baseIds { base->id };
    if (request.everyBase)
        for (const FormulaDb::Base &b : db.bases())
            if (b.productId == base->productId && b.id != base->id)
                baseIds.append(b.id);
    const int levels = db.databaseInfo().levelCount;
    for (const FormulaDb::ColourHit &hit : db.colourSearch(targetD50, candidates, base->productId)) {
        if (hit.custom)
            continue;
        // A hit whose formula cannot be loaded is kept, but without a prediction it can only be
        // ranked by its stored colour.
        std::optional<Formula> formula = Formula::loadFromAdvancedKey(db, hit.key, levels);
        if (formula && formula->inCan().hasBase())
            baseIds.append(formula->inCan().base().id);
        found.append({ hit, std::move(formula) });
    }

    // Only the bases the match pours into: a range's calibration is large, and a damaged entry
    // of a base not asked for must not stop the match.
    FormulaDbOptics::Data data;
    QSqlDatabase main = QSqlDatabase::database(db.mainConnectionName());
    if (!FormulaDbOptics::readBases(main, baseIds, &data, &step.error)) {
        step.refusal = Refusal::Database;
        return step;
    }
    step.optics = opticsByBase(data);

    for (const auto &[hit, formula] : found) {
        Nearest n;
        n.hit = hit;
        if (formula && formula->inCan().hasBase()) {
            const FormulaDb::Base &own = formula->inCan().base();
            n.ownBase = own.code;
            // lineOptics collects pointers into this copy, so it has to stay alive and unchanged
            // until predict() has returned.
            const BaseOptics ownOptics = step.optics.value(opticsKey(step.productCode, own.code));
            QList<const Colour::Optics *> lineOptics;
            QList<double> amounts;
            bool known = ownOptics.hasBase;
            // Brings the formula to the requested base volume: 2 cc of colorant in 500 cc of base
            // becomes 4 cc in 1000 cc. The lower bound prevents a division by zero.
            const double scale = request.baseVolumeCc / std::max(formula->inCan().baseQuantityCc(), 1e-9);
            for (const FormulaDb::ColorantLine &line : formula->inCan().lines()) {
                const auto it = ownOptics.colorants.constFind(line.code);
                known = known && it != ownOptics.colorants.constEnd();
                // One colorant without calibration in this base rules out the prediction. Lines
                // gathered before it remain in asPoured, so they count only when predicted is
                // true.
                if (!known)
                    break;
                lineOptics.append(&it.value());
                amounts.append(line.cc * scale);
                n.asPoured.lines.append({ line.code, line.cc * scale });
            }
            if (known) {
                n.asPoured.base = own.code;
                n.asPoured.prediction
                    = Colour::predict(ownOptics.base, request.baseVolumeCc, lineOptics, amounts, ownOptics.surface);
                n.asPoured.difference = differenceTo(request.target, n.asPoured.prediction);
                n.asPoured.deltaE = n.asPoured.difference.daylight;
                n.predicted = true;
            }
        }
        step.nearest.append(n);
    }
    // Lower is better. With a metamerism weight of 0.1, a daylight difference of 1.0, tungsten 2.0
    // and shop light 3.0 score 1.5; an unpredicted hit with a stored difference of 2.0 scores
    // 1002.
    auto score = [&request](const Nearest &n) {
        if (!n.predicted)
            return n.hit.deltaE + 1000.0; // after every predicted one, in the index's order
        return n.asPoured.deltaE
            + request.metamerismWeight * (n.asPoured.difference.tungsten + n.asPoured.difference.shopLight);
    };
    // Stable, so that hits with equal scores keep the order in which the search returned them.
    std::stable_sort(step.nearest.begin(), step.nearest.end(),
        [&score](const Nearest &a, const Nearest &b) { return score(a) < score(b); });
    // Cut only after sorting: a formula far down in the search order may be among the best once
    // predicted.
    if (step.nearest.size() > request.nearestCount)
        step.nearest.resize(request.nearestCount);
    return step;
}

} // namespace

ColourMatch::Result ColourMatch::nearest(FormulaDbConnection &db, const Request &request)
{
    NearestStep step = nearestStep(db, request);
    Result result;
    // A refused step gives an empty list here, with the reason beside it.
    result.error = step.error;
    result.refusal = step.refusal;
    result.nearest = std::move(step.nearest);
    return result;
}

ColourMatch::Result ColourMatch::match(FormulaDbConnection &db, const Request &request)
{
    return finish(prepare(db, request));
}

// Does all the database reading of a match. What it returns holds its own copies of the optics and
// amounts, so finish() needs no connection. Each refusal returns early with error and refusal set
// and the formulation requests left unfilled.
ColourMatch::Prepared ColourMatch::prepare(FormulaDbConnection &db, const Request &request)
{
    Prepared prepared;
    Result &result = prepared.result;
    NearestStep step = nearestStep(db, request);
    if (!step.error.isEmpty()) {
        result.error = step.error;
        result.refusal = step.refusal;
        return prepared;
    }
    const FormulaDb::Base &base = step.base;
    const QHash<QString, BaseOptics> &optics = step.optics;
    const BaseOptics chosen = optics.value(opticsKey(step.productCode, base.code));
    // Both parts are needed: the base's own optics as the starting point and at least one
    // calibrated colorant to shift it.
    if (!chosen.hasBase || chosen.colorants.isEmpty()) {
        result.error = QStringLiteral("The base %1 has no optical data: import the colorants' calibration first.")
                           .arg(base.code);
        result.refusal = Refusal::NoOptics;
        result.refusedBase = base.code;
        return prepared;
    }

    // The colorants that may be used, in the database's order: calibrated in the base, held by
    // the station's tanks, and in the allowed list when one is given.
    auto held = [&request](const QString &code) {
        // No station list means no limit by tanks. A list that is present but empty matches
        // nothing and ends in the NoHeldColorant refusal.
        if (!request.stationColorants)
            return true;
        for (const QString &c : *request.stationColorants) {
            // Tank codes match regardless of case, whereas the lookups in the optics and in the
            // allowed list below are exact.
            if (c.compare(code, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QList<FormulaDb::Colorant> colorants = db.colorants();
    // Takes the base's optics as a parameter because calibration differs by base; the same filter
    // serves the chosen base here and the other bases further down.
    auto allowedIn = [&](const BaseOptics &in) {
        QList<Colour::FormulationColorant> allowed;
        for (const FormulaDb::Colorant &c : colorants) {
            if (!in.colorants.contains(c.code) || !held(c.code))
                continue;
            if (!request.allowedColorants.isEmpty() && !request.allowedColorants.contains(c.code))
                continue;
            // The smallest dose of the station's machines: a sixtieth of a cc.
            allowed.append({ c.code, in.colorants.value(c.code), 1.0 / 60.0 });
        }
        return allowed;
    };
    const QList<Colour::FormulationColorant> allowed = allowedIn(chosen);
    if (allowed.isEmpty()) {
        result.error = request.stationColorants
            ? QStringLiteral("The station's tanks hold none of the allowed colorants calibrated in base %1.")
                  .arg(base.code)
            : QStringLiteral("None of the allowed colorants is calibrated in base %1.").arg(base.code);
        result.refusal = request.stationColorants ? Refusal::NoHeldColorant : Refusal::NoAllowedColorant;
        result.refusedBase = base.code;
        return prepared;
    }
    // Moves only the list out of step; step.optics is still referenced below and must stay intact.
    result.nearest = std::move(step.nearest);
    // Greater than zero at this point, as nearestStep refuses a can without room.
    const double freeVolume = request.canCapacityCc - request.baseVolumeCc;

    Colour::FormulationRequest formulation;
    formulation.target = request.target;
    formulation.base = chosen.base;
    formulation.baseVolumeCc = request.baseVolumeCc;
    formulation.freeVolumeCc = freeVolume;
    formulation.surface = chosen.surface;
    formulation.metamerismWeight = request.metamerismWeight;
    formulation.proposals = request.proposals;

    // The nearest formula corrected: its own colorants re-weighted, in its own base; only those
    // the station holds, as a colorant its tanks lack cannot be poured.
    if (!result.nearest.isEmpty() && result.nearest.first().predicted) {
        const Nearest &first = result.nearest.first();
        // The nearest formula may use another base than the chosen one, so base optics, surface
        // and colorants all have to come from that base.
        const BaseOptics own = optics.value(opticsKey(step.productCode, first.ownBase));
        Colour::FormulationRequest correction = formulation;
        correction.base = own.base;
        correction.surface = own.surface;
        correction.colorants.clear();
        for (const Line &line : first.asPoured.lines) {
            if (!held(line.code))
                continue;
            // The size before the append is the index the colorant is about to get: the first held
            // line starts as 0, the second as 1. Swapping these two appends would make the
            // starting amounts point one colorant too far.
            correction.start.append({ int(correction.colorants.size()), line.cc });
            correction.colorants.append({ line.code, own.colorants.value(line.code), 1.0 / 60.0 });
        }
        // Lets the correction use all of the formula's held colorants together, even when there
        // are more than the four allowed to a new formulation.
        correction.largestCombination = int(correction.colorants.size());
        // Stays false when the tanks hold none of the formula's colorants; finish() then skips the
        // correction.
        prepared.correct = !correction.colorants.isEmpty();
        prepared.correctedBase = first.ownBase;
        prepared.correction = correction;
    }

    formulation.colorants = allowed;
    formulation.largestCombination = 4;
    prepared.base = base.code;
    prepared.formulation = formulation;
    if (request.everyBase) {
        for (const FormulaDb::Base &other : db.bases()) {
            // The chosen base already has its own request and would otherwise be solved twice.
            if (other.productId != base.productId || other.id == base.id)
                continue;
            const BaseOptics in = optics.value(opticsKey(step.productCode, other.code));
            const QList<Colour::FormulationColorant> usable = in.hasBase ? allowedIn(in) : QList<Colour::FormulationColorant>();
            // An uncalibrated base, or one without a usable colorant, is passed over silently;
            // only the chosen base can cause a refusal.
            if (usable.isEmpty())
                continue;
            // Copied once the shared settings are complete, so target, volumes, weight and
            // combination limit carry over; base, surface and colorants must be replaced together,
            // since they belong to one calibration.
            Colour::FormulationRequest there = formulation;
            there.base = in.base;
            there.surface = in.surface;
            there.colorants = usable;
            prepared.otherBases.append({ other.code, there });
        }
    }
    return prepared;
}

ColourMatch::Result ColourMatch::finish(const Prepared &prepared)
{
    Result result = prepared.result;
    // A refusal from prepare() is handed on unchanged, before the unfilled requests could reach
    // the solver.
    if (!result.ok())
        return result;
    if (prepared.correct) {
        const QList<Colour::FormulationProposal> corrected = Colour::formulate(prepared.correction);
        // Only the solver's first proposal is kept; without one, corrected stays as it was.
        if (!corrected.isEmpty())
            result.corrected = proposalOf(corrected.first(), prepared.correction.colorants, prepared.correctedBase);
    }
    // Best first over every base worked in, a colorant more earning its place by a little as
    // within one base, and another base than the chosen one by a difference an eye would see:
    // a light colour stays in the pastel base the operator chose when a deep base matches it
    // just as well.
    QList<std::pair<double, Proposal>> ranked;
    auto formulateIn = [&ranked](const QString &base, const Colour::FormulationRequest &request, double penalty) {
        // The lowest rank wins. A score of 0.40 with three colorants ranks 0.44 in the chosen base
        // and 0.94 in another, so another base must score more than 0.5 better at an equal number
        // of colorants.
        for (const Colour::FormulationProposal &p : Colour::formulate(request))
            ranked.append({ p.score + 0.02 * double(p.amounts.size() - 1) + penalty,
                proposalOf(p, request.colorants, base) });
    };
    formulateIn(prepared.base, prepared.formulation, 0.0);
    for (const Prepared::OtherBase &other : prepared.otherBases)
        formulateIn(other.base, other.formulation, 0.5);
    // The chosen base is entered first, so with a stable sort its proposals also win ties.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[rank, proposal] : std::as_const(ranked)) {
        // The limit covers all bases together, although each of them was asked for that many
        // proposals; a base that matches poorly may end up with none in the result.
        if (result.formulated.size() >= prepared.formulation.proposals)
            break;
        result.formulated.append(proposal);
    }
    return result;
}
