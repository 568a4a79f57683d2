// Matching a sample against the demo database: nearest formulas, the nearest corrected, and new
// formulations in the chosen base.

#include "matching/ColourMatch.h"

#include "DemoMatchDatabase.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace
{

class ColourMatchTest : public DemoMatchDatabase
{
protected:
    void SetUp() override
    {
        DemoMatchDatabase::SetUp();
        pastel = baseCoded(QStringLiteral("IM-P"));
        ASSERT_NE(pastel.id, 0);
    }

    // A sample that the model can make from the pastel base: blue, a little yellow, a trace of black.
    Colour::FormulationTarget sample()
    {
        FormulaDbOptics::Data data;
        QString error;
        QSqlDatabase main = QSqlDatabase::database(db.mainConnectionName());
        EXPECT_TRUE(FormulaDbOptics::read(main, &data, &error)) << qPrintable(error);
        Colour::Optics base;
        QHash<QString, Colour::Optics> colorants;
        Colour::SurfaceConstants surface;
        for (const FormulaDbOptics::Entry &e : data.entries) {
            if (e.base != QLatin1String("IM-P"))
                continue;
            if (e.colorant.isEmpty())
                base = e.optics;
            else
                colorants.insert(e.colorant, e.optics);
        }
        for (const FormulaDbOptics::Surface &s : data.surfaces) {
            if (s.product == QLatin1String("IM"))
                surface = s.constants;
        }
        const Colour::Prediction p = Colour::predict(base, 940.0,
            { &colorants[QStringLiteral("PB")], &colorants[QStringLiteral("YE")], &colorants[QStringLiteral("KX")] },
            { 3.0, 1.5, 0.2 }, surface);
        return Colour::FormulationTarget::fromSpectrum(p.reflectance);
    }

    ColourMatch::Request request()
    {
        ColourMatch::Request r;
        r.baseId = pastel.id;
        r.baseVolumeCc = 940.0;
        r.canCapacityCc = 1000.0;
        r.target = sample();
        // A range of eight keeps the search quick in a debug build.
        r.allowedColorants = { QStringLiteral("KX"), QStringLiteral("YE"), QStringLiteral("RE"), QStringLiteral("BY"),
            QStringLiteral("PB"), QStringLiteral("PG"), QStringLiteral("UB"), QStringLiteral("VT") };
        return r;
    }

    FormulaDb::Base pastel;
};

TEST_F(ColourMatchTest, ASampleGetsTheNearestFormulasTheNearestCorrectedAndNewFormulations)
{
    const ColourMatch::Result result = ColourMatch::match(db, request());
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);

    ASSERT_FALSE(result.nearest.isEmpty());
    EXPECT_LE(result.nearest.size(), 3);
    for (const ColourMatch::Nearest &n : result.nearest) {
        EXPECT_TRUE(n.predicted) << qPrintable(n.hit.code);
        EXPECT_FALSE(n.asPoured.lines.isEmpty());
    }
    for (int i = 1; i < result.nearest.size(); ++i)
        EXPECT_LE(result.nearest.at(i - 1).asPoured.deltaE, result.nearest.at(i).asPoured.deltaE);

    // Correcting the nearest keeps its colorants and does not move it further away.
    ASSERT_TRUE(result.corrected.has_value());
    const ColourMatch::Nearest &first = result.nearest.first();
    EXPECT_LE(result.corrected->deltaE, first.asPoured.deltaE + 1e-9);
    for (const ColourMatch::Line &line : result.corrected->lines) {
        bool inNearest = false;
        for (const ColourMatch::Line &own : first.asPoured.lines)
            inNearest = inNearest || own.code == line.code;
        EXPECT_TRUE(inNearest) << qPrintable(line.code);
    }

    // The sample is in the base's gamut by construction: formulated to almost nothing.
    ASSERT_FALSE(result.formulated.isEmpty());
    EXPECT_LT(result.formulated.first().deltaE, 0.3);
    double total = 0.0;
    for (const ColourMatch::Line &line : result.formulated.first().lines)
        total += line.cc;
    EXPECT_LE(total, 60.0 + 1e-9);
}

TEST_F(ColourMatchTest, ABaseWithoutOpticalDataOrRoomIsToldPlainly)
{
    ColourMatch::Request r = request();
    r.canCapacityCc = r.baseVolumeCc;
    EXPECT_TRUE(ColourMatch::match(db, r).error.contains(QLatin1String("no room")));

    QSqlQuery(QSqlDatabase::database(db.mainConnectionName()))
        .exec(QStringLiteral("DELETE FROM optics WHERE base_id = %1").arg(pastel.id));
    const ColourMatch::Result result = ColourMatch::match(db, request());
    EXPECT_TRUE(result.error.contains(QLatin1String("IM-P has no optical data"))) << qPrintable(result.error);
}

} // namespace

// A deep sample is out of the pastel base's reach: asked to, the match formulates in the
// product's other bases too and proposes the base that reaches it, first.
TEST_F(ColourMatchTest, ADeepSampleIsFormulatedInTheBaseThatReachesIt)
{
    ColourMatch::Request r = request();
    r.target = Colour::FormulationTarget::fromLab({ 45.0, 20.0, 30.0 });
    const ColourMatch::Result pastelOnly = ColourMatch::match(db, r);
    ASSERT_TRUE(pastelOnly.ok()) << qPrintable(pastelOnly.error);
    ASSERT_FALSE(pastelOnly.formulated.isEmpty());
    for (const ColourMatch::Proposal &p : pastelOnly.formulated)
        EXPECT_EQ(p.base, QStringLiteral("IM-P"));

    r.everyBase = true;
    const ColourMatch::Result everyBase = ColourMatch::match(db, r);
    ASSERT_TRUE(everyBase.ok()) << qPrintable(everyBase.error);
    ASSERT_EQ(everyBase.formulated.size(), 3);
    EXPECT_NE(everyBase.formulated.first().base, QStringLiteral("IM-P"));
    EXPECT_LT(everyBase.formulated.first().deltaE, 1.0);
    EXPECT_GT(pastelOnly.formulated.first().deltaE, 5.0);
    for (int i = 1; i < everyBase.formulated.size(); ++i)
        EXPECT_LE(everyBase.formulated.at(i - 1).deltaE, everyBase.formulated.at(i).deltaE + 0.6);

    // A sample the pastel base makes stays in it: another base matching it as well is no better.
    r.target = Colour::FormulationTarget::fromLab({ 62.0, -8.0, -20.0 });
    const ColourMatch::Result light = ColourMatch::match(db, r);
    ASSERT_TRUE(light.ok()) << qPrintable(light.error);
    ASSERT_FALSE(light.formulated.isEmpty());
    EXPECT_EQ(light.formulated.first().base, QStringLiteral("IM-P"));
}
