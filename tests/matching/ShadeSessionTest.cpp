// Shading a trial from the demo database's optical data: what is proposed, when nothing is,
// and the rounds until the can is on the target.

#include "matching/ShadeSession.h"

#include "outside/colour_match/SpectralColour.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

namespace
{

using namespace Shading;

// Handed to open() as its last argument, these codes limit what a proposal may draw on. Recipes
// shaded with this range use its own codes, so the colorant that was poured over can be added
// again too.
const QStringList Range { QStringLiteral("KX"), QStringLiteral("YE"), QStringLiteral("RE"), QStringLiteral("PB"),
    QStringLiteral("PG"), QStringLiteral("VT") };

// Every test gets a fixture of its own, and with it a freshly generated database in a temporary
// folder. Nothing a test does to the database or its settings reaches the next one.
class ShadeSessionTest : public testing::Test
{
protected:
    // The steps depend on each other: the database file must exist and the settings must be
    // attached before connect(). A failed ASSERT here makes gtest skip the test body, so no test
    // runs on a half-built station.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(dir.path() + QStringLiteral("/DB/DEMO/Main.db"), { 300, 5 }, &error))
            << qPrintable(error);
        settings.setCustomFolder(dir.path() + QStringLiteral("/MAIN/Custom"));
        db.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        db.attachSettings(&settings);
        ASSERT_TRUE(db.connect(true)) << qPrintable(db.lastError());
        for (const FormulaDb::Base &b : db.bases()) {
            if (b.code == QLatin1String("IM-P"))
                pastel = b;
        }
        // The id is still 0 when the loop met no base with the code IM-P.
        ASSERT_NE(pastel.id, 0);
    }

    // Free volume is the capacity less the base and the lines. With 940 cc of base in a 1000 cc
    // can, lines of 2.0, 6.0 and 0.4 cc leave 51.6 cc for additions.
    Trial trial(const QList<ColourMatch::Line> &lines, double capacity = 1000.0)
    {
        return { pastel.id, pastel.code, 940.0, capacity, lines };
    }

    // The model's colour of a can, through a session of its own.
    Colour::Prediction colourOf(const QList<ColourMatch::Line> &lines)
    {
        // Only the trial's predicted colour is read from this session. The neutral grey target is
        // there because open() asks for one.
        ShadeSession s;
        QString error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // does not compile in a function that returns one.
        EXPECT_TRUE(s.open(db, trial(lines), Colour::FormulationTarget::fromLab({ 50, 0, 0 }), &error, Range))
            << qPrintable(error);
        return s.predictedTrial();
    }

    // Members are destroyed in reverse order, so keep this one first and the settings ahead of the
    // connection. The connection then goes before the settings it points to, and the folder is
    // removed last.
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection db;
    FormulaDb::Base pastel;
};

// A trace of a colorant (the machine's smallest doses) stays in a proposal only where leaving it
// out would take the can further from the target.
void expectNoIdleTrace(const ShadeSession &session, const ColourMatch::Proposal &p)
{
    QList<ColourMatch::Line> without;
    for (const ColourMatch::Line &l : p.lines) {
        // The small tolerance counts a dose of exactly TraceDoseCc as a trace in spite of
        // rounding.
        if (l.cc > TraceDoseCc + 1e-12)
            without.append(l);
    }
    // With traces only, or with none, there is no shorter recipe to compare with.
    if (without.isEmpty() || without.size() == p.lines.size())
        return;
    // Both colours must come from the same measured state, so this has to run before addToCan()
    // moves the session on.
    EXPECT_GT(Colour::deltaE00(session.target().lab, session.predictedWith(without).lab), p.deltaE + NegligibleDeltaE)
        << "a trace that does nothing in a proposal of " << p.lines.size() << " lines";
}

// 4.7 cc in all. Tests change single lines by index: 0 is PB, 2 is KX.
const QList<ColourMatch::Line> Recipe { { QStringLiteral("PB"), 3.0 }, { QStringLiteral("YE"), 1.5 },
    { QStringLiteral("KX"), 0.2 } };

