// The colorants' and bases' optical data in the formula database, and their CGATS exchange.

#include "TinyDatabase.h"

#include "outside/colour_match/PigmentLibrary.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

namespace
{

// Gives each test a freshly written tiny database in a temporary folder of its own, so what one
// test stores or damages cannot reach another. The file has to be written before it is opened, and
// opened before db can take the connection by its name.
class OpticsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        const QString path = dir.filePath(QStringLiteral("Main.db"));
        ASSERT_TRUE(TinyDatabase::write(path, &error)) << qPrintable(error);
        ASSERT_TRUE(FormulaDbStore::open(name, path, FormulaDbSchema::File::Main, &error)) << qPrintable(error);
        db = QSqlDatabase::database(name);
    }
    void TearDown() override
    {
        // The handle goes first: Qt wants no QSqlDatabase copy left in use when a connection is
        // removed.
        db = {};
        FormulaDbStore::close(name);
    }

    // A calibration of the tiny database's pastel base with its blue and yellow.
    static FormulaDbOptics::Data calibration()
    {
        const QList<Colour::Pigment> pigments = Colour::demoColorantPigments();
        FormulaDbOptics::Data data;
        // An entry with an empty colorant holds the optics of the base itself; the other two hold
        // a colorant in that base. Tests address them by position: 0 is the base, 1 is BL, 2 is
        // YE.
        data.entries = { { QStringLiteral("IM"), QStringLiteral("IM-P"), QString(), Colour::demoBaseOptics(1.0) },
            { QStringLiteral("IM"), QStringLiteral("IM-P"), QStringLiteral("BL"), pigments.at(0).optics },
            { QStringLiteral("IM"), QStringLiteral("IM-P"), QStringLiteral("YE"), pigments.at(2).optics } };
        data.surfaces = { { QStringLiteral("IM"), { 0.03, 0.5 } } };
        return data;
    }

    static void expectSame(const FormulaDbOptics::Data &actual, const FormulaDbOptics::Data &expected)
    {
        // ASSERT leaves only this helper, not the calling test, but it keeps the loop below from
        // indexing past a shorter list. Entries are compared by position, so reading must return
        // them in the order of calibration().
        ASSERT_EQ(actual.entries.size(), expected.entries.size());
        for (int i = 0; i < expected.entries.size(); ++i) {
            const FormulaDbOptics::Entry &a = actual.entries.at(i);
            const FormulaDbOptics::Entry &e = expected.entries.at(i);
            EXPECT_EQ(a.product, e.product);
            EXPECT_EQ(a.base, e.base);
            EXPECT_EQ(a.colorant, e.colorant);
            for (int band = 0; band < Colour::SpectrumBands; ++band) {
                // The tolerance is relative for large values and absolute near zero: an expected
                // 5.0 allows 6e-6, an expected 0 still allows 1e-6.
                EXPECT_NEAR(a.optics.k[band], e.optics.k[band], 1e-6 * (1.0 + e.optics.k[band]));
                EXPECT_NEAR(a.optics.s[band], e.optics.s[band], 1e-6 * (1.0 + e.optics.s[band]));
            }
        }
        ASSERT_EQ(actual.surfaces.size(), expected.surfaces.size());
        for (int i = 0; i < expected.surfaces.size(); ++i) {
            EXPECT_EQ(actual.surfaces.at(i).product, expected.surfaces.at(i).product);
            EXPECT_DOUBLE_EQ(actual.surfaces.at(i).constants.k1, expected.surfaces.at(i).constants.k1);
            EXPECT_DOUBLE_EQ(actual.surfaces.at(i).constants.k2, expected.surfaces.at(i).constants.k2);
        }
    }

    // The folder is deleted when the fixture is destroyed, which comes after TearDown has closed
    // the connection to the file in it.
    QTemporaryDir dir;
    const QString name = QStringLiteral("optics-test");
    QSqlDatabase db;
};

TEST_F(OpticsTest, ACalibrationIsStoredReadBackAndCarriedThroughCgats)
{
    const FormulaDbOptics::Data data = calibration();
    QString error;
    ASSERT_TRUE(FormulaDbOptics::write(db, data, &error)) << qPrintable(error);
    FormulaDbOptics::Data stored;
    ASSERT_TRUE(FormulaDbOptics::read(db, &stored, &error)) << qPrintable(error);
    expectSame(stored, data);

    FormulaDbOptics::Data imported;
    // The export starts from what was read back, not from the original, so the result has passed
    // through both the database and the CGATS text and must still be within the same tolerance.
    ASSERT_TRUE(FormulaDbOptics::fromCgats(FormulaDbOptics::toCgats(stored), &imported, &error)) << qPrintable(error);
    expectSame(imported, data);

    // A second import replaces what it names and keeps the rest.
    FormulaDbOptics::Data change;
    // Only the BL entry is named, with no base entry and no surfaces, so a write that cleared the
    // tables first would fail the count of three below.
    change.entries = { data.entries.at(1) };
    change.entries[0].optics.k.fill(5.0);
    ASSERT_TRUE(FormulaDbOptics::write(db, change, &error)) << qPrintable(error);
    ASSERT_TRUE(FormulaDbOptics::read(db, &stored, &error));
    ASSERT_EQ(stored.entries.size(), 3);
    EXPECT_DOUBLE_EQ(stored.entries.at(1).optics.k[7], 5.0);
    // YE was not part of the second write and must keep its first values; BL at index 1 has the
    // new 5.0 in every band.
    EXPECT_NEAR(stored.entries.at(2).optics.k[7], data.entries.at(2).optics.k[7], 1e-6);
}

