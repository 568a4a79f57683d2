#include "matching/ColourMatch.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"

#include <QHash>
#include <QSqlDatabase>

namespace
{

using namespace ColourMatch;

// The optical data of one base: its own, and each colorant's in it, by colorant code.
struct BaseOptics {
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
        BaseOptics &b = out[e.product + QLatin1Char('\x1f') + e.base];
        b.surface = surfaces.value(e.product);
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
    Colour::MatchDifference d;
    d.daylight = Colour::deltaE00(target.lab, p.lab);
    return d;
}

} // namespace

ColourMatch::Result ColourMatch::match(FormulaDbConnection &db, const Request &request)
{
    Result result;
    const std::optional<FormulaDb::Base> base = db.base(request.baseId);
    if (!base) {
        result.error = QStringLiteral("The database has no base %1.").arg(request.baseId);
        return result;
    }
    QString productCode;
    for (const FormulaDb::Product &p : db.products()) {
        if (p.id == base->productId)
            productCode = p.code;
    }
    FormulaDbOptics::Data data;
    QSqlDatabase main = QSqlDatabase::database(db.mainConnectionName());
    if (!FormulaDbOptics::read(main, &data, &result.error))
        return result;
    const QHash<QString, BaseOptics> optics = opticsByBase(data);
    const BaseOptics chosen = optics.value(productCode + QLatin1Char('\x1f') + base->code);
    if (!chosen.hasBase || chosen.colorants.isEmpty()) {
        result.error = QStringLiteral("The base %1 has no optical data: import the colorants' calibration first.")
                           .arg(base->code);
        return result;
    }
    const double freeVolume = request.canCapacityCc - request.baseVolumeCc;
    if (!(request.baseVolumeCc > 0.0) || !(freeVolume > 0.0)) {
        result.error = QStringLiteral("The can has no room for colorant.");
        return result;
    }

    // The colorants that may be used, in the database's order.
    QList<Colour::FormulationColorant> allowed;
    for (const FormulaDb::Colorant &c : db.colorants()) {
        if (!chosen.colorants.contains(c.code))
            continue;
        if (!request.allowedColorants.isEmpty() && !request.allowedColorants.contains(c.code))
            continue;
        // The smallest dose of the station's machines: a sixtieth of a cc.
        allowed.append({ c.code, chosen.colorants.value(c.code), 1.0 / 60.0 });
    }
    if (allowed.isEmpty()) {
        result.error = QStringLiteral("None of the allowed colorants is calibrated in base %1.").arg(base->code);
        return result;
    }

    // Nearest by the stored colours first (the colour search's index), then judged by the model
    // as each would be poured, so that a spectral target is compared under every light.
    const Colour::Lab targetD50 = Colour::labD65ToD50(request.target.lab);
    const int candidates = std::max(request.nearestCount * 4, 12);
    for (const FormulaDb::ColourHit &hit : db.colourSearch(targetD50, candidates, base->productId)) {
        if (hit.custom)
            continue;
        Nearest n;
        n.hit = hit;
        const std::optional<Formula> formula = Formula::loadFromAdvancedKey(db, hit.key, db.databaseInfo().levelCount);
        if (formula && formula->inCan().hasBase()) {
            const FormulaDb::Base &own = formula->inCan().base();
            n.ownBase = own.code;
            const BaseOptics ownOptics = optics.value(productCode + QLatin1Char('\x1f') + own.code);
            QList<const Colour::Optics *> lineOptics;
            QList<double> amounts;
            bool known = ownOptics.hasBase;
            const double scale = request.baseVolumeCc / std::max(formula->inCan().baseQuantityCc(), 1e-9);
            for (const FormulaDb::ColorantLine &line : formula->inCan().lines()) {
                const auto it = ownOptics.colorants.constFind(line.code);
                known = known && it != ownOptics.colorants.constEnd();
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
        result.nearest.append(n);
    }
    auto score = [&request](const Nearest &n) {
        if (!n.predicted)
            return n.hit.deltaE + 1000.0; // after every predicted one, in the index's order
        return n.asPoured.deltaE
            + request.metamerismWeight * (n.asPoured.difference.tungsten + n.asPoured.difference.shopLight);
    };
    std::stable_sort(result.nearest.begin(), result.nearest.end(),
        [&score](const Nearest &a, const Nearest &b) { return score(a) < score(b); });
    if (result.nearest.size() > request.nearestCount)
        result.nearest.resize(request.nearestCount);

    Colour::FormulationRequest formulation;
    formulation.target = request.target;
    formulation.base = chosen.base;
    formulation.baseVolumeCc = request.baseVolumeCc;
    formulation.freeVolumeCc = freeVolume;
    formulation.surface = chosen.surface;
    formulation.metamerismWeight = request.metamerismWeight;
    formulation.proposals = request.proposals;

    // The nearest formula corrected: its own colorants re-weighted, in its own base.
    if (!result.nearest.isEmpty() && result.nearest.first().predicted) {
        const Nearest &first = result.nearest.first();
        const BaseOptics own = optics.value(productCode + QLatin1Char('\x1f') + first.ownBase);
        Colour::FormulationRequest correction = formulation;
        correction.base = own.base;
        correction.surface = own.surface;
        correction.colorants.clear();
        for (const Line &line : first.asPoured.lines) {
            correction.start.append({ int(correction.colorants.size()), line.cc });
            correction.colorants.append({ line.code, own.colorants.value(line.code), 1.0 / 60.0 });
        }
        correction.largestCombination = int(correction.colorants.size());
        const QList<Colour::FormulationProposal> corrected = Colour::formulate(correction);
        if (!corrected.isEmpty())
            result.corrected = proposalOf(corrected.first(), correction.colorants, first.ownBase);
    }

    formulation.colorants = allowed;
    formulation.largestCombination = 4;
    for (const Colour::FormulationProposal &p : Colour::formulate(formulation))
        result.formulated.append(proposalOf(p, allowed, base->code));
    return result;
}
