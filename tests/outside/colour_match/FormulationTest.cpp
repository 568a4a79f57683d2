// Formulating a target from the station's colorants.

#include "outside/colour_match/Formulation.h"
#include "outside/colour_match/PigmentLibrary.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

using namespace Colour;

namespace
{

// Ten of the sixteen demo colorants keep the search small enough for a debug build (385
// combinations instead of 2,516); the bench measures the full range.
FormulationRequest demoRequest()
{
    FormulationRequest r;
    r.base = demoBaseOptics(1.0);
    r.baseVolumeCc = 900.0;
    r.freeVolumeCc = 100.0;
    for (const Pigment &p : demoColorantPigments().mid(0, 10))
        r.colorants.append({ p.kind, p.optics, 1.0 / 60.0 }); // the station's smallest dose
    return r;
}

Prediction recipeColour(const FormulationRequest &r, const QList<ColorantAmount> &recipe)
{
    QList<const Optics *> optics;
    QList<double> amounts;
    for (const ColorantAmount &a : recipe) {
        optics.append(&r.colorants.at(a.colorant).optics);
        amounts.append(a.cc);
    }
    return predict(r.base, r.baseVolumeCc, optics, amounts, r.surface);
}

TEST(Formulation, TargetsMadeFromRecipesAreMatched)
{
    QRandomGenerator random(2027);
    FormulationRequest request = demoRequest();
    for (int round = 0; round < 10; ++round) {
        // One to three colorants in amounts a shop pours: from a few drops to a deep tint.
        QList<ColorantAmount> recipe;
        QList<int> chosen;
        const int size = 1 + int(random.bounded(3));
        while (chosen.size() < size) {
            const int c = int(random.bounded(int(request.colorants.size())));
            if (!chosen.contains(c))
                chosen.append(c);
        }
        for (int c : chosen)
            recipe.append({ c, 0.3 + random.bounded(25.0) });
        const Prediction target = recipeColour(request, recipe);
        request.target = FormulationTarget::fromLab(target.lab);

        const QList<FormulationProposal> proposals = formulate(request);
        ASSERT_FALSE(proposals.isEmpty());
        SCOPED_TRACE(testing::Message() << "round " << round << " target L " << target.lab.L << " a " << target.lab.a
                                        << " b " << target.lab.b);
        EXPECT_LT(proposals.first().deltaE, 0.3);
        EXPECT_LE(proposals.size(), 3);
        for (const FormulationProposal &p : proposals) {
            EXPECT_LE(p.totalCc(), request.freeVolumeCc + 1e-9);
            for (const ColorantAmount &a : p.amounts)
                EXPECT_GE(a.cc, 1.0 / 60.0 - 1e-12); // nothing below the machine's smallest dose
            // What is proposed is what the model predicts for it.
            EXPECT_NEAR(recipeColour(request, p.amounts).lab.L, p.prediction.lab.L, 1e-9);
            // Each colorant earns its tank: without any one of them the recipe is visibly worse,
            // so no proposal is another one with a trace more.
            for (int drop = 0; p.amounts.size() > 1 && drop < p.amounts.size(); ++drop) {
                FormulationRequest fewer = request;
                fewer.colorants.clear();
                for (int i = 0; i < p.amounts.size(); ++i)
                    if (i != drop)
                        fewer.colorants.append(request.colorants.at(p.amounts.at(i).colorant));
                fewer.largestCombination = int(fewer.colorants.size());
                fewer.proposals = 1;
                const QList<FormulationProposal> without = formulate(fewer);
                if (!without.isEmpty())
                    EXPECT_GT(without.first().score - p.score, 0.05) << "a trace of colorant " << drop;
            }
        }
    }
}

TEST(Formulation, AMetamericTargetRanksTheSpectrallyCloserRecipeFirst)
{
    FormulationRequest request = demoRequest();
    // A grey made of blue, yellow and red reads like a grey made of black in daylight, but its
    // curve has bumps that another light shows.
    const QList<ColorantAmount> chromaticGrey { { 0, 1.2 }, { 2, 3.0 }, { 5, 1.5 } };
    const Prediction target = recipeColour(request, chromaticGrey);
    request.target = FormulationTarget::fromSpectrum(target.reflectance);
    request.metamerismWeight = 1.0;

    const QList<FormulationProposal> proposals = formulate(request);
    ASSERT_FALSE(proposals.isEmpty());
    const FormulationProposal &best = proposals.first();
    EXPECT_LT(best.difference.daylight, 0.5);
    EXPECT_LT(best.difference.tungsten, 0.5);
    EXPECT_LT(best.difference.shopLight, 0.5);

    // The daylight-only match settles for a grey that parts from the target under the other
    // lights (here by almost 3 units in all).
    request.metamerismWeight = 0.0;
    request.target = FormulationTarget::fromLab(target.lab);
    const QList<FormulationProposal> daylightOnly = formulate(request);
    ASSERT_FALSE(daylightOnly.isEmpty());
    const MatchDifference plain = differenceOf(target.reflectance, daylightOnly.first().prediction.reflectance);
    EXPECT_LT(best.difference.tungsten + best.difference.shopLight, plain.tungsten + plain.shopLight)
        << "weighted " << best.difference.tungsten << " " << best.difference.shopLight << " daylight only "
        << plain.tungsten << " " << plain.shopLight << " " << daylightOnly.first().amounts.size();
}

TEST(Formulation, NothingIsProposedThatTheCanCannotTake)
{
    FormulationRequest request = demoRequest();
    request.target = FormulationTarget::fromLab({ 30.0, 10.0, -40.0 }); // a deep blue
    request.freeVolumeCc = 2.0;
    for (const FormulationProposal &p : formulate(request))
        EXPECT_LE(p.totalCc(), 2.0 + 1e-9);

    request.freeVolumeCc = 0.01; // less than the smallest dose
    EXPECT_TRUE(formulate(request).isEmpty());
    request.freeVolumeCc = 100.0;
    request.colorants.clear();
    EXPECT_TRUE(formulate(request).isEmpty());
}

} // namespace