TEST_F(ShadeSessionTest, AnOverpouredTrialComesOntoTheTargetWithinTwoRoundsOfAdditionsOnly)
{
    const QList<ColourMatch::Line> recipe { { QStringLiteral("PB"), 2.0 }, { QStringLiteral("YE"), 6.0 },
        { QStringLiteral("KX"), 0.4 } }; // a muted green
    const Colour::Prediction target = colourOf(recipe);
    QRandomGenerator noise(37);
    for (int over = 0; over < int(recipe.size()); ++over) {
        SCOPED_TRACE(recipe.at(over).code.toStdString() + " 15 % over");
        QList<ColourMatch::Line> poured = recipe;
        // One colorant per pass: PB goes from 2.0 to 2.3 cc, YE from 6.0 to 6.9, KX from 0.4 to
        // 0.46.
        poured[over].cc *= 1.15;
        ShadeSession session;
        QString error;
        ASSERT_TRUE(session.open(db, trial(poured), Colour::FormulationTarget::fromSpectrum(target.reflectance),
            &error, Range))
            << qPrintable(error);
        // Starts at the miss of the untouched can, so a trial called on target at the first
        // reading is still held to the limit at the end.
        double reached = Colour::deltaE00(target.lab, colourOf(poured).lab);
        // Rounds count from 1 and addToCan() moves on to the next, so at most two additions are
        // made before the loop ends.
        while (session.round() <= 2) {
            Colour::Spectrum measured = colourOf(poured).reflectance;
            // Shifts each band by at most 0.001 either way. The fixed seed gives the same noise on
            // every run.
            for (double &r : measured)
                r += (noise.generateDouble() - 0.5) * 0.002; // the instrument's repeatability
            const Verdict v = session.measure(Measurement::fromSpectrum(measured));
            if (v == Verdict::OnTarget)
                break;
            ASSERT_EQ(v, Verdict::Proposed);
            // Each proposal's colour is the model's, corrected by the measurement, and no two
            // propose the same colorants.
            QList<QSet<QString>> sets;
            for (const ColourMatch::Proposal &p : session.proposals()) {
                EXPECT_NEAR(Colour::deltaE00(target.lab, session.predictedWith(p.lines).lab), p.deltaE, 1e-6);
                QSet<QString> codes;
                for (const ColourMatch::Line &l : p.lines)
                    codes.insert(l.code);
                // Compared as sets of codes, so the same colorants in another order or other
                // amounts count as a repeat.
                EXPECT_FALSE(sets.contains(codes));
                sets.append(codes);
                expectNoIdleTrace(session, p);
            }
            // A copy, so that the lines stay valid whatever addToCan() does to the session's
            // proposals.
            const ColourMatch::Proposal best = session.proposals().first();
            double added = 0.0;
            for (const ColourMatch::Line &l : best.lines) {
                EXPECT_GE(l.cc, SmallestDoseCc - 1e-12);
                added += l.cc;
                // Additions are appended, not merged, so a colorant can stand in the list twice:
                // once as poured, once as added.
                poured.append(l);
            }
            const double before = session.freeVolumeCc();
            EXPECT_LE(added, before + 1e-9);
            session.addToCan(best.lines);
            EXPECT_NEAR(session.freeVolumeCc(), before - added, 1e-9);
            // Judged by the model's colour of the whole can, without the instrument noise.
            reached = Colour::deltaE00(target.lab, colourOf(poured).lab);
        }
        EXPECT_LT(reached, 0.5);
    }
}

// A deep green in the exterior pastel base with its green 15 % over, shaded from every colorant:
// the search's best combinations of three carry a trace of a third colorant that does nothing.
TEST_F(ShadeSessionTest, ATraceOfAColorantIsProposedOnlyWhereItDoesSomething)
{
    FormulaDb::Base exterior;
    for (const FormulaDb::Base &b : db.bases()) {
        if (b.code == QLatin1String("EA-P"))
            exterior = b;
    }
    ASSERT_NE(exterior.id, 0);
    const QList<ColourMatch::Line> recipe { { QStringLiteral("PG"), 19.422 }, { QStringLiteral("KX"), 8.235 } };
    Trial asked { exterior.id, exterior.code, 940.0, 1000.0, recipe };
    ShadeSession model;
    QString error;
    // No range is given here, which opens the search to every colorant.
    ASSERT_TRUE(model.open(db, asked, Colour::FormulationTarget::fromLab({ 50, 0, 0 }), &error)) << qPrintable(error);
    const Colour::Prediction target = model.predictedTrial();
    Trial poured = asked;
    // 19.422 cc becomes about 22.34 cc. Only this copy changes; the recipe asked for stays as it
    // was.
    poured.lines[0].cc *= 1.15;
    ASSERT_TRUE(model.open(db, poured, Colour::FormulationTarget::fromLab({ 50, 0, 0 }), &error));
    const Colour::Spectrum measured = model.predictedTrial().reflectance;

    ShadeSession session;
    // Opened with the recipe as asked, not as poured. The session learns of the extra green only
    // through the measurement, as with a machine that overdoses unnoticed.
    ASSERT_TRUE(session.open(db, asked, Colour::FormulationTarget::fromSpectrum(target.reflectance), &error));
    ASSERT_EQ(session.measure(Measurement::fromSpectrum(measured)), Verdict::Proposed);
    for (const ColourMatch::Proposal &p : session.proposals())
        expectNoIdleTrace(session, p);
}

