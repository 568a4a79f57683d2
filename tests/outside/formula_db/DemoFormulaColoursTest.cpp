// The demo database's swatches are what its recipes give: each formula's stored colour is the
// mixing model's prediction of its own lines in its own base, from the optical data the same
// file carries, so the colour search finds a recipe that makes the colour asked for.

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Formulation.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Optical data for one base. Colorants are kept per base because the entries give their optics for
// a pair of base and colorant, not for the colorant alone.
struct BaseOptics
{
    Colour::Optics base;
    QHash<QString, Colour::Optics> colorants;
    Colour::SurfaceConstants surface;
};

// Generates one database of 3000 formulas for each test and indexes its optical data by code, so
// predictions use the same file that holds the stored colours.
class DemoFormulaColoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(m_dir.path() + QStringLiteral("/DB/DEMO/Main.db"), {3000, 11}, &error))
            << error.toStdString();
        connection.setDatabaseFolder(m_dir.path() + QStringLiteral("/DB/"));
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
        // Shares the connection's own database by name, so it is usable only after connect() has
        // succeeded.
        main = QSqlDatabase::database(connection.mainConnectionName());
        FormulaDbOptics::Data data;
        ASSERT_TRUE(FormulaDbOptics::read(main, &data, &error)) << error.toStdString();
        // Surfaces are stored by product but needed by base; each entry names both, which lets the
        // loop below join them.
        QHash<QString, Colour::SurfaceConstants> surfaces;
        for (const FormulaDbOptics::Surface &s : data.surfaces)
            surfaces.insert(s.product, s.constants);
        for (const FormulaDbOptics::Entry &e : data.entries) {
            // Creates the base on first sight, so its own entry and those of its colorants may
            // come in any order.
            BaseOptics &b = optics[e.base];
            b.surface = surfaces.value(e.product);
            // An entry without a colorant describes the base itself.
            if (e.colorant.isEmpty())
                b.base = e.optics;
            else
                b.colorants.insert(e.colorant, e.optics);
        }
        // Recipes refer to colorants by id and the optics by code, so this map links the two.
        for (const FormulaDb::Colorant &c : connection.colorants())
            colorantCodes.insert(c.id, c.code);
    }

    // The model's colour of a recipe, under D65 with the 10-degree observer.
    Colour::Lab predicted(const QString &base, const QList<QPair<QString, double>> &lines)
    {
        BaseOptics &b = optics[base];
        QList<const Colour::Optics *> colorants;
        QList<double> cc;
        for (const auto &[code, amount] : lines) {
            EXPECT_TRUE(b.colorants.contains(code)) << code.toStdString() << " in " << base.toStdString();
            // Points into the hash, which must gain no entry while the list is in use; each code
            // therefore has to be present already, as the check above expects.
            colorants.append(&b.colorants[code]);
            cc.append(amount);
        }
        // The base counts as 1000.0, so amounts are per thousand parts: 2.0 means 2 cc of colorant
        // to 1000 cc of base.
        return Colour::predict(b.base, 1000.0, colorants, cc, b.surface).lab;
    }

    // Declared first and so destroyed last, after the connection and database handle that use
    // files inside it.
    QTemporaryDir m_dir;
    FormulaDbConnection connection;
    QSqlDatabase main;
    QHash<QString, BaseOptics> optics; // by base code
    QHash<qint32, QString> colorantCodes;
};

