// The nearest formulas to a measured spectrum: a formula that matches it in daylight only (a
// metameric pair) leads while metamerism does not count, and gives way to a spectrally closer
// one when it does.

#include "matching/ColourMatch.h"

#include "DemoMatchDatabase.h"

#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{

class MetamerismRankingTest : public DemoMatchDatabase
{
protected:
    // Two greys join the pastel base of the matt range: one of black alone, as the sample is,
    // and one mixed from chromatic colorants to the sample's daylight colour.
    void beforeConnect(const QString &mainDb) override
    {
        {
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("metameric"));
            file.setDatabaseName(mainDb);
            ASSERT_TRUE(file.open());
            addGreys(file);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("metameric"));
    }

    void addGreys(QSqlDatabase &file)
    {
        FormulaDbOptics::Data data;
        QString error;
        ASSERT_TRUE(FormulaDbOptics::read(file, &data, &error)) << qPrintable(error);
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
        QHash<QString, qint32> ids;
        QSqlQuery q(file);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT id, code FROM colorants")));
        while (q.next())
            ids.insert(q.value(1).toString(), q.value(0).toInt());

        // The sample: black alone, a flat curve.
        sample = Colour::predict(base, 1000.0, { &colorants[QStringLiteral("KX")] }, { 6.0 }, surface);

        // Its daylight colour from chromatic colorants that absorb each their own part of the spectrum.
        Colour::FormulationRequest fit;
        fit.target = Colour::FormulationTarget::fromLab(sample.lab);
        fit.base = base;
        fit.baseVolumeCc = 1000.0;
        fit.freeVolumeCc = 100.0;
        fit.surface = surface;
        fit.largestCombination = 4;
        fit.proposals = 1;
        for (const char *code : { "PB", "OY", "YE", "MG", "VT" })
            fit.colorants.append({ QLatin1String(code), colorants[QLatin1String(code)], 0.01 });
        const QList<Colour::FormulationProposal> fitted = Colour::formulate(fit);
        ASSERT_FALSE(fitted.isEmpty());
        ASSERT_LT(fitted.first().deltaE, 0.3);
        ASSERT_GE(fitted.first().amounts.size(), 2);
        QList<QPair<qint32, double>> mixed;
        for (const Colour::ColorantAmount &a : fitted.first().amounts)
            mixed.append({ ids.value(fit.colorants.at(a.colorant).code), a.cc });
        // The black grey a shade off the sample, under every light alike: daylight alone prefers the mix.
        const Colour::Prediction black
            = Colour::predict(base, 1000.0, { &colorants[QStringLiteral("KX")] }, { 6.1 }, surface);
        const double blackOff = Colour::deltaE00(sample.lab, black.lab);
        ASSERT_GT(blackOff, fitted.first().deltaE + 0.05);
        ASSERT_LT(blackOff, 0.25);

        insertFormula(file, QStringLiteral("MM-1"), mixed, fitted.first().prediction.lab);
        insertFormula(file, QStringLiteral("MM-2"), { { ids.value(QStringLiteral("KX")), 6.1 } }, black.lab);
    }

    // A copy of a formula of the pastel base with other lines, its Lab in the colour index.
    void insertFormula(QSqlDatabase &file, const QString &code, const QList<QPair<qint32, double>> &lines,
        const Colour::Lab &d65)
    {
        const Colour::Lab d50 = Colour::labD65ToD50(d65);
        const quint32 colour = FormulaDb::toOleColor(Colour::rgbFromLab(d50));
        QSqlQuery q(file);
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO formulas (id, parent_id, code, description, base_id, reference_cc, color, band, notes, created,"
            " lines) SELECT (SELECT max(id) + 1 FROM formulas), f.parent_id, ?, ?, f.base_id, f.reference_cc, ?, f.band,"
            " '', f.created, ? FROM formulas f JOIN bases b ON b.id = f.base_id WHERE b.code = 'IM-P' LIMIT 1")));
        q.addBindValue(code);
        q.addBindValue(QString(QStringLiteral("Grey ") + code));
        q.addBindValue(qint64(colour));
        q.addBindValue(FormulaDbStore::packLines(lines));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO formula_lab (formula_id, color, l, a, b)"
                                             " SELECT max(id), ?, ?, ?, ? FROM formulas")));
        q.addBindValue(qint64(colour));
        q.addBindValue(d50.L);
        q.addBindValue(d50.a);
        q.addBindValue(d50.b);
        ASSERT_TRUE(q.exec());
    }

    Colour::Optics base;
    QHash<QString, Colour::Optics> colorants;
    Colour::Prediction sample;
};

double metamerismOf(const ColourMatch::Nearest &n)
{
    return n.asPoured.difference.tungsten + n.asPoured.difference.shopLight;
}

TEST_F(MetamerismRankingTest, ASpectrallyCloserFormulaLeadsWhenMetamerismCounts)
{
    const FormulaDb::Base pastel = baseCoded(QStringLiteral("IM-P"));
    ColourMatch::Request request;
    request.baseId = pastel.id;
    request.baseVolumeCc = 940.0;
    request.canCapacityCc = 1000.0;
    request.target = Colour::FormulationTarget::fromSpectrum(sample.reflectance);
    request.nearestCount = 5;

    const ColourMatch::Result daylight = ColourMatch::nearest(db, request);
    ASSERT_TRUE(daylight.ok()) << qPrintable(daylight.error);
    ASSERT_FALSE(daylight.nearest.isEmpty());
    const ColourMatch::Nearest mixed = daylight.nearest.first();
    EXPECT_EQ(mixed.hit.code, QStringLiteral("MM-1"));
    // A metameric pair: alike in daylight, apart under the other lights.
    EXPECT_LT(mixed.asPoured.deltaE, 0.3);
    EXPECT_GT(metamerismOf(mixed), 0.5);

    request.metamerismWeight = 1.0;
    const ColourMatch::Result weighed = ColourMatch::nearest(db, request);
    ASSERT_TRUE(weighed.ok()) << qPrintable(weighed.error);
    ASSERT_FALSE(weighed.nearest.isEmpty());
    const ColourMatch::Nearest &first = weighed.nearest.first();
    EXPECT_EQ(first.hit.code, QStringLiteral("MM-2"));
    EXPECT_GT(first.asPoured.deltaE, mixed.asPoured.deltaE);
    EXPECT_LT(metamerismOf(first), metamerismOf(mixed));
}

} // namespace
