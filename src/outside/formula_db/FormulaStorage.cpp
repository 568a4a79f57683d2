// Formula: loading from the standard and custom databases, saving and deleting custom
// formulas, and the self-contained JSON form.

#include "outside/formula_db/Formula.h"
#include "outside/shop_db/ShopCall.h"
#include "outside/colour/ColourScience.h"

#include "outside/messages/Messages.h"
#include "outside/formula_db/FormulaData.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/utilities/Clock.h"

#include <QJsonArray>
#include <optional>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// toJson writes this number, and the readers accept 1 up to it. A record without a format reads as
// 0 and is refused, as is one with a higher number, so raising it keeps the earlier records
// readable.
constexpr int JsonFormat = 1;

// Texts of the component's own questions (ids of the shared program dictionary).
constexpr qint32 TextConfirm = 38;
constexpr qint32 TextSaveFormula = 631;
constexpr qint32 TextOverwrite = 20001;
constexpr qint32 TextSaveAsNew = 20002;
constexpr qint32 TextDuplicateKeys = 23006;
constexpr qint32 TextChangedElsewhere = 29101;
constexpr qint32 TextChangedAgain = 29102;

// key1 orders and finds the custom formulas ignoring case: the file's column does so itself,
// the shop database's holds it folded.
QString storedKey1(const FormulaDbConnection &connection, const QString &key)
{
    // Stored keys and searched keys must both pass through here: keysTaken compares key1 for
    // equality, and a key written in another form would not be found.
    return FormulaDbStore::text(connection.customOnShop() ? key.trimmed().toLower() : key.trimmed());
}

bool sameKeys(const QStringList &a, const QStringList &b)
{
    // Runs to the longer list because value() gives an empty text past the end, so missing
    // trailing keys equal empty ones: "A12" matches "a12 " followed by an empty key.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i).trimmed().compare(b.value(i).trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Another custom formula (not the one with id except) filed under the same keys. The first key
// picks the candidates through its index, so the whole file is covered at the cost of a few rows.
bool keysTaken(const FormulaDbConnection &connection, QSqlDatabase &db, const QStringList &keys, qint64 except,
               QString *error)
{
    // except is 0 for a formula that has no row yet, which leaves out none of the positive ids.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT keys FROM custom_formulas WHERE key1 = ? AND id <> ?"));
    q.addBindValue(storedKey1(connection, keys.value(0)));
    q.addBindValue(except);
    if (!q.exec()) {
        *error = q.lastError().text();
        // False here does not mean that the keys are free: the caller has to look at error before
        // it uses the result.
        return false;
    }
    // An equal key1 is only a candidate, since many formulas may share a first key; the remaining
    // keys decide.
    while (q.next())
        if (sameKeys(FormulaDbStore::splitTexts(q.value(0).toString()), keys))
            return true;
    return false;
}

QJsonArray toArray(const QStringList &texts)
{
    QJsonArray a;
    for (const QString &t : texts)
        a.append(t);
    return a;
}

// A missing field or one that is not an array gives an empty list, so records without the field
// still load.
QStringList toTexts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

// The names here and in canFromJson must stay the same: a name changed on one side only would read
// back as 0 or empty, without an error. Serves both the list of cans and the selected can.
QJsonObject canToJson(const FormulaDb::Can &c)
{
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("code"), c.code},
            {QStringLiteral("description"), c.description},
            {QStringLiteral("capacityCc"), c.capacityCc},
            {QStringLiteral("baseQuantityCc"), c.baseQuantityCc},
            {QStringLiteral("barcode"), c.barcode},
            {QStringLiteral("unitId"), c.unitId}};
}

FormulaDb::Can canFromJson(const QJsonObject &o)
{
    FormulaDb::Can c;
    c.id = o.value(QStringLiteral("id")).toInt();
    c.code = o.value(QStringLiteral("code")).toString();
    c.description = o.value(QStringLiteral("description")).toString();
    c.capacityCc = o.value(QStringLiteral("capacityCc")).toDouble();
    c.baseQuantityCc = o.value(QStringLiteral("baseQuantityCc")).toDouble();
    c.barcode = o.value(QStringLiteral("barcode")).toString();
    c.unitId = o.value(QStringLiteral("unitId")).toInt(); // 0 in formulas stored before cans had units
    return c;
}

