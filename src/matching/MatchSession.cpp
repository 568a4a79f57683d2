/*
 * Matches one sample against the formula database and turns the outcome into priced offers.
 * prepare() builds a request from the target, base, can and colorant limits held here and does the
 * database reading, ColourMatch::finish() computes the formulations, and take() makes offers of
 * the result; run() does the three in a row. A target and a base with its can must be set before
 * prepare(). Base and can must then stay as they are until take() has run, because take() scales
 * the amounts by the chosen can's base quantity.
 */
#include "matching/MatchSession.h"

#include "matching/MatchTarget.h"
#include "outside/colour/ColourScience.h"
#include "outside/colour_match/MeasurementFile.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaPrice.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"

#include <QSet>
#include <QSqlDatabase>

#include <cmath>

namespace
{

// The separator keeps two pairs of codes from running together: without it, product "A" with base
// "BC" and product "AB" with base "C" would give the same key.
QString baseKey(const QString &product, const QString &base)
{
    return product + QLatin1Char('\x1f') + base;
}

// Packs the colour with red in the lowest byte, then green, then blue: red 255, green 128, blue 0
// gives 255 + 128 * 256 = 33023. The Lab is brought to D50 first, as rgbFromLab is given D50
// values here.
quint32 oleOf(const Colour::Lab &labD65)
{
    const QColor rgb = Colour::rgbFromLab(Colour::labD65ToD50(labD65));
    return quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16;
}

} // namespace

MatchSession::MatchSession(FormulaDbConnection &db) : m_db(db) {}

// Offers made for the earlier sample are dropped with it; the base, the can and the colorant
// limits stay for the next match.
void MatchSession::setTarget(const MatchTarget &target, const QString &name)
{
    m_target = target;
    m_targetName = name;
    m_nearest.clear();
    m_corrected.clear();
    m_formulated.clear();
}

// A base is listed when the optical data has both an entry for the base itself and at least one
// for a colorant in it. A closed database or a failed read gives an empty list.
QList<FormulaDb::Base> MatchSession::bases() const
{
    FormulaDbOptics::Data data;
    QString error;
    // The false asks Qt for the connection as it is, without opening it if it is closed.
    QSqlDatabase main = QSqlDatabase::database(m_db.mainConnectionName(), false);
    if (!main.isOpen() || !FormulaDbOptics::read(main, &data, &error))
        return {};
    QSet<QString> withBase, withColorant;
    // An entry with no colorant code describes the base alone; the others describe a colorant in
    // that base.
    for (const FormulaDbOptics::Entry &e : data.entries)
        (e.colorant.isEmpty() ? withBase : withColorant).insert(baseKey(e.product, e.base));
    // Bases carry their product's id but the optical data its code, so ids are translated to codes
    // before the keys can be compared.
    QHash<qint32, QString> productCodes;
    for (const FormulaDb::Product &p : m_db.products())
        productCodes.insert(p.id, p.code);
    QList<FormulaDb::Base> out;
    for (const FormulaDb::Base &b : m_db.bases()) {
        const QString key = baseKey(productCodes.value(b.productId), b.code);
        if (withBase.contains(key) && withColorant.contains(key))
            out.append(b);
    }
    return out;
}

// Keeps the cans that hold some base and leave room above it: 950 cc of base in a 1000 cc can
// passes, 1000 cc in the same can does not.
QList<FormulaDb::Can> MatchSession::cans(qint32 baseId) const
{
    QList<FormulaDb::Can> out;
    for (const FormulaDb::Can &c : m_db.cansOfBase(baseId)) {
        if (c.baseQuantityCc > 0.0 && c.capacityCc > c.baseQuantityCc)
            out.append(c);
    }
    return out;
}

void MatchSession::startFrom(const Formula *current)
{
    if (current && current->inCan().hasBase() && current->inCan().hasCan()
        && setBaseAndCan(current->inCan().base().id, current->inCan().can().id))
        return;
    // Takes the first base that has a usable can. If none has, the earlier choice stays, which in
    // a new session is base 0, and prepare() refuses that.
    for (const FormulaDb::Base &b : bases()) {
        const QList<FormulaDb::Can> sold = cans(b.id);
        if (!sold.isEmpty() && setBaseAndCan(b.id, sold.first().id))
            return;
    }
}

// Both ids are stored together once both are found, so a refused call leaves the earlier base and
// can in place.
bool MatchSession::setBaseAndCan(qint32 baseId, qint32 canId)
{
    bool known = false;
    for (const FormulaDb::Base &b : bases())
        known = known || b.id == baseId;
    if (!known)
        return false;
    for (const FormulaDb::Can &c : cans(baseId)) {
        if (c.id == canId) {
            m_baseId = baseId;
            m_canId = canId;
            return true;
        }
    }
    return false;
}