namespace
{

// A shop's can as it really comes out: the machine poured one colorant 15 % over, and the
// spectrophotometer reads with a little noise.
Spectrum measure(const FormulationRequest &r, const QList<ColorantAmount> &poured, QRandomGenerator &random)
{
    Spectrum s = recipeColour(r, poured).reflectance;
    for (double &v : s)
        v = std::clamp(v + (random.generateDouble() - 0.5) * 0.002, 0.0, 1.0);
    return s;
}

TEST(Shading, ATrialPouredOverIsBroughtOntoTheTargetByAdditionsOnly)
{
    QRandomGenerator random(77);
    const FormulationRequest base = demoRequest();
    const QList<ColorantAmount> recipe { { 0, 2.0 }, { 3, 6.0 }, { 8, 0.4 } }; // a muted blue-green
    const Prediction target = recipeColour(base, recipe);

    for (int overpoured = 0; overpoured < int(recipe.size()); ++overpoured) {
        SCOPED_TRACE(testing::Message() << "colorant " << recipe.at(overpoured).colorant << " 15 % over");
        QList<ColorantAmount> asked = recipe;
        QList<ColorantAmount> poured = recipe;
        poured[overpoured].cc *= 1.15;
        double free = base.freeVolumeCc - 8.4;
        double reached = 100.0;
        for (int round = 0; round < 2 && reached >= 0.5; ++round) {
            ShadingRequest shading;
            shading.target = FormulationTarget::fromSpectrum(target.reflectance);
            shading.base = base.base;
            shading.baseVolumeCc = base.baseVolumeCc;
            shading.colorants = base.colorants;
            shading.trial = asked;
            shading.measuredHasSpectrum = true;
            shading.measuredSpectrum = measure(base, poured, random);
            shading.freeVolumeCc = free;
            const QList<FormulationProposal> proposals = shade(shading);
            ASSERT_FALSE(proposals.isEmpty());
            for (const ColorantAmount &a : proposals.first().amounts) {
                EXPECT_GE(a.cc, 1.0 / 60.0 - 1e-12);
                asked.append(a);
                poured.append(a); // additions are poured as asked
                free -= a.cc;
            }
            EXPECT_GE(free, -1e-9);
            reached = deltaE00(target.lab, recipeColour(base, poured).lab);
        }
        EXPECT_LT(reached, 0.5);
    }
}

TEST(Shading, ATrialOnTheTargetNeedsNothingMuch)
{
    const FormulationRequest base = demoRequest();
    const QList<ColorantAmount> recipe { { 2, 4.0 }, { 4, 1.0 } };
    const Prediction target = recipeColour(base, recipe);
    ShadingRequest shading;
    shading.target = FormulationTarget::fromLab(target.lab);
    shading.base = base.base;
    shading.baseVolumeCc = base.baseVolumeCc;
    shading.colorants = base.colorants;
    shading.trial = recipe;
    shading.measuredLab = target.lab;
    shading.freeVolumeCc = 50.0;
    const QList<FormulationProposal> proposals = shade(shading);
    ASSERT_FALSE(proposals.isEmpty());
    // The smallest dose of one colorant is all there is to add, and it keeps the can on target.
    EXPECT_EQ(proposals.first().amounts.size(), 1);
    EXPECT_LT(proposals.first().deltaE, 0.3);
}

} // namespace