QJsonObject baseToJson(const FormulaDb::Base &b)
{
    // The colour is unsigned 32 bit and goes out as qint64, so that values above 2147483647 do not
    // turn negative.
    return {{QStringLiteral("id"), b.id},
            {QStringLiteral("productId"), b.productId},
            {QStringLiteral("code"), b.code},
            {QStringLiteral("secondCode"), b.secondCode},
            {QStringLiteral("description"), b.description},
            {QStringLiteral("color"), qint64(b.color)},
            {QStringLiteral("specificWeight"), b.specificWeight},
            {QStringLiteral("hardenerRatio"), b.hardenerRatio}};
}

FormulaDb::Base baseFromJson(const QJsonObject &o)
{
    FormulaDb::Base b;
    b.id = o.value(QStringLiteral("id")).toInt();
    b.productId = o.value(QStringLiteral("productId")).toInt();
    b.code = o.value(QStringLiteral("code")).toString();
    b.secondCode = o.value(QStringLiteral("secondCode")).toString();
    b.description = o.value(QStringLiteral("description")).toString();
    // A record without a colour gets white, and one without a specific weight gets 1.0 rather than
    // 0.
    b.color = quint32(o.value(QStringLiteral("color")).toInteger(FormulaDb::OleWhite));
    b.specificWeight = o.value(QStringLiteral("specificWeight")).toDouble(1.0);
    b.hardenerRatio = o.value(QStringLiteral("hardenerRatio")).toDouble();
    return b;
}

QJsonArray linesToJson(const QList<FormulaDb::ColorantLine> &lines)
{
    QJsonArray a;
    for (const FormulaDb::ColorantLine &l : lines)
        a.append(QJsonObject{{QStringLiteral("colorantId"), l.colorantId},
                             {QStringLiteral("code"), l.code},
                             {QStringLiteral("cc"), l.cc},
                             {QStringLiteral("grams"), l.grams}});
    return a;
}

QList<FormulaDb::ColorantLine> linesFromJson(const QJsonValue &value)
{
    QList<FormulaDb::ColorantLine> out;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        // The values fill ColorantLine by position: id, code, cc, grams. Changing the order of its
        // members would mix up the two quantities without a compile error.
        out.append({o.value(QStringLiteral("colorantId")).toInt(), o.value(QStringLiteral("code")).toString(),
                    o.value(QStringLiteral("cc")).toDouble(), o.value(QStringLiteral("grams")).toDouble()});
    }
    return out;
}

// A sample kept by an older or damaged record is dropped rather than half read: a match from a
// wrong sample would be worse than none.
std::optional<MatchTarget> matchTargetFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue L = o.value(QStringLiteral("L")), a = o.value(QStringLiteral("a")), b = o.value(QStringLiteral("b"));
    if (!L.isDouble() || !a.isDouble() || !b.isDouble())
        return std::nullopt;
    MatchTarget target;
    target.lab = {L.toDouble(), a.toDouble(), b.toDouble()};
    const QJsonArray curve = o.value(QStringLiteral("reflectance")).toArray();
    // A curve with another number of bands is ignored as a whole, and the target keeps its Lab
    // alone.
    if (curve.size() == Colour::SpectrumBands) {
        target.hasSpectrum = true;
        for (int i = 0; i < Colour::SpectrumBands; ++i) {
            // An entry that is not a number becomes -1 and so fails the same test as a negative
            // one; a single bad band drops the whole curve.
            target.spectrum[size_t(i)] = curve.at(i).toDouble(-1.0);
            target.hasSpectrum = target.hasSpectrum && target.spectrum[size_t(i)] >= 0.0;
        }
        // Clears what was copied before or after the bad band, so that no -1 stays behind in a
        // target marked as having no spectrum.
        if (!target.hasSpectrum)
            target.spectrum.fill(0.0);
    }
    return target;
}

} // namespace

