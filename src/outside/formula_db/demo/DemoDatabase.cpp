/*
 * Builds a complete demo paint database from fixed tables and a seeded random generator. The
 * reference data (units, colorants, cans, products, bases, optics, selections, rules) goes in
 * first; then one set of colour cards is made per collection, and each product mixes those cards
 * in its own bases to give the formulas. Colours come from the same mixing model as the optics
 * that are stored, so recipe, swatch and Lab agree. Rows refer to each other by ids derived from
 * table positions, so the order of the tables is part of the data. All of it is written to a
 * temporary file in one transaction, and that file then takes the place of the target.
 */
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/FormulaLab.h"
#include "outside/formula_db/FormulaRanks.h"

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Formulation.h"
#include "outside/colour_match/PigmentLibrary.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbSchema.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/formula_db/demo/DemoColours.h"
#include "outside/utilities/TextUtil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <QHash>

#include <cmath>

namespace {

// A colorant's database id is its position in kColorants plus one, while cards and optics use the
// plain index.
struct ColorantDef
{
    const char *code;
    const char *description;
    int rgb;
    double specificWeight;
    double strength;
    double pricePerLitre;
    const char *names; // other names, "|"-separated
};

// Codes and masstones of a typical universal colorant set.
const ColorantDef kColorants[] = {
    {"WT", "Titanium White", 0xF6F6F2, 1.95, 0.05, 38.0, "Bianco titanio|Titanweiss"},
    {"KX", "Carbon Black", 0x1A1A1A, 1.20, 0.90, 42.0, "Nero fumo|Russschwarz"},
    {"YE", "Yellow Oxide", 0xC8962E, 1.75, 0.45, 36.0, "Ossido giallo|Eisenoxidgelb"},
    {"RE", "Red Oxide", 0x8E3424, 1.80, 0.55, 36.0, "Ossido rosso|Eisenoxidrot"},
    {"BY", "Bright Yellow", 0xF2C400, 1.30, 0.40, 84.0, "Giallo brillante|Brillantgelb"},
    {"OY", "Organic Orange", 0xE8641E, 1.25, 0.55, 96.0, "Arancio organico|Organisch Orange"},
    {"RR", "Fast Red", 0xC21E2A, 1.20, 0.70, 110.0, "Rosso solido|Echtrot"},
    {"MG", "Magenta", 0xA3195B, 1.15, 0.75, 118.0, "Magenta|Magenta"},
    {"VT", "Violet", 0x4A2A7A, 1.10, 0.90, 124.0, "Viola|Violett"},
    {"PB", "Phthalo Blue", 0x0F3C8C, 1.15, 1.10, 72.0, "Blu ftalo|Phthaloblau"},
    {"PG", "Phthalo Green", 0x0E6B4A, 1.20, 1.00, 76.0, "Verde ftalo|Phthalogruen"},
    {"UB", "Ultramarine Blue", 0x2A3A9A, 1.40, 0.50, 58.0, "Blu oltremare|Ultramarinblau"},
    {"BU", "Burnt Umber", 0x4A3020, 1.70, 0.65, 40.0, "Terra d'ombra bruciata|Umbra gebrannt"},
    {"LY", "Lemon Yellow", 0xF4E23A, 1.35, 0.35, 88.0, "Giallo limone|Zitronengelb"},
};
// The rules in writeReference quote colorants by id, so C11 is the eleventh entry, Phthalo Green.
// A new colorant belongs at the end of the table; one put in the middle would shift the ids those
// rules name.
constexpr int ColorantCount = int(sizeof(kColorants) / sizeof(kColorants[0]));

// A kind of base shared by the product lines; each product that offers it gets its own row in the
// bases table, priced by the product's factor.
struct BaseType
{
    const char *code;
    const char *description;
    double reflectance;
    int rgb;
    double specificWeight;
    // A fraction: 0.94 puts 940 cc of base in a 1000 cc can and leaves 60 cc for colorant.
    double fill;        // base quantity per can capacity
    double maxLoad;     // cc of colorant per litre the base takes
    double pricePerLitre;
};

// Must stay in order of rising maxLoad, since makeCard takes the first base that holds the load.
// The digits in ProductDef::baseTypes, the whiteness list in DemoOptics and the tests for type 3
// (clear) rely on the same positions.
const BaseType kBaseTypes[] = {
    {"P", "Pastel base", 0.90, 0xF7F7F4, 1.45, 0.94, 30.0, 9.5},
    {"M", "Medium base", 0.75, 0xE2E2DC, 1.38, 0.93, 70.0, 9.0},
    {"D", "Deep base", 0.55, 0xC9C9C2, 1.30, 0.91, 120.0, 8.6},
    {"TR", "Clear base", 0.40, 0xB8B4AA, 1.18, 0.89, 160.0, 8.2},
};

// A product line; its position plus one is both its product id and its level 1 selection id.
struct ProductDef
{
    const char *code;
    const char *description;
    // One character per base, so "012" offers pastel, medium and deep. An index has to be a single
    // digit.
    const char *baseTypes;  // indexes into kBaseTypes
    const char *canIds;     // ids of kCans, "," separated
    double priceFactor;
    // Zero marks a one-pack product, which gets zero hardener prices as well.
    double hardenerRatio;   // two-pack products
};

// The descriptions are also read by code: surfaceOf looks for "Matt" in them. Floor Epoxy must
// stay sixth, because a rule selects it by that number.
const ProductDef kProducts[] = {
    {"IM", "Interior Matt", "0123", "2,3,5,6,7", 1.0, 0.0},
    {"IS", "Interior Silk", "0123", "2,3,5,6", 1.25, 0.0},
    {"EA", "Exterior Acrylic", "0123", "2,3,5,6,8", 1.5, 0.0},
    {"EG", "Enamel Gloss", "0123", "1,2,3,4", 2.1, 0.0},
    {"WS", "Wood Stain", "3", "1,2,3,5", 1.7, 0.0},
    {"FE", "Floor Epoxy 2K", "012", "4,6,8", 2.6, 0.25},
    {"FS", "Facade Silicone", "0123", "3,6,7,8", 1.9, 0.0},
    {"MP", "Metal Primer", "01", "1,2,3,4", 1.6, 0.0},
};
constexpr int ProductCount = int(sizeof(kProducts) / sizeof(kProducts[0]));

struct CanDef
{
    // Must equal the 1-based position in kCans, because writeReference finds a can as kCans[id -
    // 1].
    int id;
    const char *code;
    const char *description;
    double capacity;
    double price;
};

const CanDef kCans[] = {
    {1, "050", "0.5 L", 500.0, 0.45},   {2, "100", "1 L", 1000.0, 0.70},    {3, "250", "2.5 L", 2500.0, 1.10},
    {4, "400", "4 L", 4000.0, 1.40},    {5, "500", "5 L", 5000.0, 1.60},    {6, "1000", "10 L", 10000.0, 2.40},
    {7, "1500", "15 L", 15000.0, 3.10}, {8, "2000", "20 L", 20000.0, 3.60},
};

// A colour card range: which colorants its recipes may use and how strong they may be.
struct CollectionDef
{
    const char *code;
    const char *description;
    // Needs at least as many different codes as makeCard may pick (up to three), or its picking
    // loop would not end. A code missing from kColorants would turn into Titanium White.
    const char *palette;   // colorant codes the collection draws from, "," separated
    double minLoad;        // cc per litre
    double maxLoad;
};

// The last entry is special: generate gives some of its formulas a fixed price per can, so a
// collection added at the end would take over that role.
const CollectionDef kCollections[] = {
    {"CW", "Classic Whites", "YE,KX,RE,BU", 0.3, 4.0},
    {"WN", "Warm Neutrals", "YE,RE,BU,KX", 3.0, 25.0},
    {"UG", "Urban Greys", "KX,YE,PB,BU", 2.0, 40.0},
    {"NG", "Nature Greens", "PG,BY,YE,KX,LY", 5.0, 70.0},
    {"OB", "Ocean Blues", "PB,UB,PG,KX,VT", 4.0, 80.0},
    {"SR", "Sunset Reds", "RR,OY,MG,RE,BY", 10.0, 130.0},
    {"ET", "Earth Tones", "RE,YE,BU,KX,OY", 8.0, 90.0},
    {"PD", "Pastel Dreams", "MG,PB,LY,VT,OY,PG", 0.5, 8.0},
    {"VA", "Vivid Accents", "BY,OY,RR,MG,PB,PG,VT", 40.0, 150.0},
    {"HE", "Heritage", "RE,YE,BU,PG,UB,KX", 6.0, 60.0},
    {"NL", "Nordic Light", "KX,PB,YE,UB", 0.5, 10.0},
    {"SC", "Signal Colours", "RR,BY,PB,PG,OY,KX", 50.0, 150.0},
};
constexpr int CollectionCount = int(sizeof(kCollections) / sizeof(kCollections[0]));

const char *const kWords[] = {"Mist", "Dawn", "Harbour", "Meadow", "Velvet", "Stone", "Breeze", "Glow", "Echo",
                              "Shadow", "Silk", "Ember", "Frost", "Haze", "Linen", "Petal", "Dusk", "Field",
                              "Garden", "River", "Canyon", "Orchard", "Lagoon", "Summit"};
constexpr int WordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// One colour of a collection's card: what it is made of and what it is called.
struct Card
{
    QString code;
    QString description;
    // Index into kBaseTypes of the base that suits the card's load; a product without that base
    // uses its nearest one.
    int baseType = 0;
    QList<int> colorants;    // indexes into kColorants
    QList<double> amounts;   // cc per litre of base
};

quint32 oleOf(const QColor &c)
{
    return FormulaDb::toOleColor(c);
}

// Takes 0xRRGGBB. QColor::fromRgb ignores the missing alpha byte and gives an opaque colour.
quint32 oleOfRgb(int rgb)
{
    return oleOf(QColor::fromRgb(QRgb(rgb)));
}

// Links a colorant code to the kind under which the pigment library lists its optics. A code not
// in the table counts as titanium white, so a new colorant needs an entry here to get its own
// colour.
const char *pigmentKindOf(const char *code)
{
    static const QHash<QString, const char *> kinds = {
        {QStringLiteral("WT"), "TitaniumWhite"}, {QStringLiteral("KX"), "CarbonBlack"},
        {QStringLiteral("YE"), "OxideYellow"},   {QStringLiteral("RE"), "OxideRed"},
        {QStringLiteral("BY"), "ArylideYellow"}, {QStringLiteral("OY"), "Orange"},
        {QStringLiteral("RR"), "NaphtholRed"},   {QStringLiteral("MG"), "Magenta"},
        {QStringLiteral("VT"), "DioxazineViolet"}, {QStringLiteral("PB"), "PhthaloBlue"},
        {QStringLiteral("PG"), "PhthaloGreen"},  {QStringLiteral("UB"), "UltramarineBlue"},
        {QStringLiteral("BU"), "BrownOxide"},    {QStringLiteral("LY"), "BismuthYellow"}};
    return kinds.value(QLatin1String(code), "TitaniumWhite");
}

// The optical data the demo's calibration gives: each colorant (the same in every base), each
// base type by its white content, and each product's surface.
struct DemoOptics
{
    // Fills both lists in table order, because they are read later by index alone. A colorant
    // whose kind is not found keeps the optics of the first pigment, so the pigment list must not
    // be empty.
    DemoOptics()
    {
        const QList<Colour::Pigment> pigments = Colour::demoColorantPigments();
        for (const ColorantDef &c : kColorants) {
            const QString kind = QLatin1String(pigmentKindOf(c.code));
            Colour::Optics optics = pigments.first().optics;
            for (const Colour::Pigment &p : pigments)
                if (p.kind == kind)
                    optics = p.optics;
            colorants.append(optics);
        }
        // One white content for each entry of kBaseTypes, in the same order.
        const double whiteness[] = {1.0, 0.6, 0.3, 0.0}; // pastel, medium, deep, clear
        for (double w : whiteness)
            bases.append(Colour::demoBaseOptics(w));
    }
    QList<Colour::Optics> colorants; // by index into kColorants
    QList<Colour::Optics> bases;     // by index into kBaseTypes
};

// Built on the first call and kept for the life of the program, so predictedLab may hold pointers
// into it.
const DemoOptics &demoOptics()
{
    static const DemoOptics optics;
    return optics;
}

// The match is case-sensitive and finds Interior Matt alone in the present table; the other
// products get the default surface constants.
Colour::SurfaceConstants surfaceOf(int product)
{
    return QByteArray(kProducts[product].description).contains("Matt") ? Colour::SurfaceConstants {0.03, 0.55}
                                                                       : Colour::SurfaceConstants {};
}

// The colour a recipe (cc per litre of base) gives by the mixing model, under D65 with the
// 10-degree observer.
Colour::Lab predictedLab(int baseType, const QList<int> &colorants, const QList<double> &amounts,
                         const Colour::SurfaceConstants &surface)
{
    // Amounts are cc per litre, hence the 1000 cc of base passed with them. The lists of colorants
    // and amounts run in parallel and must have the same length.
    const DemoOptics &optics = demoOptics();
    QList<const Colour::Optics *> lines;
    for (int c : colorants)
        lines.append(&optics.colorants.at(c));
    return Colour::predict(optics.bases.at(baseType), 1000.0, lines, amounts, surface).lab;
}

// The swatch of a colour: the stored colours are sRGB and their Lab is read back relative to D50.
QColor swatchOf(const Colour::Lab &d65, bool *inGamut = nullptr)
{
    // The screen conversion expects Lab relative to D50, so the model's D65 result is adapted
    // first. inGamut, when given, tells whether sRGB could show the colour.
    return Colour::rgbFromLab(Colour::labD65ToD50(d65), inGamut);
}

// A recipe whose colour sRGB cannot show would get a swatch, and so a stored Lab, other than
// its colour. Such a recipe is thinned, its proportions kept, to the strongest the screen shows:
// the base itself always is.
double thinningToShow(int baseType, const QList<int> &colorants, const QList<double> &amounts,
                      const Colour::SurfaceConstants &surface)
{
    // Tries the whole recipe at a fraction of its strength; one factor for all the amounts keeps
    // the proportions.
    auto shows = [&](double factor) {
        QList<double> scaled;
        for (double a : amounts)
            scaled << a * factor;
        bool inGamut = false;
        swatchOf(predictedLab(baseType, colorants, scaled, surface), &inGamut);
        return inGamut;
    };
    // Spares the search for a recipe that can be shown as it is.
    if (shows(1.0))
        return 1.0;
    // Bisection between the bare base at 0 and the full recipe at 1, which has just failed. With a
    // limit at 0.6 it tries 0.5 (shown, low moves up), 0.75 and 0.625 (not shown, high moves
    // down), then 0.5625. Fourteen halvings narrow the gap to 1/16384.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 14; ++i) {
        const double mid = (low + high) / 2.0;
        (shows(mid) ? low : high) = mid;
    }
    // The lower end is returned because it is a factor that was shown, or 0; the upper end is one
    // that was not.
    return low;
}