TEST_F(OpticsTest, ACalibrationForAnotherRangeChangesNothing)
{
    FormulaDbOptics::Data data = calibration();
    // The two unknown names follow three valid entries. The write must therefore refuse the whole
    // set, and the empty read below shows that the valid ones were not stored either.
    data.entries.append({ QStringLiteral("IM"), QStringLiteral("IM-P"), QStringLiteral("ZZ"), {} });
    data.entries.append({ QStringLiteral("XX"), QStringLiteral("XX-1"), QString(), {} });
    QString error;
    EXPECT_FALSE(FormulaDbOptics::write(db, data, &error));
    // Both unknown names are expected in one message, so the write has to go on checking after the
    // first one it cannot place.
    EXPECT_TRUE(error.contains(QLatin1String("colorant ZZ"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QLatin1String("base XX XX-1"))) << qPrintable(error);
    FormulaDbOptics::Data stored;
    ASSERT_TRUE(FormulaDbOptics::read(db, &stored, &error));
    EXPECT_TRUE(stored.entries.isEmpty());
}

TEST_F(OpticsTest, DamagedDataAreRefusedWithTheReason)
{
    QByteArray good = FormulaDbOptics::toCgats(calibration());
    QByteArray negative = good;
    // The replacement depends on how toCgats writes the number. If 0.4 no longer appeared between
    // tabs, the text would stay valid and the row below would fail because the import succeeds.
    negative.replace("\t0.4\t", "\t-0.4\t"); // a scattering value of the blue
    const struct {
        const char *name;
        QByteArray text;
        const char *reason;
    } rows[] = {
        { "not CGATS", "nothing here", "not CGATS" },
        { "a band missing", QByteArray(good).replace("K550", "KX50"), "K550" },
        { "a negative value", negative, "not a positive number" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FormulaDbOptics::Data data;
        QString error;
        EXPECT_FALSE(FormulaDbOptics::fromCgats(row.text, &data, &error));
        EXPECT_TRUE(error.contains(QLatin1String(row.reason))) << qPrintable(error);
    }

    // Stored numbers damaged by another program are named, not read as zeros.
    QString error;
    ASSERT_TRUE(FormulaDbOptics::write(db, calibration(), &error));
    // Three numbers stand where a full spectrum belongs. The row of colorant 1 is BL, which the
    // error has to name.
    QSqlQuery(db).exec(QStringLiteral("UPDATE optics SET k = '1 2 3' WHERE colorant_id = 1"));
    FormulaDbOptics::Data stored;
    EXPECT_FALSE(FormulaDbOptics::read(db, &stored, &error));
    EXPECT_TRUE(error.contains(QLatin1String("BL"))) << qPrintable(error);
}

} // namespace

namespace
{

TEST(DemoOptics, EveryColorantIsCalibratedInEveryBaseAndBehavesLikeItsPigment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DB/DEMO/Main.db"));
    QString error;
    ASSERT_TRUE(DemoDatabase::generate(path, { 200, 3 }, &error)) << qPrintable(error);
    const QString name = QStringLiteral("demo-optics");
    ASSERT_TRUE(FormulaDbStore::open(name, path, FormulaDbSchema::File::Main, &error)) << qPrintable(error);
    {
        // The inner scope ends the life of the handle and the query before the connection is
        // closed below.
        QSqlDatabase db = QSqlDatabase::database(name);
        FormulaDbOptics::Data data;
        ASSERT_TRUE(FormulaDbOptics::read(db, &data, &error)) << qPrintable(error);
        QSqlQuery count(db);
        // Each base needs one entry of its own and one for each colorant: 4 bases and 16 colorants
        // would make 4 * (1 + 16) = 68 entries.
        ASSERT_TRUE(
            count.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM bases) * (1 + (SELECT COUNT(*) FROM colorants))")));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(data.entries.size(), count.value(0).toInt());
        EXPECT_FALSE(data.surfaces.isEmpty());

        // The product is not compared, so the first entry with this base and colorant wins. A
        // missing pair gives default Optics instead of a failure of its own.
        const auto find = [&data](const QString &base, const QString &colorant) {
            for (const FormulaDbOptics::Entry &e : data.entries) {
                if (e.base == base && e.colorant == colorant)
                    return e.optics;
            }
            return Colour::Optics {};
        };
        // A pastel base scatters far more than a clear one; a phthalo blue absorbs red, not blue.
        EXPECT_GT(find(QStringLiteral("IM-P"), QString()).s[15], 10.0 * find(QStringLiteral("IM-TR"), QString()).s[15]);
        const Colour::Optics blue = find(QStringLiteral("IM-P"), QStringLiteral("PB"));
        EXPECT_GT(blue.k[23], 10.0 * blue.k[5]); // 630 nm against 450 nm
    }
    FormulaDbStore::close(name);
}

} // namespace