// Reads a formula of the main database by id, but only if it lies under the given path. Everything
// is put together in a local formula and assigned to this one at the end, so a false result leaves
// this object as it was. A wrong path or an unknown id fails quietly; a failing query or a recipe
// with missing parts is also noted on the connection.
bool Formula::loadStandard(const FormulaDbConnection &connection, const SelectionPath &path, qint64 formulaId)
{
    if (!connection.isConnected())
        return false;
    const std::shared_ptr<FormulaDbContext> ctx = connection.context();
    const int levels = ctx->info.levelCount;
    // The formula itself is the last level, so the path holds one entry less: with levelCount 3 it
    // must have exactly two.
    if (path.count() != levels - 1)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection.mainConnectionName(), false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT parent_id, code, description, base_id, reference_cc, color, band, extra, notes,"
                             " created, lines FROM formulas WHERE id = ?"));
    q.addBindValue(formulaId);
    if (!q.exec()) {
        connection.noteError(q.lastError().text());
        return false;
    }
    if (!q.next())
        return false;
    // The deepest entry of the path must be the formula's parent: with three levels that is the id
    // at level 2. A database with a single level has no parents and stores 0.
    const qint64 expectedParent = levels > 1 ? path.id(levels - 1) : 0;
    if (q.value(0).toLongLong() != expectedParent)
        return false;
    const FormulaDb::Base *base = ctx->base(q.value(3).toInt());
    if (!base) {
        connection.noteError(QStringLiteral("Formula %1 uses a base that the database does not have.").arg(formulaId));
        return false;
    }

    Formula f;
    FormulaData &n = *f.d;
    n.ctx = ctx;
    n.id = formulaId;
    n.code = q.value(1).toString();
    n.description = q.value(2).toString();
    n.color = q.value(5).toUInt();
    n.hasColor = true;
    n.band = q.value(6).toString();
    n.extra = FormulaDbStore::splitTexts(q.value(7).toString());
    n.notes = FormulaDbStore::splitTexts(q.value(8).toString());
    n.created = q.value(9).toDouble();
    n.selections = path.entries();
    n.inCan.setBase(*base);
    n.productId = base->productId;
    if (const FormulaDb::Product *product = ctx->product(base->productId))
        n.productName = product->description;
    // The column reference_cc goes in directly as the base quantity. It and the colorant lines
    // have to be in place before applyCans runs below, as the lines are amounts for this quantity.
    n.inCan.m_baseQuantityCc = q.value(4).toDouble();
    for (const auto &line : FormulaDbStore::unpackLines(q.value(10).toString())) {
        const FormulaDb::Colorant *c = ctx->colorant(line.first);
        if (!c) {
            // One unknown colorant fails the whole load: a recipe with a line left out would give
            // another colour.
            connection.noteError(
                QStringLiteral("Formula %1 uses colorant %2 that the database does not have.").arg(formulaId).arg(line.first));
            return false;
        }
        n.inCan.addColorant(*c, line.second);
    }

    // The prices are optional: if this query fails the map stays empty, and FormulaPrice then sums
    // base and colorants instead. The key pairs the can's id with the list number, just as
    // FormulaPrice looks it up.
    q.prepare(QStringLiteral("SELECT can_id, list, price FROM formula_prices WHERE formula_id = ?"));
    q.addBindValue(formulaId);
    if (q.exec())
        while (q.next())
            n.formulaPrices.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toDouble());

    f.rebuildStandardFields();
    // A formula fresh from the database has no can to keep, hence 0; loadCustom passes the id of
    // the stored can here.
    f.applyCans(ctx->cansOfBase.value(base->id), 0);
    *this = f;
    return true;
}

