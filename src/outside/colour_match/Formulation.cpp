#include "outside/colour_match/Formulation.h"

#include <QHash>

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{

using namespace Colour;

// One search over combinations of colorants added to what a can already holds: the base alone
// when a colour is formulated anew, the base and a trial's colorants when a can is shaded.
struct Search {
    Spectrum fixedK {};
    Spectrum fixedS {};
    const QList<FormulationColorant> *colorants = nullptr;
    double freeVolumeCc = 0.0;
    SurfaceConstants surface;
    FormulationTarget target;
    Lab targetLabs[3];
    double metamerismWeight = 0.0;
    // What a measured trial taught: the model's error on that can, added to its predictions.
    Spectrum reflectanceOffset {};
    bool hasLabOffset = false;
    Lab labOffset;
    int largest = 4;
    int proposals = 3;
    QList<ColorantAmount> start;
};

Prediction predictWith(const Search &search, const QList<int> &colorants, const double *amountsCc)
{
    Prediction p;
    for (int band = 0; band < SpectrumBands; ++band) {
        double k = search.fixedK[band];
        double s = search.fixedS[band];
        for (int i = 0; i < colorants.size(); ++i) {
            const Optics &o = search.colorants->at(colorants.at(i)).optics;
            k += amountsCc[i] * o.k[band];
            s += amountsCc[i] * o.s[band];
        }
        const double r = saunderson(s > 0.0 ? rInfinity(k / s) : (k > 0.0 ? 0.0 : 1.0), search.surface);
        p.reflectance[band] = std::clamp(r + search.reflectanceOffset[band], 0.0, 1.0);
    }
    p.lab = labOf(p.reflectance, Illuminant::D65);
    if (search.hasLabOffset)
        p.lab = { p.lab.L + search.labOffset.L, p.lab.a + search.labOffset.a, p.lab.b + search.labOffset.b };
    return p;
}

double scoreOf(const Search &search, const Prediction &p, MatchDifference *difference)
{
    MatchDifference d;
    d.daylight = deltaE00(search.targetLabs[0], p.lab);
    double score = d.daylight;
    if (search.target.hasSpectrum) {
        d.tungsten = deltaE00(search.targetLabs[1], labOf(p.reflectance, Illuminant::A));
        d.shopLight = deltaE00(search.targetLabs[2], labOf(p.reflectance, Illuminant::F11));
        score += search.metamerismWeight * (d.tungsten + d.shopLight);
    }
    if (difference)
        *difference = d;
    return score;
}

// Amounts are fitted as logarithms: a colour moves with the ratio of colorant to base, so equal
// steps in log(cc) are equal steps in colour, from a drop to a full can.
struct Fit {
    const Search *search = nullptr;
    QList<int> colorants;

    double objective(const double *logCc) const
    {
        double amounts[8];
        double total = 0.0;
        for (int i = 0; i < colorants.size(); ++i) {
            amounts[i] = std::exp(logCc[i]);
            total += amounts[i];
        }
        const double excess = total - search->freeVolumeCc;
        // Over the free volume the can would overflow: steer back, steeply.
        const double penalty = excess > 0.0 ? 100.0 * excess / search->freeVolumeCc : 0.0;
        return scoreOf(*search, predictWith(*search, colorants, amounts), nullptr) + penalty;
    }
};

double nloptObjective(unsigned, const double *x, double *, void *data)
{
    return static_cast<const Fit *>(data)->objective(x);
}

struct NloptCloser {
    void operator()(nlopt_opt opt) const { nlopt_destroy(opt); }
};

struct Fitted {
    QList<double> logCc;
    double score = std::numeric_limits<double>::infinity();
};

// The amount of one added colorant that suits the others best, on a coarse ladder: a start for
// the fit that is already near, since the fit only refines.
double bestLadderStep(const Fit &fit, QList<double> &logCc, int index, double low, double high)
{
    double best = low;
    double bestScore = std::numeric_limits<double>::infinity();
    const int steps = 10;
    for (int step = 0; step <= steps; ++step) {
        logCc[index] = low + (high - low) * step / steps;
        const double score = fit.objective(logCc.constData());
        if (score < bestScore) {
            bestScore = score;
            best = logCc[index];
        }
    }
    return best;
}

Fitted fitCombination(const Search &search, const QList<int> &colorants, const QList<double> &start, bool ladder = true)
{
    Fit fit;
    fit.search = &search;
    fit.colorants = colorants;
    const int n = int(colorants.size());
    QList<double> lower(n), upper(n), logCc = start;
    for (int i = 0; i < n; ++i) {
        const double smallest = std::max(search.colorants->at(colorants.at(i)).smallestDoseCc, 1e-4);
        lower[i] = std::log(smallest);
        upper[i] = std::log(std::max(search.freeVolumeCc, smallest));
    }
    // The colorant new to this combination is the last one: place it on a ladder first.
    if (ladder)
        logCc[n - 1] = bestLadderStep(fit, logCc, n - 1, lower[n - 1], upper[n - 1]);
    for (int i = 0; i < n; ++i)
        logCc[i] = std::clamp(logCc[i], lower[i], upper[i]);

    std::unique_ptr<std::remove_pointer_t<nlopt_opt>, NloptCloser> opt(nlopt_create(NLOPT_LN_BOBYQA, unsigned(n)));
    nlopt_set_lower_bounds(opt.get(), lower.constData());
    nlopt_set_upper_bounds(opt.get(), upper.constData());
    nlopt_set_min_objective(opt.get(), nloptObjective, &fit);
    // A thousandth of a CIEDE2000 unit is far below what anyone sees.
    nlopt_set_ftol_abs(opt.get(), 1e-3);
    nlopt_set_xtol_abs1(opt.get(), 1e-4);
    nlopt_set_maxeval(opt.get(), 60 + 60 * n);
    QList<double> step(n, 0.3);
    nlopt_set_initial_step(opt.get(), step.constData());
    const double value = fit.objective(logCc.constData());
    QList<double> x = logCc;
    double optimum = value;
    if (nlopt_optimize(opt.get(), x.data(), &optimum) > 0 && optimum < value)
        logCc = x;
    Fitted result;
    result.logCc = logCc;
    double total = 0.0;
    double amounts[8];
    for (int i = 0; i < n; ++i) {
        amounts[i] = std::exp(logCc.at(i));
        total += amounts[i];
    }
    if (total <= search.freeVolumeCc * (1.0 + 1e-9))
        result.score = scoreOf(search, predictWith(search, colorants, amounts), nullptr);
    return result;
}

QList<FormulationProposal> runSearch(const Search &search)
{
    QList<FormulationProposal> proposals;
    const int count = int(search.colorants->size());
    if (count == 0 || !(search.freeVolumeCc > 0.0))
        return proposals;
    const int largest = std::clamp(search.largest, 1, std::min(4, count));

    // Each combination starts from the fit of the same combination without its last colorant,
    // so the search grows from singles to fours, reusing what it learned.
    QHash<quint64, Fitted> fitted;
    auto keyOf = [](const QList<int> &combination) {
        quint64 key = 0;
        for (int c : combination)
            key = key * 1024 + quint64(c + 1);
        return key;
    };
    QList<QList<int>> level;
    for (int c = 0; c < count; ++c)
        level.append(QList<int> { c });
    for (int size = 1; size <= largest; ++size) {
        QList<QList<int>> next;
        for (const QList<int> &combination : level) {
            if (search.colorants->at(combination.last()).smallestDoseCc > search.freeVolumeCc)
                continue;
            QList<double> start;
            if (size > 1)
                start = fitted.value(keyOf(combination.mid(0, size - 1))).logCc;
            start.append(0.0);
            if (start.size() != size)
                continue; // its smaller combination could not be poured
            const Fitted f = fitCombination(search, combination, start);
            fitted.insert(keyOf(combination), f);
            if (size < largest) {
                for (int c = combination.last() + 1; c < count; ++c)
                    next.append(combination + QList<int> { c });
            }
            if (!std::isfinite(f.score))
                continue;
            FormulationProposal p;
            double amounts[8];
            for (int i = 0; i < size; ++i) {
                amounts[i] = std::exp(f.logCc.at(i));
                p.amounts.append({ combination.at(i), amounts[i] });
            }
            p.prediction = predictWith(search, combination, amounts);
            p.score = scoreOf(search, p.prediction, &p.difference);
            p.deltaE = p.difference.daylight;
            proposals.append(p);
        }
        level = next;
    }
    // A recipe to start from (the formula being corrected) is fitted from where it stands, so the
    // correction cannot end further away than the recipe began.
    if (!search.start.isEmpty()) {
        QList<ColorantAmount> start = search.start;
        std::sort(start.begin(), start.end(),
            [](const ColorantAmount &a, const ColorantAmount &b) { return a.colorant < b.colorant; });
        QList<int> combination;
        QList<double> logCc;
        for (const ColorantAmount &a : start) {
            if (a.colorant < 0 || a.colorant >= count || combination.contains(a.colorant) || !(a.cc > 0.0))
                continue;
            combination.append(a.colorant);
            logCc.append(std::log(a.cc));
        }
        if (!combination.isEmpty() && combination.size() <= 8) {
            const Fitted f = fitCombination(search, combination, logCc, false);
            if (std::isfinite(f.score)) {
                FormulationProposal p;
                double amounts[8];
                for (int i = 0; i < combination.size(); ++i) {
                    amounts[i] = std::exp(f.logCc.at(i));
                    p.amounts.append({ combination.at(i), amounts[i] });
                }
                p.prediction = predictWith(search, combination, amounts);
                p.score = scoreOf(search, p.prediction, &p.difference);
                p.deltaE = p.difference.daylight;
                proposals.append(p);
            }
        }
    }
    // Best first; a colorant more must earn its place by a little, since fewer are simpler to pour
    // and cheaper to get wrong.
    auto rank = [](const FormulationProposal &p) { return p.score + 0.02 * double(p.amounts.size() - 1); };
    std::sort(proposals.begin(), proposals.end(),
        [&rank](const FormulationProposal &a, const FormulationProposal &b) { return rank(a) < rank(b); });
    // A combination that only adds a colorant to another, for a gain nobody would see, is the
    // same proposal poured with one tank more (often a trace of it): leave it out so the few
    // proposals differ. Judged against every combination worked out, not only those kept, or
    // three traces of three different colorants on one recipe would fill the list.
    auto setOf = [](const FormulationProposal &p) {
        QList<int> set;
        for (const ColorantAmount &a : p.amounts)
            set.append(a.colorant);
        std::sort(set.begin(), set.end());
        return set;
    };
    QHash<QList<int>, double> bestOfSet;
    for (const FormulationProposal &p : std::as_const(proposals)) {
        const QList<int> set = setOf(p);
        const auto it = bestOfSet.constFind(set);
        if (it == bestOfSet.constEnd() || p.score < it.value())
            bestOfSet.insert(set, p.score);
    }
    QList<FormulationProposal> distinct;
    for (const FormulationProposal &p : proposals) {
        const QList<int> set = setOf(p);
        bool redundant = false;
        // Every smaller set in it (at most four colorants: fifteen of them).
        const int count = int(set.size());
        for (quint32 mask = 1; mask + 1 < (1u << count) && !redundant; ++mask) {
            QList<int> fewer;
            for (int i = 0; i < count; ++i)
                if (mask & (1u << i))
                    fewer.append(set.at(i));
            const auto it = bestOfSet.constFind(fewer);
            redundant = it != bestOfSet.constEnd() && it.value() - p.score < 0.1;
        }
        if (!redundant)
            distinct.append(p);
        if (distinct.size() >= search.proposals)
            break;
    }
    return distinct;
}

Search searchFor(const FormulationTarget &target, const Optics &base, double baseVolumeCc,
    const QList<FormulationColorant> &colorants, const SurfaceConstants &surface, double metamerismWeight)
{
    Search search;
    for (int band = 0; band < SpectrumBands; ++band) {
        search.fixedK[band] = baseVolumeCc * base.k[band];
        search.fixedS[band] = baseVolumeCc * base.s[band];
    }
    search.colorants = &colorants;
    search.surface = surface;
    search.target = target;
    search.targetLabs[0] = target.lab;
    if (target.hasSpectrum) {
        search.targetLabs[1] = labOf(target.spectrum, Illuminant::A);
        search.targetLabs[2] = labOf(target.spectrum, Illuminant::F11);
    }
    search.metamerismWeight = metamerismWeight;
    return search;
}

} // namespace

