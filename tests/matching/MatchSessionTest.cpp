// The match window's logic: the sample from typed text or a measurement file, the proposals'
// formulas and their price per can, and the sample kept with a custom formula.

#include "matching/MatchSession.h"
#include "matching/MatchTarget.h"

#include "outside/dictionary/Dictionary.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/messages/Translate.h"
#include "prices/PriceSheet.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace
{

using Kind = MatchSession::Kind;

class MatchSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(dir.path() + QStringLiteral("/DB/DEMO/Main.db"), {600, 5}, &error))
            << qPrintable(error);
        settings.setCustomFolder(dir.path() + QStringLiteral("/MAIN/Custom"));
        db.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        db.attachSettings(&settings);
        ASSERT_TRUE(db.connect(true)) << qPrintable(db.lastError());
        for (const FormulaDb::Base &b : db.bases()) {
            if (b.code == QLatin1String("IM-P"))
                pastel = b;
        }
        ASSERT_NE(pastel.id, 0);
    }

    // A range of eight keeps the search quick in a debug build.
    void narrow(MatchSession &session)
    {
        session.setAllowedColorants({QStringLiteral("KX"), QStringLiteral("YE"), QStringLiteral("RE"),
                                     QStringLiteral("BY"), QStringLiteral("PB"), QStringLiteral("PG"),
                                     QStringLiteral("UB"), QStringLiteral("VT")});
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        TestFiles::write(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection db;
    FormulaDb::Base pastel;
};

TEST_F(MatchSessionTest, TypedColoursAreTakenAsTheColourSearchTakesThem)
{
    const MatchInput::Typed d65 = MatchInput::fromText(QStringLiteral("L*=52.31 a*=-3.10 b*=18.45"), MatchInput::TypedLabD65);
    ASSERT_TRUE(d65.target);
    EXPECT_EQ(d65.target->lab, (Colour::Lab {52.31, -3.10, 18.45}));
    EXPECT_FALSE(d65.target->hasSpectrum);

    // The same numbers read as D50 are another colour under D65; hex is sRGB, which is D50 too.
    const MatchInput::Typed d50 = MatchInput::fromText(QStringLiteral("52.31; -3.10; 18.45"), MatchInput::TypedLabD50);
    ASSERT_TRUE(d50.target);
    EXPECT_GT(Colour::deltaE00(d65.target->lab, d50.target->lab), 0.5);
    const MatchInput::Typed white = MatchInput::fromText(QStringLiteral("#FFFFFF"), MatchInput::TypedHex);
    ASSERT_TRUE(white.target);
    EXPECT_NEAR(white.target->lab.L, 100.0, 0.5);
    EXPECT_NEAR(white.target->lab.a, 0.0, 0.5);

    const MatchInput::Typed wrong = MatchInput::fromText(QStringLiteral("12, 300, 4"), MatchInput::TypedRgb);
    EXPECT_FALSE(wrong.target);
    EXPECT_EQ(wrong.problem, QStringLiteral("Red, green and blue go from 0 to 255."));
}

TEST_F(MatchSessionTest, AMeasurementFileGivesItsSamplesOrSaysPlainlyWhyNot)
{
    const MatchInput::FileRead two = MatchInput::fromFile(file(QStringLiteral("two.cgats"),
        "CGATS.17\nILLUMINATION_NAME \"D65\"\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\n"
        "END_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\nDoor 52.5 -10.25 30\n\"Wall chip\" 80 1 2\nEND_DATA\n"));
    ASSERT_TRUE(two.ok()) << qPrintable(two.error);
    ASSERT_EQ(two.samples.size(), 2);
    EXPECT_EQ(two.samples.at(1).name, QStringLiteral("Wall chip"));
    EXPECT_EQ(two.samples.at(1).target.lab, (Colour::Lab {80.0, 1.0, 2.0}));

    const struct {
        const char *name;
        QByteArray content;
    } damaged[] = {
        {"cut.cgats", "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n"
                      "NUMBER_OF_SETS 2\nBEGIN_DATA\nDoor 52.5 -10"},
        {"broken.cxf", "<?xml version=\"1.0\"?><cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Resources>"},
        {"empty.txt", ""},
        {"no-colour.cgats", "CGATS.17\nNUMBER_OF_FIELDS 2\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME\nEND_DATA_FORMAT\n"
                            "NUMBER_OF_SETS 1\nBEGIN_DATA\n1 Door\nEND_DATA\n"},
    };
    for (const auto &row : damaged) {
        SCOPED_TRACE(row.name);
        const MatchInput::FileRead read = MatchInput::fromFile(file(QLatin1String(row.name), row.content));
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.samples.isEmpty());
        EXPECT_TRUE(read.error.startsWith(QLatin1String(row.name) + QStringLiteral(" cannot be used as a measurement: ")))
            << qPrintable(read.error);
        EXPECT_GT(read.error.size(), int(qstrlen(row.name)) + 40) << "no reason given";
    }
    EXPECT_FALSE(MatchInput::fromFile(dir.filePath(QStringLiteral("gone.cgats"))).ok());
}