// Reads a custom formula's JSON, gives it the identity of its row, attaches it to the connection
// and brings its cans up to date. This object changes only when all of that has succeeded.
bool Formula::loadCustom(const FormulaDbConnection &connection, qint64 customId)
{
    // Held until the function returns, so that connecting and reading belong to the same shop
    // call.
    const ShopCall call(connection.customOnShop());
    if (connection.customOnShop())
        connection.customStoreReady();
    if (connection.customConnectionName().isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection.customConnectionName(), false));
    // A table name cannot be bound as a value, so it is joined into the text; the id is bound. The
    // version comes from the same row as the data, so the two belong together.
    q.prepare(QStringLiteral("SELECT data, version FROM ") + connection.customSource() + QStringLiteral(" WHERE id = ?"));
    q.addBindValue(customId);
    if (!q.exec()) {
        connection.noteError(q.lastError().text());
        return false;
    }
    if (!q.next())
        return false;
    bool ok = false;
    // Bytes that are not JSON give an empty object, whose missing format makes fromJson report
    // failure, so no separate parse check is needed.
    Formula f = fromJson(QJsonDocument::fromJson(q.value(0).toByteArray()).object(), &ok);
    if (!ok) {
        connection.noteError(QStringLiteral("Custom formula %1 is damaged.").arg(customId));
        return false;
    }
    // The row decides on id and version, not the JSON: saveAsCustom strips the id before storing,
    // and toJson does not write the version.
    f.d->id = customId;
    f.d->custom = true;
    f.d->customVersion = q.value(1).toInt();
    // Must come before the cans are updated, since fromJson sets no context and the lookup below
    // goes through it.
    f.attach(connection);
    // Follow the database's current cans of the base; a base the database no longer has keeps
    // the cans stored with the formula.
    const std::shared_ptr<FormulaDbContext> &ctx = f.d->ctx;
    if (f.d->inCan.hasBase() && ctx && ctx->base(f.d->inCan.base().id)) {
        const QList<FormulaDb::Can> cans = ctx->cansOfBase.value(f.d->inCan.base().id);
        // A base without any can in the database would otherwise wipe the cans stored with the
        // formula.
        if (!cans.isEmpty()) {
            const qint32 keep = f.d->inCan.hasCan() ? f.d->inCan.can().id : 0;
            f.applyCans(cans, keep);
        }
    }
    *this = f;
    return true;
}

