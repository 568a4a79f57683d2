/*
 * Keeps a formula's content in implicitly shared data and holds its dependent parts in step:
 * choosing a can rescales the quantities, choosing a base replaces product, cans and the matching
 * text fields. The reference data of the connected database comes in through attach, which
 * prepareManual and setBase call themselves; without it addColorant fails and the standard text
 * fields are not rebuilt. Can changes run through applyCans and selectCan, so that the can list,
 * the selected position and the can held by inCan agree.
 */
#include "outside/formula_db/Formula.h"

#include "outside/formula_db/FormulaData.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaPrice.h"

// The copy operations and the destructor are defaulted here because QSharedDataPointer needs the
// complete FormulaData, which the header only declares.
Formula::Formula() : d(new FormulaData) {}
Formula::Formula(const Formula &other) = default;
Formula &Formula::operator=(const Formula &other) = default;
Formula::~Formula() = default;

qint64 Formula::id() const { return d->id; }
bool Formula::isCustom() const { return d->custom; }
void Formula::setCustom(bool custom) { d->custom = custom; }
QString Formula::code() const { return d->code; }
QString Formula::description() const { return d->description; }
void Formula::setCode(const QString &code) { d->code = code; }
void Formula::setDescription(const QString &description) { d->description = description; }
bool Formula::hasColor() const { return d->hasColor; }
quint32 Formula::color() const { return d->color; }

void Formula::setColor(quint32 oleColor)
{
    d->color = oleColor;
    // The flag tells a colour of value 0 from no colour at all.
    d->hasColor = true;
}

std::optional<MatchTarget> Formula::matchTarget() const { return d->matchTarget; }
void Formula::setMatchTarget(const std::optional<MatchTarget> &target) { d->matchTarget = target; }

int Formula::textFieldCount() const { return int(d->fields.size()); }

QString Formula::textField(int position) const
{
    return position >= 1 && position <= d->fields.size() ? d->fields.at(position - 1) : QString();
}

void Formula::setTextField(int position, const QString &text)
{
    // Positions above 64 are ignored, which bounds the padding below.
    if (position < 1 || position > 64)
        return;
    // Setting field 5 of a formula with two fields first appends three empty ones, so no position
    // is skipped.
    while (d->fields.size() < position)
        d->fields.append(QString());
    d->fields[position - 1] = text;
}

QStringList Formula::textFields() const { return d->fields; }

QStringList Formula::names() const
{
    // Names set by hand win even when the list is empty; the separate flag, not the content,
    // decides.
    if (d->namesSet)
        return d->names;
    QStringList out;
    if (d->custom)
        for (const QString &k : d->keys)
            if (!k.trimmed().isEmpty())
                out << k.trimmed();
    // A custom formula whose keys are all blank falls through to its selections, code and
    // description.
    if (!out.isEmpty())
        return out;
    for (const FormulaDb::SelectionEntry &e : d->selections)
        if (!e.text().isEmpty())
            out << e.text();
    for (const QString &t : {d->code, d->description})
        if (!t.isEmpty())
            out << t;
    return out;
}

void Formula::setNames(const QStringList &names)
{
    d->names = names;
    d->namesSet = true;
}

void Formula::resetNames()
{
    d->names.clear();
    d->namesSet = false;
}

QString Formula::title() const
{
    QStringList parts;
    // Only neighbours are compared: "Red", "Red", "Blue" gives "Red - Blue", while "Red", "Blue",
    // "Red" keeps all three.
    for (const QString &name : names())
        if (!name.isEmpty() && (parts.isEmpty() || parts.last() != name))
            parts << name;
    return parts.join(QStringLiteral(" - "));
}

int Formula::selectionCount() const { return int(d->selections.size()); }

FormulaDb::SelectionEntry Formula::selection(int position) const
{
    return position >= 1 && position <= d->selections.size() ? d->selections.at(position - 1)
                                                               : FormulaDb::SelectionEntry();
}

QList<FormulaDb::SelectionEntry> Formula::selections() const { return d->selections; }

void Formula::setSelections(const QList<FormulaDb::SelectionEntry> &entries)
{
    d->selections = entries;
    // Text fields of a standard formula may come from its selection levels, so they are worked out
    // again; a custom formula keeps its own.
    if (!d->custom)
        rebuildStandardFields();
}

int Formula::noteCount() const { return int(d->notes.size()); }

QString Formula::noteAt(int position) const
{
    return position >= 1 && position <= d->notes.size() ? d->notes.at(position - 1) : QString();
}