// Each proposal is priced as the price window prices the same formula, in the can chosen for the
// match: a different can gives a different price.
TEST_F(MatchSessionTest, EachProposalIsPricedPerCanAsThePriceWindowPricesIt)
{
    const QList<FormulaDb::Can> cans = MatchSession(db).cans(pastel.id);
    ASSERT_GE(cans.size(), 2);
    QHash<QString, qint32> colorantIds;
    for (const FormulaDb::Colorant &c : db.colorants())
        colorantIds.insert(c.code, c.id);
    float previous = -1;
    for (const FormulaDb::Can &can : {cans.first(), cans.last()}) {
        SCOPED_TRACE(can.description.toStdString());
        MatchSession session(db);
        narrow(session);
        session.setTarget(*MatchInput::fromText(QStringLiteral("L*=62 a*=-8 b*=-20"), MatchInput::TypedLabD65).target,
                          QStringLiteral("Door"));
        ASSERT_TRUE(session.setBaseAndCan(pastel.id, can.id));
        QString error;
        ASSERT_TRUE(session.run(&error)) << qPrintable(error);
        ASSERT_FALSE(session.offers(Kind::Formulated).isEmpty());
        ASSERT_FALSE(session.offers(Kind::Nearest).isEmpty());

        // A new formulation, made again by hand in the same base, can and lines (the base it
        // is poured in: the pastel base or another of the product that reaches the sample).
        const MatchSession::Offer &offer = session.offers(Kind::Formulated).first();
        ASSERT_TRUE(offer.formula);
        Formula manual;
        manual.prepareManual(db);
        ASSERT_TRUE(manual.setBase(db, offer.formula->inCan().base().id));
        ASSERT_TRUE(manual.selectCan(manual.canPosition(offer.formula->inCan().can().id)));
        for (const FormulaDb::ColorantLine &line : offer.formula->inCan().lines())
            ASSERT_TRUE(manual.addColorant(colorantIds.value(line.code), line.cc));
        const float windowTotal = PriceAmounts::from(manual.price(2)).totalPrice;
        EXPECT_TRUE(offer.priced);
        EXPECT_FLOAT_EQ(offer.price, windowTotal);
        EXPECT_EQ(offer.priceText, manual.price(2).format(windowTotal));
        EXPECT_EQ(offer.formula->inCan().can().capacityCc, can.capacityCc);
        EXPECT_NE(offer.price, previous) << "the same price in another can";
        previous = offer.price;

        // A database formula, in the can of the match rather than its own first one.
        const MatchSession::Offer &nearest = session.offers(Kind::Nearest).first();
        ASSERT_TRUE(nearest.formula);
        std::optional<Formula> stored = Formula::loadFromAdvancedKey(db, nearest.hit.key, db.databaseInfo().levelCount);
        ASSERT_TRUE(stored);
        ASSERT_TRUE(stored->selectCan(stored->canPosition(can.id)));
        EXPECT_FLOAT_EQ(nearest.price, PriceAmounts::from(stored->price(2)).totalPrice);
    }
}