// Writes the formula as a custom one, over its own row or as a new row. The return value tells
// about errors only: when the operator declines, the result is true and *saved stays false, so a
// caller that needs to know whether something was written must pass saved.
bool Formula::saveAsCustom(FormulaDbConnection &connection, bool ask, bool *saved)
{
    if (saved)
        *saved = false;
    if (!connection.customStoreReady())
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection.customConnectionName(), false);
    bool update = false;
    int storedVersion = 0;
    // Only a custom formula with an id can overwrite. If its row has been deleted meanwhile, the
    // lookup finds nothing and the formula is inserted as a new one.
    if (d->custom && d->id > 0) {
        // Lives only for this lookup, so the shop call has ended before a message box waits for
        // the operator.
        const ShopCall call(connection.customOnShop());
        QSqlQuery exists(db);
        exists.prepare(QStringLiteral("SELECT version FROM custom_formulas WHERE id = ?"));
        exists.addBindValue(d->id);
        update = exists.exec() && exists.next();
        storedVersion = update ? exists.value(0).toInt() : 0;
    }
    // Saved by another station (or another window) since this one was read: never overwritten
    // without asking, whatever the confirmation setting says.
    if (update && d->customVersion > 0 && storedVersion != d->customVersion) {
        Dictionary &dic = connection.dictionary();
        const int answer = ShowMessage(
            dic.translate(TextChangedElsewhere,
                          QStringLiteral("This custom formula was changed on another station since it was opened: "
                                         "overwrite those changes with this formula?"))
                + QStringLiteral("\r\n")
                + dic.translate(TextSaveAsNew, QStringLiteral("Answer No to save it as a new formula.")),
            MsgStyle::YesNoCancel + MsgStyle::Question, dic.translate(TextConfirm, QStringLiteral("Confirm")));
        // No carries on as an insert and leaves the other station's row alone; Cancel or closing
        // the box ends without writing.
        if (answer == MsgResult::No)
            update = false;
        else if (answer != MsgResult::Yes)
            return true;
    } else if (ask) {
        // Reached only when no conflict was found, so the operator gets one question at most.
        Dictionary &dic = connection.dictionary();
        const QString title = dic.translate(TextConfirm, QStringLiteral("Confirm"));
        if (update) {
            const int answer = ShowMessage(
                dic.translate(TextOverwrite, QStringLiteral("This custom formula already exists: overwrite it?"))
                    + QStringLiteral("\r\n")
                    + dic.translate(TextSaveAsNew, QStringLiteral("Answer No to save it as a new formula.")),
                MsgStyle::YesNoCancel + MsgStyle::Question, title);
            if (answer == MsgResult::No)
                update = false;
            else if (answer != MsgResult::Yes)
                return true;
        } else {
            const int answer =
                ShowMessage(dic.translate(TextSaveFormula, QStringLiteral("Do you want to save this formula"))
                                + QLatin1Char('?'),
                            MsgStyle::YesNo + MsgStyle::Question, title);
            if (answer != MsgResult::Yes)
                return true;
        }
    }

    // From here on nothing asks the operator: the rest is one bounded call.
    const ShopCall write(connection.customOnShop());
    // Two custom formulas under the same keys could no longer be told apart on the custom tab;
    // a formula without any key is told apart by its colour and base only, as it always was.
    bool anyKey = false;
    // Keys of blanks only count as no key, in line with the trimming in sameKeys.
    for (const QString &key : std::as_const(d->keys))
        anyKey = anyKey || !key.trimmed().isEmpty();
    if (anyKey) {
        QString error;
        // The formula's own row is left out only when it is being overwritten. Saved as new, the
        // row it came from counts as well, so at least one key has to differ from it.
        const bool taken = keysTaken(connection, db, d->keys, update ? d->id : 0, &error);
        if (!error.isEmpty()) {
            connection.noteError(QStringLiteral("The custom formula could not be saved: %1").arg(error));
            return false;
        }
        if (taken) {
            connection.noteError(connection.dictionary().translate(
                TextDuplicateKeys,
                QStringLiteral("A custom formula with these keys already exists: change a key to save this one.")));
            return false;
        }
    }

    // The changes go into toSave, and this object takes them over only after the write has
    // succeeded.
    Formula toSave = *this;
    toSave.d->custom = true;
    if (!update)
        toSave.d->id = 0;
    // A new row gets the present time; an overwrite keeps the first creation date unless none was
    // recorded.
    if (!update || toSave.d->created <= 0.0)
        toSave.d->created = FormulaDb::toOleDate(Clock::instance().now());
    QJsonObject json = toSave.toJson();
    // A new row has no id before the insert, and a copied formula would carry the id of its
    // source. loadCustom takes the id from the row.
    json.remove(QStringLiteral("id"));
    const QByteArray data = QJsonDocument(json).toJson(QJsonDocument::Compact);

    QSqlQuery q(db);
    // The version in the WHERE clause catches a write in between: if two stations both read
    // version 4, the first makes it 5 and the second matches no row. The first twelve placeholders
    // are in the same order in both statements and share the bindings below; a new column has to
    // go into both and into the bindings at the same place.
    if (update)
        q.prepare(QStringLiteral("UPDATE custom_formulas SET key1 = ?, keys = ?, base_id = ?, base_code = ?, can_id = ?,"
                                 " can_description = ?, color = ?, created = ?, data = ?, lab_l = ?, lab_a = ?,"
                                 " lab_b = ?, version = version + 1 WHERE id = ? AND version = ?"));
    else
        q.prepare(QStringLiteral("INSERT INTO custom_formulas (key1, keys, base_id, base_code, can_id, can_description,"
                                 " color, created, data, lab_l, lab_a, lab_b) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const FormulaInCan &in = toSave.d->inCan;
    q.addBindValue(storedKey1(connection, toSave.key(1)));
    q.addBindValue(FormulaDbStore::text(FormulaDbStore::joinTexts(toSave.d->keys)));
    q.addBindValue(in.hasBase() ? in.base().id : 0);
    q.addBindValue(FormulaDbStore::text(in.hasBase() ? in.base().code : QString()));
    q.addBindValue(in.hasCan() ? in.can().id : 0);
    q.addBindValue(FormulaDbStore::text(in.hasCan() ? in.can().description : QString()));
    q.addBindValue(qint64(toSave.d->color));
    q.addBindValue(toSave.d->created);
    // The data column holds the complete formula and is what loadCustom reads; the columns around
    // it repeat parts of it for lists and searches, so they must be written together.
    q.addBindValue(QString::fromUtf8(data));
    // The colour search finds the formula by this; without a colour it stays out of it. A
    // matched formula is found by its sample's colour, which its swatch only approximates.
    std::optional<Colour::Lab> lab =
        toSave.d->hasColor ? std::optional(Colour::labFromOle(toSave.d->color)) : std::nullopt;
    // The sample's Lab is for D65 while these columns hold D50, so it is converted before it
    // replaces the colour worked out from the swatch.
    if (toSave.d->matchTarget)
        lab = Colour::labD65ToD50(toSave.d->matchTarget->lab);
    // A formula without a colour stores NULL in all three columns; zeros would be a real colour,
    // black, and would turn up in searches.
    q.addBindValue(lab ? QVariant(lab->L) : QVariant(QMetaType(QMetaType::Double)));
    q.addBindValue(lab ? QVariant(lab->a) : QVariant(QMetaType(QMetaType::Double)));
    q.addBindValue(lab ? QVariant(lab->b) : QVariant(QMetaType(QMetaType::Double)));
    if (update) {
        // Bound last because the WHERE clause of the update comes after the shared columns. The
        // version is the one read before the question, so any save made while the box was open is
        // noticed.
        q.addBindValue(toSave.d->id);
        q.addBindValue(storedVersion);
    }
    if (!q.exec()) {
        connection.noteError(QStringLiteral("The custom formula could not be saved: %1").arg(q.lastError().text()));
        return false;
    }
    if (update && q.numRowsAffected() == 0) {
        // Another station saved it between the question and this write.
        connection.noteError(connection.dictionary().translate(
            TextChangedAgain, QStringLiteral("This custom formula was changed on another station just now: save again "
                                             "to choose what to keep.")));
        return false;
    }
    // The new id is needed before the notification below, which names the formula by it.
    if (!update)
        toSave.d->id = q.lastInsertId().toLongLong();
    // Follows the row's own counter, so that saving this object again does not look like a change
    // from elsewhere: after an update of version 4 it holds 5. The insert does not name the
    // column, and a new row counts as version 1.
    toSave.d->customVersion = update ? storedVersion + 1 : 1;
    connection.customColoursChanged();
    connection.customFormulaChanged(toSave.d->id);
    *this = toSave;
    if (saved)
        *saved = true;
    return true;
}

// Deletes the row without asking and without comparing versions; a confirmation is up to the
// caller. This object keeps its contents and id, and saving it afterwards finds no row and inserts
// it anew.
bool Formula::deleteCustom(FormulaDbConnection &connection)
{
    const ShopCall call(connection.customOnShop());
    if (!d->custom || d->id <= 0 || !connection.customStoreReady())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection.customConnectionName(), false));
    q.prepare(QStringLiteral("DELETE FROM custom_formulas WHERE id = ?"));
    q.addBindValue(d->id);
    if (!q.exec()) {
        connection.noteError(QStringLiteral("The custom formula could not be deleted: %1").arg(q.lastError().text()));
        return false;
    }
    // Sent even if no row matched, as when another station deleted it first; the return value then
    // says false.
    connection.customColoursChanged();
    connection.customFormulaChanged(d->id);
    return q.numRowsAffected() > 0;
}