QStringList Formula::notes() const { return d->notes; }
void Formula::setNotes(const QStringList &notes) { d->notes = notes; }

QString Formula::note() const
{
    QStringList parts;
    // Blank notes are dropped, but the others keep their surrounding blanks.
    for (const QString &n : d->notes)
        if (!n.trimmed().isEmpty())
            parts << n;
    return parts.join(QStringLiteral("\r\n"));
}

QString Formula::barcode() const { return d->inCan.hasCan() ? d->inCan.can().barcode : QString(); }
QString Formula::jobNumber() const { return d->jobNumber; }
void Formula::setJobNumber(const QString &jobNumber) { d->jobNumber = jobNumber; }
QString Formula::colorantBand() const { return d->band; }
void Formula::setColorantBand(const QString &band) { d->band = band; }

int Formula::keyCount() const { return int(d->keys.size()); }

QString Formula::key(int position) const
{
    return position >= 1 && position <= d->keys.size() ? d->keys.at(position - 1) : QString();
}

void Formula::setKey(int position, const QString &text)
{
    // Unlike setTextField this never lengthens the list; a new key needs addKey first.
    if (position >= 1 && position <= d->keys.size())
        d->keys[position - 1] = text;
}

void Formula::addKey(const QString &text) { d->keys.append(text); }
QStringList Formula::keys() const { return d->keys; }
qint32 Formula::productId() const { return d->productId; }
QString Formula::productName() const { return d->productName; }

QList<FormulaDb::Can> Formula::cans() const { return d->cans; }
int Formula::canCount() const { return int(d->cans.size()); }

FormulaDb::Can Formula::can(int position) const
{
    return position >= 1 && position <= d->cans.size() ? d->cans.at(position - 1) : FormulaDb::Can();
}

int Formula::selectedCan() const { return d->selectedCan; }

bool Formula::selectCan(int position)
{
    if (position < 1 || position > d->cans.size())
        return false;
    const FormulaDb::Can target = d->cans.at(position - 1);
    // Refused before anything changes, since scaling to a quantity of 0 would lose the proportions
    // of the lines.
    if (target.baseQuantityCc <= 0.0)
        return false;
    // Going from a can with 1000 cc of base to one with 2500 cc scales by 2500 / 1000 = 2.5.
    FormulaInCan &in = d->inCan;
    // While no quantity is known the lines are taken as entered for this can.
    if (in.m_baseQuantityCc > 0.0)
        in.scale(target.baseQuantityCc / in.m_baseQuantityCc);
    // The can is set after the scaling, because the factor is worked out from the base quantity
    // held until then.
    in.setCan(target);
    d->selectedCan = position;
    return true;
}

void Formula::clearSelectedCan()
{
    d->selectedCan = 0;
    d->inCan.clearCan();
}

int Formula::canPosition(qint32 canId) const
{
    for (int i = 0; i < d->cans.size(); ++i)
        if (d->cans.at(i).id == canId)
            return i + 1;
    return 0;
}

int Formula::numberOfCans() const { return d->numberOfCans; }
// A negative count is stored as 0.
void Formula::setNumberOfCans(int cans) { d->numberOfCans = qMax(0, cans); }

const FormulaInCan &Formula::inCan() const { return d->inCan; }
// Calling this detaches the shared data, but a reference kept while the formula is copied would
// then write into the copy as well, so fetch it anew after copying.
FormulaInCan &Formula::editInCan() { return d->inCan; }

bool Formula::addColorant(qint32 colorantId, double cc)
{
    const FormulaDb::Colorant *c = d->ctx ? d->ctx->colorant(colorantId) : nullptr;
    if (!c)
        return false;
    d->inCan.addColorant(*c, cc);
    return true;
}

double Formula::adjustment() const { return d->adjustment; }

bool Formula::setAdjustment(double percent)
{
    // At -100 the quantities would become 0 and the next change would divide by 0.
    if (percent <= -100.0)
        return false;
    // The old percentage is taken out as the new one goes in, so adjustments don't pile up: from
    // 10 to 20 the factor is 1.2 / 1.1, which takes a line of 110 cc to 120 cc.
    d->inCan.scale((1.0 + percent / 100.0) / (1.0 + d->adjustment / 100.0));
    d->adjustment = percent;
    return true;
}

double Formula::creationDate() const { return d->created; }
void Formula::setCreationDate(double oleDate) { d->created = oleDate; }
qint64 Formula::idValue() const { return d->idValue; }
void Formula::setIdValue(qint64 value) { d->idValue = value; }