TEST_F(ShadeSessionTest, NothingIsProposedOnTargetOrWithoutRoom)
{
    const Colour::Prediction target = colourOf(Recipe);
    {
        ShadeSession session;
        QString error;
        ASSERT_TRUE(session.open(db, trial(Recipe), Colour::FormulationTarget::fromLab(target.lab), &error, Range));
        // The reading equals the target, so the difference is zero although the can still has
        // plenty of room.
        EXPECT_EQ(session.measure(Measurement::fromLab(target.lab)), Verdict::OnTarget);
        EXPECT_TRUE(session.proposals().isEmpty());
    }
    {
        // The can is full to the brim: base and colorants fill it.
        QList<ColourMatch::Line> over = Recipe;
        // Half as much PB again takes the can off the target; otherwise the verdict could be
        // OnTarget and say nothing about room.
        over[0].cc *= 1.5;
        ShadeSession session;
        QString error;
        // 940 + 4.5 + 1.5 + 0.2 gives a capacity of 946.2 cc, just what is in the can.
        ASSERT_TRUE(session.open(db, trial(over, 940.0 + 3.0 * 1.5 + 1.5 + 0.2),
            Colour::FormulationTarget::fromLab(target.lab), &error, Range));
        EXPECT_DOUBLE_EQ(session.freeVolumeCc(), 0.0);
        EXPECT_EQ(session.measure(Measurement::fromLab(colourOf(over).lab)), Verdict::NoRoom);
        EXPECT_TRUE(session.proposals().isEmpty());
    }
}

TEST_F(ShadeSessionTest, AdditionsStayWithinALittleFreeVolume)
{
    const Colour::Prediction target = colourOf(Recipe);
    QList<ColourMatch::Line> over = Recipe;
    // KX goes from 0.2 to 0.32 cc, so the capacity below comes to 945.22 cc with 0.4 cc left free.
    over[2].cc *= 1.6;
    const double free = 0.4;
    ShadeSession session;
    QString error;
    ASSERT_TRUE(session.open(db, trial(over, 940.0 + 3.0 + 1.5 + 0.2 * 1.6 + free),
        Colour::FormulationTarget::fromLab(target.lab), &error, Range));
    EXPECT_NEAR(session.freeVolumeCc(), free, 1e-9);
    const Verdict v = session.measure(Measurement::fromLab(colourOf(over).lab));
    // So little room may not be enough for an improvement, so both verdicts are right. Whatever is
    // proposed must fit and must beat the measured difference.
    ASSERT_TRUE(v == Verdict::Proposed || v == Verdict::NothingBetter);
    for (const ColourMatch::Proposal &p : session.proposals()) {
        double total = 0.0;
        for (const ColourMatch::Line &l : p.lines)
            total += l.cc;
        EXPECT_LE(total, free + 1e-9);
        EXPECT_LT(p.deltaE, session.measuredDeltaE());
    }
}

TEST_F(ShadeSessionTest, ATrialTheModelCannotSeeIsRefusedWithItsReason)
{
    ShadeSession session;
    QString error;
    const Colour::FormulationTarget target = Colour::FormulationTarget::fromLab({ 60, 5, 5 });
    // One unknown colorant code is enough to refuse the trial, and the reason has to name it.
    EXPECT_FALSE(session.open(db, trial({ { QStringLiteral("NOPE"), 1.0 } }), target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NOPE"))) << qPrintable(error);
    // No lines at all, so only the unknown base can be the cause. The same session is used again
    // after its first refusal.
    EXPECT_FALSE(session.open(db, { 999999, QStringLiteral("ZZ"), 940.0, 1000.0, {} }, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ZZ"))) << qPrintable(error);
}

} // namespace