// An unknown code gives index 0, Titanium White, and not an error.
int colorantIndex(const QString &code)
{
    for (int i = 0; i < ColorantCount; ++i)
        if (code == QLatin1String(kColorants[i].code))
            return i;
    return 0;
}

// Halves go away from zero, as std::round does: 11.875 to two decimals is 11.88.
double roundTo(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// Makes one random recipe and names it by its predicted colour. The generator is drawn from in a
// fixed order (colorant count, picks, load, weights, word), so an added or moved draw changes this
// card's later values and the cards that follow for the same seed.
Card makeCard(const CollectionDef &collection, int number, int digits, QRandomGenerator &rng)
{
    Card card;
    card.code = QStringLiteral("%1-%2").arg(QLatin1String(collection.code)).arg(number, digits, 10, QLatin1Char('0'));
    const QStringList palette = QString::fromLatin1(collection.palette).split(QLatin1Char(','));
    // bounded leaves out its upper limit, so this gives 1 to 3 colorants, and no more than the
    // palette has entries.
    const int count = 1 + int(rng.bounded(qMin(3, int(palette.size()))));
    QList<int> picked;
    // Draws again on a duplicate, so that no colorant appears twice in a recipe; the number of
    // draws therefore varies.
    while (picked.size() < count) {
        const int c = colorantIndex(palette.at(int(rng.bounded(int(palette.size())))));
        if (!picked.contains(c))
            picked << c;
    }
    // Total colorant in cc per litre of base, to be shared out by the weights below.
    const double load = collection.minLoad + rng.generateDouble() * (collection.maxLoad - collection.minLoad);
    QList<double> weights;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        // The first colorant leads; the others shade it.
        const double w = i == 0 ? 1.0 : 0.05 + rng.generateDouble() * 0.6;
        weights << w;
        sum += w;
    }
    // The clear base is the fallback for a load above the limits of all the others. A load of 45
    // passes over pastel (30) and stops at medium (70).
    card.baseType = 3;
    for (int b = 0; b < 4; ++b)
        if (load <= kBaseTypes[b].maxLoad) {
            card.baseType = b;
            break;
        }
    // Each colorant gets its share of the load: a load of 10 with weights 1 and 0.25 gives 8 and
    // 2. Shares under 0.05 cc are raised to that, so the total can end slightly above the load.
    for (int i = 0; i < count; ++i) {
        card.colorants << picked.at(i);
        card.amounts << qMax(0.05, roundTo(load * weights.at(i) / sum, 3));
    }
    // The card is named for the colour its recipe gives in its own base.
    const Colour::SurfaceConstants gloss;
    // Checked with the default surface constants, as the card belongs to no product yet. generate
    // repeats the check with each product's base and surface.
    const double thinning = thinningToShow(card.baseType, card.colorants, card.amounts, gloss);
    if (thinning < 1.0)
        for (double &amount : card.amounts)
            amount = qMax(0.05, roundTo(amount * thinning, 3));
    // Predicted again from the rounded amounts, so the name fits the recipe the card really holds.
    const QColor colour = swatchOf(predictedLab(card.baseType, card.colorants, card.amounts, gloss));
    card.description = DemoColours::nameOf(colour) + QLatin1Char(' ')
                       + QLatin1String(kWords[rng.bounded(WordCount)]);
    return card;
}

