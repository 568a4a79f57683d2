#include "outside/colour_match/Formulation.h"

#include <nlopt.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace Colour;

// Amounts are fitted as logarithms: a colour moves with the ratio of colorant to base, so equal
// steps in log(cc) are equal steps in colour, from a drop to a full can.
struct Fit
{
    const FormulationRequest *request = nullptr;
    QList<int> colorants;
    Lab targetLabs[3];
    int evaluations = 0;

    Prediction predictAt(const double *logCc) const
    {
        const FormulationRequest &r = *request;
        Prediction p;
        double amounts[8];
        for (int i = 0; i < colorants.size(); ++i)
            amounts[i] = std::exp(logCc[i]);
        for (int band = 0; band < SpectrumBands; ++band) {
            double k = r.baseVolumeCc * r.base.k[band];
            double s = r.baseVolumeCc * r.base.s[band];
            for (int i = 0; i < colorants.size(); ++i) {
                const Optics &o = r.colorants.at(colorants.at(i)).optics;
                k += amounts[i] * o.k[band];
                s += amounts[i] * o.s[band];
            }
            p.reflectance[band] = saunderson(s > 0.0 ? rInfinity(k / s) : (k > 0.0 ? 0.0 : 1.0), r.surface);
        }
        p.lab = labOf(p.reflectance, Illuminant::D65);
        return p;
    }

    double scoreOf(const Prediction &p, MatchDifference *difference) const
    {
        const FormulationRequest &r = *request;
        MatchDifference d;
        d.daylight = deltaE00(targetLabs[0], p.lab);
        double score = d.daylight;
        if (r.target.hasSpectrum) {
            d.tungsten = deltaE00(targetLabs[1], labOf(p.reflectance, Illuminant::A));
            d.shopLight = deltaE00(targetLabs[2], labOf(p.reflectance, Illuminant::F11));
            score += r.metamerismWeight * (d.tungsten + d.shopLight);
        }
        if (difference)
            *difference = d;
        return score;
    }

    double objective(const double *logCc)
    {
        ++evaluations;
        double total = 0.0;
        for (int i = 0; i < colorants.size(); ++i)
            total += std::exp(logCc[i]);
        const double excess = total - request->freeVolumeCc;
        // Over the free volume the can would overflow: steer back, steeply.
        const double penalty = excess > 0.0 ? 100.0 * excess / request->freeVolumeCc : 0.0;
        return scoreOf(predictAt(logCc), nullptr) + penalty;
    }
};

double nloptObjective(unsigned, const double *x, double *, void *data)
{
    return static_cast<Fit *>(data)->objective(x);
}

struct NloptCloser
{
    void operator()(nlopt_opt opt) const { nlopt_destroy(opt); }
};

struct Fitted
{
    QList<double> logCc;
    double score = std::numeric_limits<double>::infinity();
};

// The amount of one added colorant that suits the others best, on a coarse ladder: a start for
// the fit that is already near, since the fit only refines.
double bestLadderStep(Fit &fit, QList<double> &logCc, int index, double low, double high)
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