Colour::FormulationTarget Colour::FormulationTarget::fromLab(const Lab &lab)
{
    FormulationTarget t;
    t.lab = lab;
    return t;
}

Colour::FormulationTarget Colour::FormulationTarget::fromSpectrum(const Spectrum &spectrum)
{
    FormulationTarget t;
    t.lab = labOf(spectrum, Illuminant::D65);
    t.hasSpectrum = true;
    t.spectrum = spectrum;
    return t;
}

double Colour::FormulationProposal::totalCc() const
{
    double total = 0.0;
    for (const ColorantAmount &a : amounts)
        total += a.cc;
    return total;
}

Colour::Prediction Colour::predict(const Optics &base, double baseVolumeCc, const QList<const Optics *> &colorants,
    const QList<double> &amountsCc, const SurfaceConstants &surface)
{
    QList<MixComponent> mix { { baseVolumeCc, &base } };
    for (int i = 0; i < colorants.size(); ++i)
        mix.append({ amountsCc.value(i), colorants.at(i) });
    Prediction p;
    p.reflectance = reflectanceOfMix(mix, surface);
    p.lab = labOf(p.reflectance, Illuminant::D65);
    return p;
}

QList<Colour::FormulationProposal> Colour::formulate(const FormulationRequest &request)
{
    if (!(request.baseVolumeCc > 0.0))
        return {};
    Search search = searchFor(request.target, request.base, request.baseVolumeCc, request.colorants, request.surface,
        request.metamerismWeight);
    search.freeVolumeCc = request.freeVolumeCc;
    search.largest = request.largestCombination;
    search.proposals = request.proposals;
    search.start = request.start;
    return runSearch(search);
}