// The formula a proposal becomes carries what the machine is to dose and the sample it was
// matched to; saved as a custom formula (which the shop server stores the same way, as the
// formula's data), the sample comes back with it and the colour search finds it by that sample.
TEST_F(MatchSessionTest, TheSampleIsKeptWithTheCustomFormulaItBecomes)
{
    MatchSession session(db);
    narrow(session);
    MatchTarget sample;
    sample.hasSpectrum = true;
    for (int i = 0; i < Colour::SpectrumBands; ++i)
        sample.spectrum[size_t(i)] = 0.2 + 0.4 * i / 30.0;
    sample.lab = MatchInput::formulationTarget(sample).lab;
    session.setTarget(sample, QStringLiteral("Wall chip"));
    session.startFrom(nullptr);
    const FormulaDb::Can can = session.cans(pastel.id).first();
    ASSERT_TRUE(session.setBaseAndCan(pastel.id, can.id));
    QString error;
    ASSERT_TRUE(session.run(&error)) << qPrintable(error);
    ASSERT_FALSE(session.offers(Kind::Formulated).isEmpty());
    Formula formula = *session.offers(Kind::Formulated).first().formula;
    const ColourMatch::Proposal &proposal = session.offers(Kind::Formulated).first().proposal;
    // In the base the proposal is poured in, its amounts in that base's can of the same size (the
    // same proportions to the base, so the same colour).
    EXPECT_EQ(formula.inCan().base().code, proposal.base);
    EXPECT_DOUBLE_EQ(formula.inCan().can().capacityCc, can.capacityCc);
    const double scale = formula.inCan().baseQuantityCc() / can.baseQuantityCc;
    ASSERT_EQ(formula.inCan().lineCount(), proposal.lines.size());
    for (int i = 0; i < proposal.lines.size(); ++i) {
        EXPECT_EQ(formula.inCan().line(i).code, proposal.lines.at(i).code);
        EXPECT_NEAR(formula.inCan().line(i).cc, proposal.lines.at(i).cc * scale, 1e-9);
    }
    EXPECT_EQ(formula.code(), QStringLiteral("Wall chip"));

    formula.setKey(1, QStringLiteral("Wall chip"));
    ASSERT_TRUE(formula.saveAsCustom(db, false)) << qPrintable(db.lastError());
    Formula reopened;
    ASSERT_TRUE(reopened.loadCustom(db, formula.id()));
    ASSERT_TRUE(reopened.matchTarget());
    EXPECT_EQ(reopened.matchTarget()->lab, sample.lab);
    ASSERT_TRUE(reopened.matchTarget()->hasSpectrum);
    EXPECT_EQ(reopened.matchTarget()->spectrum, sample.spectrum);

    QSqlQuery q(QSqlDatabase::database(db.customConnectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT lab_l, lab_a, lab_b FROM custom_formulas WHERE id = %1").arg(formula.id())));
    ASSERT_TRUE(q.next());
    const Colour::Lab stored {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    EXPECT_LT(Colour::deltaE00(stored, Colour::labD65ToD50(sample.lab)), 1e-6);

    // A kept sample damaged in the store is dropped rather than half read.
    QJsonObject json = reopened.toJson();
    json.insert(QStringLiteral("matchTarget"), QJsonObject {{QStringLiteral("L"), QStringLiteral("52")}});
    EXPECT_FALSE(Formula::fromJson(json).matchTarget());
    QJsonObject shortCurve = reopened.toJson();
    shortCurve.insert(QStringLiteral("matchTarget"),
        QJsonObject {{QStringLiteral("L"), 52.0}, {QStringLiteral("a"), 1.0}, {QStringLiteral("b"), 2.0},
            {QStringLiteral("reflectance"), QJsonArray {0.1, 0.2}}});
    ASSERT_TRUE(Formula::fromJson(shortCurve).matchTarget());
    EXPECT_FALSE(Formula::fromJson(shortCurve).matchTarget()->hasSpectrum);
}

} // namespace

// A match the station cannot make is told in the operator's language, naming the base.
TEST_F(MatchSessionTest, AMatchTheStationCannotMakeIsToldInTheOperatorsLanguage)
{
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.open(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Main.db")));
    dictionary.setLanguage(QStringLiteral("Italian"));
    Translation::setDictionary(&dictionary);
    struct Reset {
        ~Reset() { Translation::setDictionary(nullptr); }
    } reset;

    MatchSession session(db);
    session.setTarget(*MatchInput::fromText(QStringLiteral("L*=60 a*=5 b*=10"), MatchInput::TypedLabD65).target);
    ASSERT_TRUE(session.setBaseAndCan(pastel.id, session.cans(pastel.id).first().id));
    session.setStationColorants({QStringLiteral("ZZ")}); // a tank of something the base does not know
    QString error;
    EXPECT_FALSE(session.run(&error));
    EXPECT_EQ(error, QStringLiteral("I serbatoi della stazione non contengono nessuno dei coloranti ammessi calibrati "
                                    "nella base IM-P."));
}