// Appends the EAN-13 check digit; the argument must hold twelve decimal digits. For 800010020000
// the digits at even indexes add up to 9 and those at odd indexes to 2, counted three times, which
// makes 15 and a check digit of 5. The outer remainder turns a result of 10 into 0.
QString ean13(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

// Runs statements on one connection and keeps the text of the latest error, so callers can chain
// calls on their bool results and read the reason at the end. It holds a reference, so the
// database object must outlive it; the connection may be opened after the writer is made.
class Writer
{
public:
    explicit Writer(QSqlDatabase &db) : m_db(db) {}

    // Values are bound by position, so they must follow the order of the question marks in the
    // statement.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            return fail(q);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() || fail(q);
    }
    bool writeOptics(const FormulaDbOptics::Data &data)
    {
        QString error;
        if (FormulaDbOptics::writeRows(m_db, data, &error))
            return true;
        m_error = error;
        return false;
    }
    // Returns false in every case, so that "exec() || fail(q)" both records the error and gives
    // the failed result.
    bool fail(const QSqlQuery &q)
    {
        m_error = q.lastError().text();
        return false;
    }
    QString error() const { return m_error; }

private:
    QSqlDatabase &m_db;
    QString m_error;
};

// Carries the bases written by writeReference over to the formula loop in generate.
struct BaseRow
{
    // Database id, counted from 1 across all the products.
    int id;
    // Index into kProducts, so one less than the product's database id.
    int product;
    // Index into kBaseTypes.
    int type;
};