// The counterpart of fromJson: a field added here has to be read there under the same name. The
// base, cans and lines are written in full rather than by id, so the formula can be read back
// without a database.
QJsonObject Formula::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), JsonFormat);
    // 64-bit ids are written as text, because a JSON number held as a double is exact only up to
    // 2^53.
    o.insert(QStringLiteral("id"), QString::number(d->id));
    o.insert(QStringLiteral("custom"), d->custom);
    o.insert(QStringLiteral("code"), d->code);
    o.insert(QStringLiteral("description"), d->description);
    // Left out instead of written as 0: fromJson takes the mere presence of the field as hasColor,
    // and 0 is black. The names below work the same way with namesSet.
    if (d->hasColor)
        o.insert(QStringLiteral("color"), qint64(d->color));
    if (d->matchTarget) {
        QJsonObject target{{QStringLiteral("L"), d->matchTarget->lab.L},
                           {QStringLiteral("a"), d->matchTarget->lab.a},
                           {QStringLiteral("b"), d->matchTarget->lab.b}};
        // Without a spectrum the field is absent, which matchTargetFromJson reads as a target with
        // Lab only.
        if (d->matchTarget->hasSpectrum) {
            QJsonArray curve;
            for (double r : d->matchTarget->spectrum)
                curve.append(r);
            target.insert(QStringLiteral("reflectance"), curve);
        }
        o.insert(QStringLiteral("matchTarget"), target);
    }
    o.insert(QStringLiteral("fields"), toArray(d->fields));
    o.insert(QStringLiteral("extra"), toArray(d->extra));
    if (d->namesSet)
        o.insert(QStringLiteral("names"), toArray(d->names));
    QJsonArray selections;
    for (const FormulaDb::SelectionEntry &e : d->selections)
        selections.append(QJsonObject{{QStringLiteral("level"), e.level},
                                      {QStringLiteral("id"), QString::number(e.id)},
                                      {QStringLiteral("code"), e.code},
                                      {QStringLiteral("description"), e.description}});
    o.insert(QStringLiteral("selections"), selections);
    o.insert(QStringLiteral("notes"), toArray(d->notes));
    o.insert(QStringLiteral("jobNumber"), d->jobNumber);
    o.insert(QStringLiteral("band"), d->band);
    o.insert(QStringLiteral("keys"), toArray(d->keys));
    o.insert(QStringLiteral("productId"), d->productId);
    o.insert(QStringLiteral("productName"), d->productName);
    QJsonArray cans;
    for (const FormulaDb::Can &c : d->cans)
        cans.append(canToJson(c));
    o.insert(QStringLiteral("cans"), cans);
    o.insert(QStringLiteral("selectedCan"), d->selectedCan);
    o.insert(QStringLiteral("numberOfCans"), d->numberOfCans);
    if (d->inCan.hasBase())
        o.insert(QStringLiteral("base"), baseToJson(d->inCan.base()));
    if (d->inCan.hasCan())
        o.insert(QStringLiteral("can"), canToJson(d->inCan.can()));
    o.insert(QStringLiteral("baseQuantityCc"), d->inCan.baseQuantityCc());
    o.insert(QStringLiteral("lines"), linesToJson(d->inCan.lines()));
    o.insert(QStringLiteral("secondLines"), linesToJson(d->inCan.secondLines()));
    o.insert(QStringLiteral("adjustment"), d->adjustment);
    o.insert(QStringLiteral("created"), d->created);
    o.insert(QStringLiteral("idValue"), QString::number(d->idValue));
    QJsonArray prices;
    // JSON has no pairs as keys, so each entry of the map becomes an object with can, list and
    // price.
    for (auto it = d->formulaPrices.constBegin(); it != d->formulaPrices.constEnd(); ++it)
        prices.append(QJsonObject{{QStringLiteral("can"), it.key().first},
                                  {QStringLiteral("list"), it.key().second},
                                  {QStringLiteral("price"), it.value()}});
    o.insert(QStringLiteral("formulaPrices"), prices);
    return o;
}