TEST_F(DemoFormulaColoursTest, EachStoredColourIsTheModelsPredictionOfItsRecipe)
{
    QSqlQuery q(main);
    // Takes every thirteenth id as a sample: 13, 26 and so on up to 2990, which makes 230 of the
    // 3000. A formula without a stored colour drops out of the join, and the count at the end
    // would reveal it.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT f.code, b.code, f.lines, l.l, l.a, l.b FROM formulas f"
                                      " JOIN bases b ON b.id = f.base_id JOIN formula_lab l ON l.formula_id = f.id"
                                      " WHERE f.id % 13 = 0")));
    int checked = 0;
    double worst = 0.0;
    while (q.next()) {
        QList<QPair<QString, double>> lines;
        // Unpacks the stored text into pairs of colorant id and cc. An unknown id yields an empty
        // code, which predicted() reports.
        for (const auto &[id, cc] : FormulaDbStore::unpackLines(q.value(2).toString()))
            lines.append({colorantCodes.value(id), cc});
        const Colour::Lab stored {q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
        // The prediction is under D65 and the stored colour under D50, so it is converted first;
        // otherwise the difference would include the change of light.
        const double difference = Colour::deltaE00(Colour::labD65ToD50(predicted(q.value(1).toString(), lines)), stored);
        EXPECT_LT(difference, 0.5) << q.value(0).toString().toStdString() << " in " << q.value(1).toString().toStdString();
        worst = std::max(worst, difference);
        ++checked;
    }
    EXPECT_EQ(checked, 3000 / 13);
    // Puts the largest difference in the test report, so a drift towards the limit shows before
    // the test fails.
    RecordProperty("worst_de00", std::to_string(worst));
}

// The pigment data mix as paints do, in the pastel base of a matt product.
TEST_F(DemoFormulaColoursTest, MixesLookLikeTheirColorants)
{
    const QString pastel = QStringLiteral("IM-P");
    const Colour::Lab tint = predicted(pastel, {{QStringLiteral("PB"), 2.0}});
    // Negative b is the blue side of Lab, and a high L keeps the colour a light tint.
    EXPECT_LT(tint.b, -3.0);
    EXPECT_GT(tint.L, 70.0);
    // Thirty times the colorant in the same base has to darken the colour by more than 15 units of
    // L.
    const Colour::Lab deep = predicted(pastel, {{QStringLiteral("PB"), 60.0}});
    EXPECT_LT(deep.L, tint.L - 15.0);
    const Colour::Lab green = predicted(pastel, {{QStringLiteral("PB"), 10.0}, {QStringLiteral("BY"), 30.0}});
    // Negative a is the green side; the red check below uses the positive side.
    EXPECT_LT(green.a, -10.0);
    const Colour::Lab red = predicted(pastel, {{QStringLiteral("RR"), 30.0}});
    EXPECT_GT(red.a, 15.0);
    const Colour::Lab grey = predicted(pastel, {{QStringLiteral("KX"), 10.0}});
    // The distance from the neutral axis, so a cast in any direction counts: a = 2 and b = 2 give
    // about 2.83 and pass.
    EXPECT_LT(std::hypot(grey.a, grey.b), 3.0);
    EXPECT_LT(grey.L, 80.0);
}

// What the operator sees in the colour search: asked for a blue, the nearest formulas' recipes
// carry a blue (or a blue-violet) colorant; a grey, black; a green, a green or a blue.
TEST_F(DemoFormulaColoursTest, TheColourSearchFindsRecipesThatMakeTheColour)
{
    const struct
    {
        Colour::Lab target; // D50
        // One of these in a recipe is enough; the others are alternatives.
        QStringList colorants;
    } cases[] = {
        {{55.0, -5.0, -35.0}, {QStringLiteral("PB"), QStringLiteral("UB"), QStringLiteral("VT")}},
        {{60.0, 0.0, 0.0}, {QStringLiteral("KX")}},
        {{70.0, -30.0, 10.0}, {QStringLiteral("PG"), QStringLiteral("PB")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.L << "," << c.target.a << "," << c.target.b);
        const QList<FormulaDb::ColourHit> hits = connection.colourSearch(c.target, 5);
        ASSERT_EQ(hits.size(), 5);
        for (const FormulaDb::ColourHit &hit : hits) {
            QSqlQuery q(main);
            q.prepare(QStringLiteral("SELECT lines FROM formulas WHERE id = ?"));
            q.addBindValue(hit.formulaId);
            // The query moves to its row only if it ran, and the value read below needs that row.
            ASSERT_TRUE(q.exec() && q.next());
            bool holds = false;
            // The hit gives only the formula's id, so the recipe is read from the database and its
            // ids are translated to codes.
            for (const auto &[id, cc] : FormulaDbStore::unpackLines(q.value(0).toString()))
                holds = holds || c.colorants.contains(colorantCodes.value(id));
            EXPECT_TRUE(holds) << hit.code.toStdString() << ": " << q.value(0).toString().toStdString();
        }
    }
}

} // namespace