// Writes all the tables the formulas refer to and appends each base to the list as it goes. It
// stops at the first statement that fails and returns false, with the reason left in the writer;
// the caller's transaction covers the rows written until then.
bool writeReference(Writer &w, const DemoDatabase::Options &options, QList<BaseRow> *bases)
{
    // Empty texts must bind as '' (a null QString binds as NULL).
    const QString none = QStringLiteral("");
    // The stamp joins seed and formula count, so seed 7 with 5000 formulas gives "demo-7-5000" and
    // a database made with other options gets another stamp.
    const QList<QPair<QString, QString>> info = {
        {QStringLiteral("name"), DemoDatabase::name()},
        {QStringLiteral("version1"), QStringLiteral("1")},
        {QStringLiteral("version2"), QStringLiteral("0")},
        {QStringLiteral("version3"), QString::number(options.seed)},
        {QStringLiteral("stamp"), QStringLiteral("demo-%1-%2").arg(options.seed).arg(options.formulas)},
        {QStringLiteral("rules"), QStringLiteral("1")},
        {QStringLiteral("rules_number"), QStringLiteral("1")},
        {QStringLiteral("adv_available"), QStringLiteral("1")},
        {QStringLiteral("adv_export"), QStringLiteral("1")},
        {QStringLiteral("price_sheet_kind"), QStringLiteral("0")},
        {QStringLiteral("second_list_bases"), QStringLiteral("1")},
        {QStringLiteral("second_list_colorants"), QStringLiteral("1")},
        {QStringLiteral("price_list1"), QStringLiteral("Retail")},
        {QStringLiteral("price_list2"), QStringLiteral("Trade")},
        {QStringLiteral("vat"), QStringLiteral("22")},
        {QStringLiteral("vat2"), QStringLiteral("22")},
    };
    for (const auto &kv : info)
        if (!w.exec(QStringLiteral("INSERT INTO info (key, value) VALUES (?, ?)"), {kv.first, kv.second}))
            return false;
    const QStringList levels = {QStringLiteral("Product"), QStringLiteral("Collection"), QStringLiteral("Colour")};
    for (int i = 0; i < levels.size(); ++i)
        if (!w.exec(QStringLiteral("INSERT INTO levels (level, name) VALUES (?, ?)"), {i + 1, levels.at(i)}))
            return false;
    // The source says where a field's value comes from; "level:2" is the level written above as
    // Collection.
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("Colour code"), QStringLiteral("code")},
                                                   {QStringLiteral("Product"), QStringLiteral("product")},
                                                   {QStringLiteral("Collection"), QStringLiteral("level:2")},
                                                   {QStringLiteral("Colour name"), QStringLiteral("description")}};
    for (int i = 0; i < fields.size(); ++i)
        if (!w.exec(QStringLiteral("INSERT INTO key_fields (position, name, source) VALUES (?, ?, ?)"),
                    {i + 1, fields.at(i).first, fields.at(i).second}))
            return false;

    const QString unitSql = QStringLiteral("INSERT INTO units (id, code, description, symbol, decimals, factor, is_weight,"
                                           " is_fractional, fraction_number, fraction_symbol, larger_symbol, larger_size)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const double ounce = 29.5735;
    // The factor is the number of cc, or grams for a weight unit, in one unit. The last unit
    // counts 48ths of an ounce with 48 of them to the larger unit: 100 cc is about 162.3 of them,
    // so 3 oz and 18.3 48ths. Cans refer to litres by id 3.
    const QList<QVariantList> units = {
        {1, QStringLiteral("CC"), QStringLiteral("Cubic centimetres"), QStringLiteral("cc"), 2, 1.0, 0, 0, 0, none, none, 0.0},
        {2, QStringLiteral("G"), QStringLiteral("Grams"), QStringLiteral("g"), 2, 1.0, 1, 0, 0, none, none, 0.0},
        {3, QStringLiteral("L"), QStringLiteral("Litres"), QStringLiteral("L"), 3, 1000.0, 0, 0, 0, none, none, 0.0},
        {4, QStringLiteral("KG"), QStringLiteral("Kilograms"), QStringLiteral("kg"), 3, 1000.0, 1, 0, 0, none, none, 0.0},
        {5, QStringLiteral("OZ"), QStringLiteral("Fluid ounces"), QStringLiteral("oz"), 3, ounce, 0, 0, 0, none, none, 0.0},
        {6, QStringLiteral("Y48"), QStringLiteral("Ounces and 48ths"), QStringLiteral("/48"), 1, ounce / 48.0, 0, 1, 48,
         QStringLiteral("/48"), QStringLiteral("oz"), 48.0},
    };
    for (const QVariantList &u : units)
        if (!w.exec(unitSql, u))
            return false;

    for (int i = 0; i < ColorantCount; ++i) {
        const ColorantDef &c = kColorants[i];
        // The names are stored with the unit separator character (0x1F) between them, which,
        // unlike a printable sign, is not expected inside a name.
        const QString names = QString::fromUtf8(c.names).split(QLatin1Char('|')).join(QChar(0x1F));
        // The second price is 85 % of the first and the cost 55 %: 38.00 gives 32.30 and 20.90.
        if (!w.exec(QStringLiteral("INSERT INTO colorants (id, position, code, description, color, specific_weight,"
                                   " names, price1, price2, cost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {i + 1, i + 1, QLatin1String(c.code), QLatin1String(c.description), qint64(oleOfRgb(c.rgb)),
                     c.specificWeight, names, c.pricePerLitre, roundTo(c.pricePerLitre * 0.85, 2),
                     roundTo(c.pricePerLitre * 0.55, 2)}))
            return false;
    }

    // The can's own base quantity is a general 94 % of its capacity; the figure for a particular
    // base, taken from its fill, goes into base_cans further down.
    for (const CanDef &c : kCans)
        if (!w.exec(QStringLiteral("INSERT INTO cans (id, position, code, description, capacity_cc, base_quantity_cc,"
                                   " price1, price2, cost, unit_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 3)"), // litres
                    {c.id, c.id, QLatin1String(c.code), QLatin1String(c.description), c.capacity,
                     roundTo(c.capacity * 0.94, 1), c.price, roundTo(c.price * 0.9, 2), roundTo(c.price * 0.6, 2)}))
            return false;

    // Runs on across products and does not restart, so the four bases of the first product are 1
    // to 4 and the second product begins at 5.
    int baseId = 0;
    for (int p = 0; p < ProductCount; ++p) {
        const ProductDef &prod = kProducts[p];
        if (!w.exec(QStringLiteral("INSERT INTO products (id, code, description) VALUES (?, ?, ?)"),
                    {p + 1, QLatin1String(prod.code), QLatin1String(prod.description)}))
            return false;
        const QStringList canIds = QString::fromLatin1(prod.canIds).split(QLatin1Char(','));
        // Walks the digits of the string up to its terminating zero, one base for each.
        for (const char *t = prod.baseTypes; *t; ++t) {
            const int type = *t - '0';
            const BaseType &bt = kBaseTypes[type];
            ++baseId;
            bases->append({baseId, p, type});
            // Pastel base at 9.50 in a product with factor 1.25 costs 11.88. The hardener costs
            // 1.4 times the base price, and nothing for one-pack products.
            const double price = roundTo(bt.pricePerLitre * prod.priceFactor, 2);
            const double hardener = prod.hardenerRatio > 0.0 ? roundTo(price * 1.4, 2) : 0.0;
            if (!w.exec(QStringLiteral("INSERT INTO bases (id, product_id, code, description, color, specific_weight,"
                                       " price1, price2, cost, hardener_ratio, hardener_price1, hardener_price2,"
                                       " hardener_cost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {baseId, p + 1, QStringLiteral("%1-%2").arg(QLatin1String(prod.code), QLatin1String(bt.code)),
                         QStringLiteral("%1 %2").arg(QLatin1String(prod.description), QLatin1String(bt.description)),
                         qint64(oleOfRgb(bt.rgb)), bt.specificWeight, price, roundTo(price * 0.88, 2),
                         roundTo(price * 0.6, 2), prod.hardenerRatio, hardener, roundTo(hardener * 0.88, 2),
                         roundTo(hardener * 0.6, 2)}))
                return false;
            for (const QString &canId : canIds) {
                const CanDef &can = kCans[canId.toInt() - 1];
                // The parts must add up to the twelve digits ean13 needs: 3 fixed, 2 for the
                // product, 1 for the base type, 2 for the can and 4 zeros. Product, base and can
                // together make the code unique.
                const QString barcode = ean13(QStringLiteral("800%1%2%3").arg(p + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(type).arg(can.id, 2, 10, QLatin1Char('0'))
                                              + QStringLiteral("0000"));
                if (!w.exec(QStringLiteral("INSERT INTO base_cans (base_id, can_id, base_quantity_cc, barcode)"
                                           " VALUES (?, ?, ?, ?)"),
                            {baseId, can.id, roundTo(can.capacity * bt.fill, 1), barcode}))
                    return false;
            }
        }
    }

    // The optical data a maker's calibration would give: every colorant in every base, the bases'
    // own by their white content, and the surface constants of each finish.
    const DemoOptics &demo = demoOptics();
    // Entries are keyed by codes and not by ids, so the base code is put together just as it was
    // for the bases table, such as "IM-P".
    FormulaDbOptics::Data optics;
    for (const BaseRow &b : *bases) {
        const QString product = QLatin1String(kProducts[b.product].code);
        const QString base = QStringLiteral("%1-%2").arg(product, QLatin1String(kBaseTypes[b.type].code));
        // An entry without a colorant code holds the optics of the base itself.
        optics.entries.append({product, base, QString(), demo.bases.at(b.type)});
        for (int c = 0; c < ColorantCount; ++c)
            optics.entries.append({product, base, QLatin1String(kColorants[c].code), demo.colorants.at(c)});
    }
    for (int p = 0; p < ProductCount; ++p)
        optics.surfaces.append({QLatin1String(kProducts[p].code), surfaceOf(p)});
    if (!w.writeOptics(optics))
        return false;

    // Level 1: the product lines; level 2: every collection under each of them.
    for (int p = 0; p < ProductCount; ++p) {
        // Level 2 ids continue after the products: 8 products and 12 collections give 9 to 104,
        // and the first collection of the second product is 8 + 12 + 0 + 1 = 21. The formula loop
        // computes parent_id by the same expression, so the two must change together.
        if (!w.exec(QStringLiteral("INSERT INTO selections (id, level, parent_id, code, description) VALUES (?, 1, 0, ?, ?)"),
                    {p + 1, QLatin1String(kProducts[p].code), QLatin1String(kProducts[p].description)}))
            return false;
        for (int c = 0; c < CollectionCount; ++c)
            if (!w.exec(QStringLiteral("INSERT INTO selections (id, level, parent_id, code, description)"
                                       " VALUES (?, 2, ?, ?, ?)"),
                        {ProductCount + p * CollectionCount + c + 1, p + 1, QLatin1String(kCollections[c].code),
                         QLatin1String(kCollections[c].description)}))
                return false;
    }

    const QString ruleSql = QStringLiteral("INSERT INTO rules (id, category, query, severity, message, replaced_colorant_id,"
                                           " in_grams, elements, group_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Level 1 selection id of Floor Epoxy 2K: its 1-based position in kProducts.
    const int floorEpoxy = 6;
    // The numbers after C are colorant ids. In rule 4, colorant 14 (Lemon Yellow) is the one
    // replaced and "5:1" names colorant 5, Bright Yellow, as its substitute.
    const QList<QVariantList> rules = {
        {1, 1, QStringLiteral("C11;C7"), 32, QStringLiteral("Phthalo Green and Fast Red together give a muddy colour."),
         0, 0, none, none},
        {2, 0, QStringLiteral("S1=%1").arg(floorEpoxy), 16,
         QStringLiteral("Two-pack floor paint: add the hardener just before use."), 0, 0, none, none},
        {3, 4, QStringLiteral("C2>=250"), 48,
         QStringLiteral("More than 250 cc of Carbon Black in one can: the paint would not dry."), 0, 0, none, none},
        {4, 5, QStringLiteral("C14"), 0, QStringLiteral("Lemon Yellow replaced by Bright Yellow."), 14, 0,
         QStringLiteral("5:1"), none},
        {5, 3, QStringLiteral("C7"), 0, none, 0, 0, none, QStringLiteral("Organic red: fades in sunlight")},
        {6, 3, QStringLiteral("C8"), 0, none, 0, 0, none, QStringLiteral("Magenta: fades in sunlight")},
        {7, 2, QStringLiteral("C1"), 0, QStringLiteral("Stir the white colorant before dispensing."), 0, 0, none,
         none},
    };
    for (const QVariantList &r : rules)
        if (!w.exec(ruleSql, r))
            return false;
    return true;
}

} // namespace

// Returns false with a reason in error, which may be null. The database is built beside the
// target, so a failure while building leaves an existing target untouched. Zero formulas is
// allowed and gives the reference data alone. The same options repeat the same random choices, as
// the generator is seeded from them.
bool DemoDatabase::generate(const QString &mainDbPath, const Options &options, QString *error,
                            const std::function<void(int)> &progress)
{
    // Returns false so that a failed check can report and leave in one statement.
    auto failWith = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (options.formulas < 0)
        return failWith(QStringLiteral("The number of formulas cannot be negative."));
    const QFileInfo target(mainDbPath);
    if (!QDir().mkpath(target.absolutePath()))
        return failWith(QStringLiteral("The folder %1 cannot be created.").arg(target.absolutePath()));
    // In the target's own folder, so the final rename stays on one file system.
    const QString tmpPath = mainDbPath + QStringLiteral(".tmp");
    // A file left by an interrupted run would otherwise be opened and added to.
    QFile::remove(tmpPath);

    // A fresh name keeps this build apart from other connections open in the program.
    const QString connection = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-demo"));
    QString failure;
    {
        // The connection and its queries live in this inner block, because Qt wants them all gone
        // before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(tmpPath);
        Writer w(db);
        // The file is private until it is renamed into place, so nothing needs a journal.
        bool ok = db.open() && w.exec(QStringLiteral("PRAGMA journal_mode = OFF"))
                  && w.exec(QStringLiteral("PRAGMA synchronous = OFF"))
                  && FormulaDbSchema::prepare(db, FormulaDbSchema::File::Main, true, &failure) && db.transaction();
        QList<BaseRow> bases;
        // From here on each step runs only while ok holds, so the first failure skips the rest and
        // its reason is kept.
        ok = ok && writeReference(w, options, &bases);

        QRandomGenerator rng(options.seed);
        const int leaves = ProductCount * CollectionCount;
        // Rounded up, so there are enough cards for the fullest leaf. With 1000 formulas on 96
        // leaves this is 11.
        const int perCollection = (options.formulas + leaves - 1) / leaves;
        // Four digits at least, more once a collection has 10000 cards, so that codes within a
        // collection have equal length and sort in number order.
        const int digits = qMax(4, int(QString::number(perCollection).size()));
        // Made once per collection and shared by all the products, so a card keeps its code and
        // name from product to product while the mixed recipe may differ.
        QList<QList<Card>> cards(CollectionCount);
        for (int c = 0; ok && c < CollectionCount; ++c)
            for (int k = 0; k < perCollection; ++k)
                cards[c] << makeCard(kCollections[c], k + 1, digits, rng);

        QSqlQuery insert(db);
        // Prepared once and bound anew for each formula. reference_cc is the literal 1000, because
        // recipes are in cc per litre of base.
        ok = ok && insert.prepare(QStringLiteral(
                 "INSERT INTO formulas (id, parent_id, code, description, base_id, reference_cc, color, band, notes,"
                 " created, lines) VALUES (?, ?, ?, ?, ?, 1000, ?, ?, ?, ?, ?)"));
        // The index holds each colour as the model gives it; the stored colour is only the
        // nearest a screen shows.
        QSqlQuery lab(db);
        ok = ok && lab.prepare(QStringLiteral("INSERT INTO formula_lab (formula_id, color, l, a, b) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery price(db);
        ok = ok && price.prepare(QStringLiteral("INSERT INTO formula_prices (formula_id, can_id, list, price) VALUES (?, ?, ?, ?)"));
        const QDate firstDay(2019, 1, 1);
        qint64 id = 0;
        int lastPercent = -1;
        // A leaf is one collection under one product; leaves run through all the collections of a
        // product before the next product.
        for (int leaf = 0; ok && leaf < leaves; ++leaf) {
            const int p = leaf / CollectionCount;
            const int c = leaf % CollectionCount;
            // The remainder goes to the first leaves: 1000 formulas give 11 to each of the first
            // 40 leaves and 10 to the other 56, which makes 1000 again.
            const int count = options.formulas / leaves + (leaf < options.formulas % leaves ? 1 : 0);
            for (int k = 0; ok && k < count; ++k) {
                const Card &card = cards.at(c).at(k);
                // The product's nearest base to the card's; a product without it mixes its own shade.
                int baseType = -1;
                int baseId = 0;
                // Floor Epoxy has no clear base, so a card for the clear base is mixed there in
                // the deep one. The test for a negative baseType accepts the product's first base
                // whatever its distance.
                for (const BaseRow &b : bases)
                    if (b.product == p && (baseType < 0 || std::abs(b.type - card.baseType) < std::abs(baseType - card.baseType))) {
                        baseType = b.type;
                        baseId = b.id;
                    }
                // The dearest lines (enamel, epoxy) carry more binder and take 15 % more colorant
                // for the same shade.
                const double factor = kProducts[p].priceFactor > 2.0 ? 1.15 : 1.0;
                // The colorant must fit in the room the base leaves in the can: a formula
                // that overflows its can cannot be dispensed. Deep shades on a base with
                // little room are held to that room, keeping their proportions.
                const double fill = kBaseTypes[qMax(0, baseType)].fill;
                // The space left by the base, per litre of base, less 2 % of slack. A fill of 0.94
                // leaves 0.06 / 0.94 of a litre, 63.8 cc, so 62.6 cc may be used.
                const double room = (1.0 - fill) / fill * 1000.0 * 0.98;
                double load = 0.0;
                for (double amount : card.amounts)
                    load += amount * factor;
                // A load of 150 against a room of 121 scales each amount by about 0.81; a load
                // that fits is left as it is.
                const double fit = load > room ? room / load : 1.0;
                const Colour::SurfaceConstants surface = surfaceOf(p);
                QList<double> scaled;
                for (double amount : card.amounts)
                    scaled << amount * factor * fit;
                // The card was checked in its own base and surface; here the base, surface and
                // strength can all differ, so the limit is searched again.
                const double thinning = thinningToShow(baseType, card.colorants, scaled, surface);
                QList<QPair<qint32, double>> lines;
                QList<double> amounts;
                double colorantCost = 0.0;
                for (int i = 0; i < card.colorants.size(); ++i) {
                    // Rounded down, since rounding up could bring back some of what the room and
                    // the screen limit took away: 2.3456 becomes 2.345. The minimum keeps a tiny
                    // share from becoming a line of zero.
                    const double cc = qMax(0.001, std::floor(scaled.at(i) * thinning * 1000.0) / 1000.0);
                    lines.append({card.colorants.at(i) + 1, cc});
                    amounts << cc;
                    // Price of the colorant in a litre of base at the first list's rate: 5 cc at
                    // 42.00 a litre adds 0.21.
                    colorantCost += cc * kColorants[card.colorants.at(i)].pricePerLitre / 1000.0;
                }
                // The stored colour is what the stored recipe gives, so swatch and recipe agree.
                const Colour::Lab d65 = predictedLab(baseType, card.colorants, amounts, surface);
                const quint32 colour = oleOf(swatchOf(d65));
                // The limits belong to the dearer band, so a cost of exactly 1.0 is band B.
                const QString band = colorantCost < 1.0 ? QStringLiteral("A")
                                     : colorantCost < 3.0 ? QStringLiteral("B")
                                     : colorantCost < 6.0 ? QStringLiteral("C")
                                                          : QStringLiteral("D");
                // The generator is drawn from only for the clear base, as the test stops at other
                // types; about one such formula in four gets the note.
                const QString note = baseType == 3 && rng.bounded(4) == 0
                                         ? QStringLiteral("Apply two coats for full opacity.")
                                         : QStringLiteral("");
                ++id;
                // Values go in the order of the column list above; the literal reference_cc takes
                // none.
                insert.addBindValue(id);
                // Must match the level 2 ids given out in writeReference.
                insert.addBindValue(ProductCount + p * CollectionCount + c + 1);
                insert.addBindValue(card.code);
                insert.addBindValue(card.description);
                insert.addBindValue(baseId);
                insert.addBindValue(qint64(colour));
                insert.addBindValue(band);
                insert.addBindValue(note);
                // Noon on a day 0 to 2499 days after firstDay.
                insert.addBindValue(FormulaDb::toOleDate(QDateTime(firstDay.addDays(qint64(rng.bounded(2500))), QTime(12, 0))));
                insert.addBindValue(FormulaDbStore::packLines(lines));
                ok = insert.exec() || w.fail(insert);
                // Taken from the model's result and not from the rounded swatch, but relative to
                // D50 like the Lab read back from stored colours.
                const Colour::Lab d50 = Colour::labD65ToD50(d65);
                lab.addBindValue(id);
                lab.addBindValue(qint64(colour));
                lab.addBindValue(d50.L);
                lab.addBindValue(d50.a);
                lab.addBindValue(d50.b);
                ok = ok && (lab.exec() || w.fail(lab));
                // A few signal colours are sold at a fixed price per can.
                if (ok && c == CollectionCount - 1 && k % 25 == 0) {
                    for (const CanDef &can : kCans)
                        for (int list = 0; ok && list < 2; ++list) {
                            price.addBindValue(id);
                            price.addBindValue(can.id);
                            price.addBindValue(list);
                            // A flat 19.90 a litre on list 0 and 10 % less on list 1, so a 1 L can
                            // costs 19.90 or 17.91.
                            price.addBindValue(roundTo(can.capacity / 1000.0 * 19.9 * (list == 0 ? 1.0 : 0.9), 2));
                            ok = price.exec() || w.fail(price);
                        }
                }
                // The id equals the number of formulas written so far. It is 64 bits wide, so
                // multiplying by 100 does not overflow for large counts.
                const int percent = options.formulas > 0 ? int(id * 100 / options.formulas) : 100;
                if (progress && percent != lastPercent) {
                    lastPercent = percent;
                    // Reported only when the figure changes, and held at 99 because the ranks, the
                    // commit and the rename are still to come.
                    progress(qMin(percent, 99));
                }
            }
        }
        // Ends the three prepared statements, so that none is still active on the connection at
        // the commit.
        insert.finish();
        lab.finish();
        price.finish();
        // These two steps come after all the formulas and their Lab rows are in, and before the
        // commit, so they work on the full set within the open transaction.
        ok = ok && FormulaLab::markCurrent(db, &failure);
        ok = ok && FormulaRanks::rebuild(db, false, &failure);
        ok = ok && db.commit();
        // A reason given by a helper function comes first, then the writer's latest error, then
        // that of the connection.
        if (!ok && failure.isEmpty())
            failure = w.error().isEmpty() ? db.lastError().text() : w.error();
        if (!ok)
            db.rollback();
        // The file must be closed before it is renamed; Windows refuses to move an open one.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (failure.isEmpty()) {
        // QFile::rename does not overwrite, so the old database has to go first. This point is
        // reached only when the new one is complete and closed.
        QFile::remove(mainDbPath);
        if (!QFile::rename(tmpPath, mainDbPath))
            failure = QStringLiteral("%1 cannot be replaced.").arg(mainDbPath);
    }
    if (!failure.isEmpty()) {
        // Clears away the partial file whether the build or the rename failed.
        QFile::remove(tmpPath);
        return failWith(QStringLiteral("The demo database could not be written: %1").arg(failure));
    }
    // Sent only once the finished database is in place, so 100 means that it can be opened.
    if (progress)
        progress(100);
    return true;
}
