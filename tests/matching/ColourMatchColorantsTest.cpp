// Which colorants and which optical data a match uses: the station's colorants, within what the
// base is calibrated for and the allowed list, and only the optical data of the bases it pours.

#include "matching/ColourMatch.h"

#include "DemoMatchDatabase.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{

class ColourMatchColorantsTest : public DemoMatchDatabase
{
protected:
    void SetUp() override
    {
        DemoMatchDatabase::SetUp();
        medium = baseCoded(QStringLiteral("IM-M"));
        ASSERT_NE(medium.id, 0);
    }

    // A muted green-blue a few colorants make.
    ColourMatch::Request request()
    {
        ColourMatch::Request r;
        r.baseId = medium.id;
        r.baseVolumeCc = 930.0;
        r.canCapacityCc = 1000.0;
        r.target = Colour::FormulationTarget::fromLab({ 62.0, -14.0, -6.0 });
        r.proposals = 3;
        return r;
    }

    static QSet<QString> colorantsOf(const QList<ColourMatch::Proposal> &proposals)
    {
        QSet<QString> codes;
        for (const ColourMatch::Proposal &p : proposals) {
            for (const ColourMatch::Line &line : p.lines)
                codes.insert(line.code);
        }
        return codes;
    }

    FormulaDb::Base medium;
};

TEST_F(ColourMatchColorantsTest, NewFormulationsUseOnlyWhatTheStationHoldsAndTheListAllows)
{
    const struct {
        std::optional<QStringList> station;
        QStringList allowed;
        QSet<QString> usable;
    } cases[] = {
        // The station's tanks (codes as the machine spells them), and a colorant the base has no data for.
        { QStringList { QStringLiteral("pb"), QStringLiteral("KX"), QStringLiteral("YE"), QStringLiteral("XX") }, {},
            { QStringLiteral("PB"), QStringLiteral("KX"), QStringLiteral("YE") } },
        // Both: only what is in each.
        { QStringList { QStringLiteral("PB"), QStringLiteral("KX"), QStringLiteral("YE"), QStringLiteral("PG") },
            { QStringLiteral("PG"), QStringLiteral("KX"), QStringLiteral("UB") },
            { QStringLiteral("PG"), QStringLiteral("KX") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.station->join(QLatin1Char(',')).toStdString() + " / " + c.allowed.join(QLatin1Char(',')).toStdString());
        ColourMatch::Request r = request();
        r.stationColorants = c.station;
        r.allowedColorants = c.allowed;
        const ColourMatch::Result result = ColourMatch::match(db, r);
        ASSERT_TRUE(result.ok()) << qPrintable(result.error);
        ASSERT_FALSE(result.formulated.isEmpty());
        QSet<QString> outside = colorantsOf(result.formulated);
        outside.subtract(c.usable);
        EXPECT_TRUE(outside.isEmpty()) << qPrintable(QStringList(outside.values()).join(QLatin1Char(',')));
    }

    // Without a station every colorant calibrated in the base may be used.
    ColourMatch::Request open = request();
    open.proposals = 8;
    const QSet<QString> everything = colorantsOf(ColourMatch::match(db, open).formulated);
    EXPECT_GT(everything.size(), 3);
}

TEST_F(ColourMatchColorantsTest, AStationWithoutAnyUsableColorantIsToldPlainly)
{
    for (const QStringList &station : { QStringList(), QStringList { QStringLiteral("XX") } }) {
        ColourMatch::Request r = request();
        r.stationColorants = station;
        const ColourMatch::Result result = ColourMatch::match(db, r);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String("station's tanks hold none"))) << qPrintable(result.error);
    }
}

// A damaged calibration of another product's base does not stop a match that never pours it.
TEST_F(ColourMatchColorantsTest, OnlyTheOpticalDataOfTheBasesPouredAreRead)
{
    QSqlQuery q(QSqlDatabase::database(db.mainConnectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE optics SET k = 'damaged' WHERE base_id IN"
                                      " (SELECT b.id FROM bases b JOIN products p ON p.id = b.product_id"
                                      " WHERE p.code = 'EA')")));
    ASSERT_GT(q.numRowsAffected(), 0);
    const ColourMatch::Result result = ColourMatch::match(db, request());
    ASSERT_TRUE(result.ok()) << qPrintable(result.error);
    EXPECT_FALSE(result.formulated.isEmpty());
    ASSERT_FALSE(result.nearest.isEmpty());
    EXPECT_TRUE(result.nearest.first().predicted);

    // The base asked for is read, and its damage said.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE optics SET k = 'damaged' WHERE base_id = %1").arg(medium.id)));
    EXPECT_TRUE(ColourMatch::match(db, request()).error.contains(QLatin1String("damaged")));
}

} // namespace