void Formula::applyCans(const QList<FormulaDb::Can> &cans, qint32 preferredCanId)
{
    const qint32 keep = preferredCanId;
    d->cans = cans;
    d->selectedCan = 0;
    d->inCan.clearCan();
    if (cans.isEmpty())
        return;
    const int position = canPosition(keep);
    // An id that is not in the list gives position 0, and the first can is tried instead.
    if (!selectCan(position > 0 ? position : 1)) {
        // When that can has no base quantity, the first one that has is taken; if none has, no can
        // stays selected.
        for (int i = 1; i <= cans.size(); ++i)
            if (selectCan(i))
                break;
    }
}

void Formula::prepareManual(const FormulaDbConnection &connection)
{
    attach(connection);
    // Existing fields are left alone; only a formula without any gets one empty field per key
    // field name.
    if (d->fields.isEmpty() && d->ctx)
        for (int i = 0; i < d->ctx->info.keyFieldNames.size(); ++i)
            d->fields << QString();
    const qint32 keep = d->inCan.hasCan() ? d->inCan.can().id : 0;
    // A base already chosen limits the list to its own cans; otherwise all cans of the database
    // are offered.
    if (d->inCan.hasBase() && d->ctx && d->ctx->cansOfBase.contains(d->inCan.base().id))
        applyCans(d->ctx->cansOfBase.value(d->inCan.base().id), keep);
    else if (d->ctx)
        applyCans(d->ctx->cans, keep);
}

bool Formula::setBase(const FormulaDbConnection &connection, qint32 baseId)
{
    // The reference data is replaced first, since the base is looked up in it; this holds even
    // when the base is unknown and false is returned.
    attach(connection);
    const FormulaDb::Base *base = d->ctx ? d->ctx->base(baseId) : nullptr;
    if (!base)
        return false;
    d->inCan.setBase(*base);
    d->productId = base->productId;
    const FormulaDb::Product *product = d->ctx->product(base->productId);
    d->productName = product ? product->description : QString();
    // The can's id is read before applyCans clears the selection.
    const qint32 keep = d->inCan.hasCan() ? d->inCan.can().id : 0;
    const QList<FormulaDb::Can> cans = d->ctx->cansOfBase.value(baseId);
    // A base without cans of its own gets the database's whole list.
    applyCans(cans.isEmpty() ? d->ctx->cans : cans, keep);
    // Only the fields fed by product or base are rewritten, so texts typed into the others survive
    // a change of base.
    for (int i = 0; i < d->ctx->fieldSources.size(); ++i) {
        const FormulaDbFieldSource &source = d->ctx->fieldSources.at(i);
        if (source.kind == FormulaDbFieldSource::Product)
            setTextField(i + 1, d->productName);
        else if (source.kind == FormulaDbFieldSource::Base)
            setTextField(i + 1, base->description);
    }
    return true;
}

void Formula::attach(const FormulaDbConnection &connection)
{
    // Cans, quantities and text fields stay as they are until a method that uses the reference
    // data is called.
    d->ctx = connection.context();
}

void Formula::rebuildStandardFields()
{
    // Without reference data the order of the fields is unknown, so the present ones are kept.
    if (!d->ctx)
        return;
    QStringList fields;
    for (const FormulaDbFieldSource &source : d->ctx->fieldSources) {
        switch (source.kind) {
        case FormulaDbFieldSource::Code:
            fields << d->code;
            break;
        case FormulaDbFieldSource::Description:
            fields << d->description;
            break;
        case FormulaDbFieldSource::Product:
            fields << d->productName;
            break;
        case FormulaDbFieldSource::Base:
            fields << (d->inCan.hasBase() ? d->inCan.base().description : QString());
            break;
        case FormulaDbFieldSource::Level:
            // Source numbers count from 1: number 2 reads selections.at(1). A number out of range
            // still appends an empty text, so field i + 1 goes on belonging to source i, as
            // setBase expects.
            fields << (source.number >= 1 && source.number <= d->selections.size()
                           ? d->selections.at(source.number - 1).text()
                           : QString());
            break;
        case FormulaDbFieldSource::Extra:
            fields << (source.number >= 1 && source.number <= d->extra.size() ? d->extra.at(source.number - 1)
                                                                              : QString());
            break;
        }
    }
    d->fields = fields;
}

FormulaPrice Formula::price(int kind) const
{
    return FormulaPrice(*this, kind);
}