QList<Colour::FormulationProposal> Colour::shade(const ShadingRequest &request)
{
    if (!(request.baseVolumeCc > 0.0))
        return {};
    Search search = searchFor(request.target, request.base, request.baseVolumeCc, request.colorants, request.surface,
        request.metamerismWeight);
    QList<int> inCan;
    QList<double> amounts;
    for (const ColorantAmount &a : request.trial) {
        if (a.colorant < 0 || a.colorant >= request.colorants.size())
            continue;
        inCan.append(a.colorant);
        amounts.append(a.cc);
    }
    // The model's own view of the trial, against what was measured on it.
    const Prediction predicted = predictWith(search, inCan, amounts.constData());
    for (int band = 0; band < SpectrumBands; ++band) {
        for (int i = 0; i < inCan.size(); ++i) {
            const Optics &o = request.colorants.at(inCan.at(i)).optics;
            search.fixedK[band] += amounts.at(i) * o.k[band];
            search.fixedS[band] += amounts.at(i) * o.s[band];
        }
    }
    if (request.measuredHasSpectrum) {
        for (int band = 0; band < SpectrumBands; ++band)
            search.reflectanceOffset[band] = request.measuredSpectrum[band] - predicted.reflectance[band];
    } else {
        search.hasLabOffset = true;
        search.labOffset = { request.measuredLab.L - predicted.lab.L, request.measuredLab.a - predicted.lab.a,
            request.measuredLab.b - predicted.lab.b };
    }
    search.freeVolumeCc = request.freeVolumeCc;
    search.largest = request.largestAddition;
    search.proposals = request.proposals;
    return runSearch(search);
}