// Builds a formula from the stored fields alone, with no context; one that needs prices or the
// current cans has to be attached afterwards, as loadCustom does. Only the format decides about
// ok: other missing fields fall back to defaults.
Formula Formula::fromJson(const QJsonObject &o, bool *ok)
{
    Formula f;
    const int format = o.value(QStringLiteral("format")).toInt();
    if (format < 1 || format > JsonFormat) {
        if (ok)
            *ok = false;
        return f;
    }
    FormulaData &n = *f.d;
    n.id = o.value(QStringLiteral("id")).toString().toLongLong();
    n.custom = o.value(QStringLiteral("custom")).toBool();
    n.code = o.value(QStringLiteral("code")).toString();
    n.description = o.value(QStringLiteral("description")).toString();
    n.hasColor = o.contains(QStringLiteral("color"));
    n.color = quint32(o.value(QStringLiteral("color")).toInteger());
    n.matchTarget = matchTargetFromJson(o.value(QStringLiteral("matchTarget")));
    n.fields = toTexts(o.value(QStringLiteral("fields")));
    n.extra = toTexts(o.value(QStringLiteral("extra")));
    n.namesSet = o.contains(QStringLiteral("names"));
    n.names = toTexts(o.value(QStringLiteral("names")));
    for (const QJsonValue &v : o.value(QStringLiteral("selections")).toArray()) {
        const QJsonObject e = v.toObject();
        n.selections.append({e.value(QStringLiteral("level")).toInt(), e.value(QStringLiteral("id")).toString().toLongLong(),
                             e.value(QStringLiteral("code")).toString(), e.value(QStringLiteral("description")).toString()});
    }
    n.notes = toTexts(o.value(QStringLiteral("notes")));
    n.jobNumber = o.value(QStringLiteral("jobNumber")).toString();
    n.band = o.value(QStringLiteral("band")).toString();
    n.keys = toTexts(o.value(QStringLiteral("keys")));
    n.productId = o.value(QStringLiteral("productId")).toInt();
    n.productName = o.value(QStringLiteral("productName")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("cans")).toArray())
        n.cans.append(canFromJson(v.toObject()));
    n.selectedCan = o.value(QStringLiteral("selectedCan")).toInt();
    // The range is 0 to the number of cans, both included: with three cans 3 is kept, while 4 or
    // -1 becomes 0.
    if (n.selectedCan < 0 || n.selectedCan > n.cans.size())
        n.selectedCan = 0;
    // A record without the number counts as one can; a negative number becomes 0.
    n.numberOfCans = qMax(0, o.value(QStringLiteral("numberOfCans")).toInt(1));
    if (o.contains(QStringLiteral("base")))
        n.inCan.setBase(baseFromJson(o.value(QStringLiteral("base")).toObject()));
    if (o.contains(QStringLiteral("can")))
        n.inCan.setCan(canFromJson(o.value(QStringLiteral("can")).toObject()));
    // Set after setBase and setCan, so that the stored quantity is the final one whatever those
    // calls do to it.
    n.inCan.m_baseQuantityCc = o.value(QStringLiteral("baseQuantityCc")).toDouble();
    n.inCan.m_lines = linesFromJson(o.value(QStringLiteral("lines")));
    n.inCan.m_secondLines = linesFromJson(o.value(QStringLiteral("secondLines")));
    n.adjustment = o.value(QStringLiteral("adjustment")).toDouble();
    // -99.5 is kept, while -100 and anything below is replaced by no adjustment.
    if (n.adjustment <= -100.0)
        n.adjustment = 0.0;
    n.created = o.value(QStringLiteral("created")).toDouble();
    n.idValue = o.value(QStringLiteral("idValue")).toString().toLongLong();
    for (const QJsonValue &v : o.value(QStringLiteral("formulaPrices")).toArray()) {
        const QJsonObject p = v.toObject();
        // If a record lists the same can and price list twice, the later price wins.
        n.formulaPrices.insert({p.value(QStringLiteral("can")).toInt(), p.value(QStringLiteral("list")).toInt()},
                               p.value(QStringLiteral("price")).toDouble());
    }
    if (ok)
        *ok = true;
    return f;
}