Fitted fitCombination(const FormulationRequest &request, const Lab targetLabs[3], const QList<int> &colorants,
                      const QList<double> &start)
{
    Fit fit;
    fit.request = &request;
    fit.colorants = colorants;
    std::copy(targetLabs, targetLabs + 3, fit.targetLabs);
    const int n = int(colorants.size());
    QList<double> lower(n), upper(n), logCc = start;
    for (int i = 0; i < n; ++i) {
        const double smallest = std::max(request.colorants.at(colorants.at(i)).smallestDoseCc, 1e-4);
        lower[i] = std::log(smallest);
        upper[i] = std::log(std::max(request.freeVolumeCc, smallest));
    }
    // The colorant new to this combination is the last one: place it on a ladder first.
    logCc[n - 1] = bestLadderStep(fit, logCc, n - 1, lower[n - 1], upper[n - 1]);
    for (int i = 0; i < n; ++i)
        logCc[i] = std::clamp(logCc[i], lower[i], upper[i]);

    std::unique_ptr<std::remove_pointer_t<nlopt_opt>, NloptCloser> opt(nlopt_create(NLOPT_LN_BOBYQA, unsigned(n)));
    nlopt_set_lower_bounds(opt.get(), lower.constData());
    nlopt_set_upper_bounds(opt.get(), upper.constData());
    nlopt_set_min_objective(opt.get(), nloptObjective, &fit);
    nlopt_set_ftol_abs(opt.get(), 1e-3);
    nlopt_set_xtol_abs1(opt.get(), 1e-4);
    nlopt_set_maxeval(opt.get(), 60 + 60 * n);
    QList<double> step(n, 0.3);
    nlopt_set_initial_step(opt.get(), step.constData());
    double value = fit.objective(logCc.constData());
    QList<double> x = logCc;
    double optimum = value;
    if (nlopt_optimize(opt.get(), x.data(), &optimum) > 0 && optimum < value)
        logCc = x;
    Fitted result;
    result.logCc = logCc;
    double total = 0.0;
    for (double l : logCc)
        total += std::exp(l);
    if (total <= request.freeVolumeCc * (1.0 + 1e-9))
        result.score = fit.scoreOf(fit.predictAt(logCc.constData()), nullptr);
    return result;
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
    QList<MixComponent> mix {{baseVolumeCc, &base}};
    for (int i = 0; i < colorants.size(); ++i)
        mix.append({amountsCc.value(i), colorants.at(i)});
    Prediction p;
    p.reflectance = reflectanceOfMix(mix, surface);
    p.lab = labOf(p.reflectance, Illuminant::D65);
    return p;
}

QList<Colour::FormulationProposal> Colour::formulate(const FormulationRequest &request)
{
    QList<FormulationProposal> proposals;
    const int count = int(request.colorants.size());
    if (count == 0 || !(request.baseVolumeCc > 0.0) || !(request.freeVolumeCc > 0.0))
        return proposals;
    Lab targetLabs[3] = {request.target.lab, {}, {}};
    if (request.target.hasSpectrum) {
        targetLabs[1] = labOf(request.target.spectrum, Illuminant::A);
        targetLabs[2] = labOf(request.target.spectrum, Illuminant::F11);
    }
    const int largest = std::clamp(request.largestCombination, 1, std::min(4, count));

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
        level.append(QList<int> {c});
    for (int size = 1; size <= largest; ++size) {
        QList<QList<int>> next;
        for (const QList<int> &combination : level) {
            QList<double> start;
            if (size > 1)
                start = fitted.value(keyOf(combination.mid(0, size - 1))).logCc;
            start.append(0.0);
            if (start.size() != size)
                continue; // its smaller combination could not be poured
            if (request.colorants.at(combination.last()).smallestDoseCc > request.freeVolumeCc)
                continue;
            const Fitted f = fitCombination(request, targetLabs, combination, start);
            fitted.insert(keyOf(combination), f);
            if (size < largest) {
                for (int c = combination.last() + 1; c < count; ++c)
                    next.append(combination + QList<int> {c});
            }
            if (!std::isfinite(f.score))
                continue;
            FormulationProposal p;
            QList<const Optics *> optics;
            QList<double> amounts;
            for (int i = 0; i < size; ++i) {
                const double cc = std::exp(f.logCc.at(i));
                p.amounts.append({combination.at(i), cc});
                optics.append(&request.colorants.at(combination.at(i)).optics);
                amounts.append(cc);
            }
            p.prediction = predict(request.base, request.baseVolumeCc, optics, amounts, request.surface);
            p.deltaE = deltaE00(targetLabs[0], p.prediction.lab);
            if (request.target.hasSpectrum)
                p.difference = differenceOf(request.target.spectrum, p.prediction.reflectance);
            else
                p.difference.daylight = p.deltaE;
            p.score = f.score;
            proposals.append(p);
        }
        level = next;
    }
    // Best first; a colorant more must earn its place by a little, since fewer are simpler to pour
    // and cheaper to get wrong.
    auto rank = [](const FormulationProposal &p) { return p.score + 0.02 * double(p.amounts.size() - 1); };
    std::sort(proposals.begin(), proposals.end(),
              [&rank](const FormulationProposal &a, const FormulationProposal &b) { return rank(a) < rank(b); });
    if (proposals.size() > request.proposals)
        proposals.resize(std::max(0, request.proposals));
    return proposals;
}