namespace
{

// The matching core's refusal in the operator's language; its English text where it has no
// kind (a database's own error).
QString refusalText(const ColourMatch::Result &result)
{
    using ColourMatch::Refusal;
    switch (result.refusal) {
    case Refusal::UnknownBase:
        return Translate(28768, QStringLiteral("The database does not have this base."));
    case Refusal::NoRoom:
        return Translate(28769, QStringLiteral("The can has no room for colorant."));
    case Refusal::NoOptics:
        return Translate(28770, QStringLiteral("The base %1 has no optical data: import the colorants' calibration first."))
            .arg(result.refusedBase);
    case Refusal::NoHeldColorant:
        return Translate(28771, QStringLiteral("The station's tanks hold none of the allowed colorants calibrated in base %1."))
            .arg(result.refusedBase);
    case Refusal::NoAllowedColorant:
        return Translate(28772, QStringLiteral("None of the allowed colorants is calibrated in base %1."))
            .arg(result.refusedBase);
    // With these named and no default case, the compiler can warn when a kind is added to Refusal
    // without a text here.
    case Refusal::None:
    case Refusal::Database:
        break;
    }
    return result.error;
}

} // namespace

std::optional<ColourMatch::Prepared> MatchSession::prepare(QString *error) const
{
    if (!m_target) {
        *error = Translate(28742, QStringLiteral("Give the sample's colour first: type it or open a measurement file."));
        return std::nullopt;
    }
    ColourMatch::Request request;
    request.baseId = m_baseId;
    // The volumes are looked up again from the ids. If the can is no longer among the usable ones
    // they stay at zero, and the next check refuses the match.
    for (const FormulaDb::Can &c : cans(m_baseId)) {
        if (c.id == m_canId) {
            request.baseVolumeCc = c.baseQuantityCc;
            request.canCapacityCc = c.capacityCc;
        }
    }
    if (m_baseId == 0 || !(request.baseVolumeCc > 0.0)) {
        *error = Translate(28743, QStringLiteral("Choose a base with optical data and a can to match in."));
        return std::nullopt;
    }
    request.target = MatchInput::formulationTarget(*m_target);
    request.allowedColorants = m_allowed;
    // Unset and empty differ here: unset means no station is known and sets no limit, while an
    // empty list means the tanks hold nothing to formulate with.
    request.stationColorants = m_station;
    // With a spectrum, a match that fails under shop light or tungsten is ranked down.
    request.metamerismWeight = m_target->hasSpectrum ? 0.5 : 0.0;
    // The operator chose the base of the formula on screen, not necessarily one that reaches
    // the sample: new formulations are looked for in the product's other bases too.
    request.everyBase = true;
    ColourMatch::Prepared prepared = ColourMatch::prepare(m_db, request);
    if (!prepared.result.ok()) {
        *error = refusalText(prepared.result);
        return std::nullopt;
    }
    return prepared;
}

// The && stops at a failed prepare(), which has then filled the error; otherwise take() fills it
// if the computing half fails.
bool MatchSession::run(QString *error)
{
    const std::optional<ColourMatch::Prepared> prepared = prepare(error);
    return prepared && take(ColourMatch::finish(*prepared), error);
}

// The lists are emptied before the result is checked, so a failed match leaves no offers of an
// earlier one on show.
bool MatchSession::take(const ColourMatch::Result &result, QString *error)
{
    m_nearest.clear();
    m_corrected.clear();
    m_formulated.clear();
    if (!result.ok()) {
        *error = refusalText(result);
        return false;
    }
    // Proposals name their base by code alone, so the chosen base's product is needed to turn that
    // code back into an id in proposalFormula().
    qint32 productId = 0;
    for (const FormulaDb::Base &b : m_db.bases()) {
        if (b.id == m_baseId)
            productId = b.productId;
    }
    for (const ColourMatch::Nearest &n : result.nearest) {
        Offer offer;
        offer.kind = Kind::Nearest;
        offer.index = int(m_nearest.size());
        offer.proposal = n.asPoured;
        offer.predicted = n.predicted;
        offer.hit = n.hit;
        offer.title = QString(n.hit.code + QLatin1Char(' ') + n.hit.description).trimmed();
        // This can be empty when the formula does not load. The offer is still listed, without a
        // price.
        offer.formula = databaseFormula(n.hit);
        price(offer);
        m_nearest.append(offer);
    }
    if (result.corrected) {
        Offer offer;
        offer.kind = Kind::Corrected;
        offer.proposal = *result.corrected;
        // The correction starts from the first of the nearest formulas, so that entry gives it its
        // hit and the code in its title.
        if (!result.nearest.isEmpty())
            offer.hit = result.nearest.first().hit;
        offer.title = Translate(28744, QStringLiteral("%1 corrected")).arg(offer.hit.code);
        offer.formula = proposalFormula(offer.proposal, productId, offer.title);
        price(offer);
        m_corrected.append(offer);
    }
    for (const ColourMatch::Proposal &p : result.formulated) {
        Offer offer;
        offer.kind = Kind::Formulated;
        // The index is read before the append, so it equals the offer's place in its list; the
        // title adds one, and index 0 reads as formulation 1.
        offer.index = int(m_formulated.size());
        offer.proposal = p;
        offer.title = Translate(28745, QStringLiteral("New formulation %1")).arg(offer.index + 1);
        offer.formula = proposalFormula(p, productId, offer.title);
        price(offer);
        m_formulated.append(offer);
    }
    return true;
}