QByteArray Formula::toBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// Gets the two quantities straight from the JSON without building a whole Formula. A base of 900
// with lines of 12.5 and 7.5 gives 900 and 20; secondLines are not counted. Unreadable bytes or an
// unknown format return the default quantities with no error.
Formula::CanQuantities Formula::canQuantitiesFromBytes(const QByteArray &bytes)
{
    CanQuantities out;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject o = doc.object();
    const int format = o.value(QStringLiteral("format")).toInt();
    if (format < 1 || format > JsonFormat)
        return out;
    out.baseQuantityCc = o.value(QStringLiteral("baseQuantityCc")).toDouble();
    // Summed in the order of FormulaInCan::totalCc, so that the figure is the same to the bit.
    for (const QJsonValue &v : o.value(QStringLiteral("lines")).toArray())
        out.colorantCc += v.toObject().value(QStringLiteral("cc")).toDouble();
    return out;
}

Formula Formula::fromBytes(const QByteArray &bytes, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is an array instead of an object is refused too. ok may be null, but then a
    // failure looks the same as an empty formula.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (ok)
            *ok = false;
        return Formula();
    }
    return fromJson(doc.object(), ok);
}

// Finds a standard formula by a key of ids, one for each level. With levelCount 3, "3;17;250"
// chooses 3 at level 1 and 17 at level 2, then loads formula 250, and loadStandard checks that its
// parent is 17.
std::optional<Formula> Formula::loadFromAdvancedKey(const FormulaDbConnection &connection, const QString &key,
                                                    int levelCount)
{
    if (key.isEmpty() || levelCount < 1)
        return std::nullopt;
    const QStringList parts = key.split(QLatin1Char(';'));
    if (parts.size() != levelCount)
        return std::nullopt;
    QList<qint64> ids;
    for (const QString &part : parts) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        // An empty part fails here as well, so "3;;250" is refused instead of being read with an
        // id of 0.
        if (!ok)
            return std::nullopt;
        ids.append(id);
    }
    SelectionPath path;
    // Levels are chosen from the top down, each added to the path built so far; the last id is
    // left out because it is the formula's own.
    for (int level = 1; level < levelCount; ++level) {
        if (!connection.chooseLevel(path, level, ids.at(level - 1)))
            return std::nullopt;
    }
    Formula formula;
    if (!formula.loadStandard(connection, path, ids.last()))
        return std::nullopt;
    return formula;
}