// The reference is to the session's own list, whose contents change at the next setTarget() or
// take().
const QList<MatchSession::Offer> &MatchSession::offers(Kind kind) const
{
    return kind == Kind::Nearest ? m_nearest : kind == Kind::Corrected ? m_corrected : m_formulated;
}

bool MatchSession::hasOffers() const
{
    return !m_nearest.isEmpty() || !m_corrected.isEmpty() || !m_formulated.isEmpty();
}

// The can chosen for the match, or in a formula of another base the can of the same size.
int MatchSession::canPositionIn(const Formula &formula) const
{
    // Positions count from 1, which leaves 0 free to mean that no can fits.
    if (const int position = formula.canPosition(m_canId))
        return position;
    double capacity = 0.0;
    for (const FormulaDb::Can &c : cans(m_baseId)) {
        if (c.id == m_canId)
            capacity = c.capacityCc;
    }
    const QList<FormulaDb::Can> list = formula.cans();
    for (int i = 0; i < list.size(); ++i) {
        // Sizes match within 0.05 cc: for a 1000 cc can, 1000.04 passes and 1000.1 does not. The
        // test on capacity stops a chosen can that was not found, left at 0, from matching a can
        // without a size.
        if (capacity > 0.0 && std::abs(list.at(i).capacityCc - capacity) < 0.05 && list.at(i).baseQuantityCc > 0.0)
            return i + 1;
    }
    return 0;
}

std::optional<Formula> MatchSession::databaseFormula(const FormulaDb::ColourHit &hit) const
{
    std::optional<Formula> formula = Formula::loadFromAdvancedKey(m_db, hit.key, m_db.databaseInfo().levelCount);
    if (!formula)
        return std::nullopt;
    // If no can fits, the formula is still returned, with the can selection it was loaded with.
    if (const int position = canPositionIn(*formula))
        formula->selectCan(position);
    return formula;
}

// Made as a formula from another program is made (a manual formula given its base, can and
// lines), so that it prices, labels and doses as any other.
std::optional<Formula> MatchSession::proposalFormula(
    const ColourMatch::Proposal &proposal, qint32 productId, const QString &title) const
{
    qint32 baseId = 0;
    for (const FormulaDb::Base &b : m_db.bases()) {
        if (b.productId == productId && b.code == proposal.base)
            baseId = b.id;
    }
    double matchedVolume = 0.0;
    for (const FormulaDb::Can &c : cans(m_baseId)) {
        if (c.id == m_canId)
            matchedVolume = c.baseQuantityCc;
    }
    Formula formula;
    formula.prepareManual(m_db);
    // The base goes in before the can, because canPositionIn() searches the cans the formula
    // itself lists. If either cannot be set there is no formula.
    if (baseId == 0 || !formula.setBase(m_db, baseId))
        return std::nullopt;
    const int position = canPositionIn(formula);
    if (position == 0 || !formula.selectCan(position) || !(matchedVolume > 0.0))
        return std::nullopt;
    // A correction in the nearest formula's own base may sit in another quantity of base.
    const double scale = formula.inCan().baseQuantityCc() / matchedVolume;
    QHash<QString, qint32> colorantIds;
    for (const FormulaDb::Colorant &c : m_db.colorants())
        colorantIds.insert(c.code, c.id);
    FormulaInCan &in = formula.editInCan();
    in.clearLines();
    // One colorant that is unknown or cannot be added discards the whole formula, since the
    // remaining lines would make another colour. With a match in 950 cc and a can of 475 cc of
    // base, the scale is 0.5 and a 4 cc line becomes 2 cc.
    for (const ColourMatch::Line &line : proposal.lines) {
        if (!colorantIds.contains(line.code) || !formula.addColorant(colorantIds.value(line.code), line.cc * scale))
            return std::nullopt;
    }
    formula.setCode(m_targetName);
    formula.setDescription(title);
    formula.setNumberOfCans(1);
    // The colour stored is the one the model predicts for this recipe, not the sample's; the
    // sample is kept beside it as the match target.
    formula.setColor(oleOf(proposal.prediction.lab));
    formula.setMatchTarget(m_target);
    formula.setCreationDate(FormulaDb::toOleDate(Clock::instance().now()));
    formula.resetNames();
    return formula;
}

// An offer without a formula keeps its unpriced defaults. A total of zero or less also counts as
// unpriced and leaves the text empty.
void MatchSession::price(Offer &offer) const
{
    if (!offer.formula)
        return;
    const FormulaPrice p = offer.formula->price(2);
    offer.price = p.totalPrice();
    offer.priced = p.totalPrice() > 0;
    offer.priceText = offer.priced ? p.format(p.totalPrice()) : QString();
}
