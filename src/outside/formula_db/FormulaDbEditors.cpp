// FormulaDbConnection: the editors of colorants, cans, units and prices. Each write goes to
// its file first; the in-memory reference data follow only when the file took it.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbShop.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Validates and stores changes to colorants, cans, units, barcodes and prices, and keeps m_ctx in
// step with the stored rows. An editor checks its input, runs its prepared SQL, mostly through
// execOrNote(), which hands back the driver's message on failure, and returns through setError()
// before m_ctx has changed. beginEdit() groups several saves: it opens a transaction on the main
// connection and on the price connection if there is one, and copies m_ctx. commitEdit() then
// makes the changes permanent, while rollbackEdit() undoes both the transactions and the memory.
bool execOrNote(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

} // namespace

// Inserts or updates one colorant. The caller's object is changed too: its code is trimmed, and a
// new colorant receives its id, so the same object can be saved again and then becomes an update.
bool FormulaDbConnection::saveColorant(FormulaDb::Colorant &colorant)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    colorant.code = colorant.code.trimmed();
    if (colorant.code.isEmpty())
        return setError(QStringLiteral("A colorant needs a code."));
    if (colorant.specificWeight <= 0.0)
        return setError(QStringLiteral("The specific weight of colorant %1 must be above 0.").arg(colorant.code));
    // Codes must be unique because colorantByCode maps a code to a single position in the list.
    // Finding the colorant itself under its own code is fine, which is why the ids are compared; a
    // new colorant with id 0 differs from every stored id and is refused if the code is taken.
    const FormulaDb::Colorant *sameCode = m_ctx->colorantByCodeText(colorant.code);
    if (sameCode && sameCode->id != colorant.id)
        return setError(QStringLiteral("Another colorant already has the code %1.").arg(colorant.code));
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    QString error;
    // An id above 0 that m_ctx does not know is also an insert, and the row then keeps the id it
    // was given. Only a known id leads to an update.
    const bool adding = colorant.id <= 0 || !m_ctx->colorant(colorant.id);
    if (adding) {
        q.prepare(QStringLiteral("INSERT INTO colorants (id, position, code, description, color, specific_weight, names)"
                                 " VALUES (?, (SELECT coalesce(max(position), 0) + 1 FROM colorants), ?, ?, ?, ?, ?)"));
        // A null id leaves the numbering to the database. The position is computed in the
        // statement itself: one past the highest, or 1 in an empty table.
        q.addBindValue(colorant.id > 0 ? QVariant(colorant.id) : QVariant());
    } else {
        q.prepare(QStringLiteral("UPDATE colorants SET code = ?, description = ?, color = ?, specific_weight = ?,"
                                 " names = ? WHERE id = ?"));
    }
    // Values are bound by position, so this order must follow both statements. The insert has the
    // id in front of these five values, the update has it behind them in its WHERE.
    q.addBindValue(FormulaDbStore::text(colorant.code));
    q.addBindValue(FormulaDbStore::text(colorant.description));
    q.addBindValue(qint64(colorant.color));
    q.addBindValue(colorant.specificWeight);
    q.addBindValue(FormulaDbStore::text(FormulaDbStore::joinTexts(colorant.names)));
    if (!adding)
        q.addBindValue(colorant.id);
    if (!execOrNote(q, &error))
        return setError(QStringLiteral("The colorant could not be saved: %1").arg(error));
    if (adding) {
        // The id is read back before the copy is appended; otherwise the list and its index would
        // hold the colorant under id 0.
        colorant.id = q.lastInsertId().toInt();
        m_ctx->colorants << colorant;
    } else {
        m_ctx->colorants[m_ctx->colorantById.value(colorant.id)] = colorant;
    }
    // colorantById and colorantByCode store positions and codes, so a new row or a changed code
    // leaves them out of date until they are rebuilt.
    m_ctx->reindex();
    m_lastError.clear();
    return true;
}

// Saves a whole list as one unit, including lists in which colorants exchange codes. Inside an
// edit the caller has already opened it joins that edit and leaves commit and rollback to the
// caller; otherwise it opens and closes its own.
bool FormulaDbConnection::saveColorants(QList<FormulaDb::Colorant> &colorants)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    // Duplicates within the list are refused before anything is written. A clash with a stored
    // colorant that is not in the list is found later by saveColorant().
    QSet<QString> codes;
    for (const FormulaDb::Colorant &c : colorants) {
        const QString code = c.code.trimmed();
        if (codes.contains(code))
            return setError(QStringLiteral("The code %1 is given to two colorants.").arg(code));
        codes.insert(code);
    }
    const bool ownEdit = !editOpen();
    if (ownEdit && !beginEdit())
        return false;
    // The message of the failed save is kept across the rollback and set again, so the caller sees
    // the original reason. In a caller's edit nothing is rolled back here, and the rows written so
    // far stay pending until the caller decides.
    const auto fail = [&] {
        const QString error = m_lastError;
        if (ownEdit)
            rollbackEdit();
        return setError(error);
    };
    // The codes being given away go first to names no colorant can have, so that a code is
    // free by the time the colorant that takes it over is written.
    for (const FormulaDb::Colorant &c : colorants) {
        // New colorants and those whose code stays the same hold no code that must be freed, so
        // they skip this pass.
        const FormulaDb::Colorant *stored = c.id > 0 ? m_ctx->colorant(c.id) : nullptr;
        if (!stored || stored->code == c.code.trimmed())
            continue;
        // Example: colorant 1 has code W, colorant 2 has code B, and they swap. This pass renames
        // them to the control character followed by 1 and by 2; the next pass writes B and W.
        // Without it, saving colorant 1 as B would be refused because colorant 2 still holds that
        // code. A copy is changed, since stored points into the list saveColorant() writes to.
        FormulaDb::Colorant moving = *stored;
        moving.code = QStringLiteral("\u0001%1").arg(c.id);
        if (!saveColorant(moving))
            return fail();
    }
    for (FormulaDb::Colorant &c : colorants)
        if (!saveColorant(c))
            return fail();
    return !ownEdit || commitEdit();
}

// Deletes a colorant only if no row of the formulas table uses it, as those rows refer to
// colorants by id inside a packed text, which the query has to search.
bool FormulaDbConnection::removeColorant(qint32 id)
{
    if (!isConnected() || !m_ctx->colorant(id))
        return setError(QStringLiteral("There is no colorant %1.").arg(id));
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    QString error;
    // Lines are packed as "<id>:<cc>;...", so a use starts the text or follows a ";".
    q.prepare(QStringLiteral("SELECT 1 FROM formulas WHERE lines LIKE ? OR lines LIKE ? LIMIT 1"));
    // For id 5 the patterns are "5:%" and "%;5:%". They find "5:1.5;8:2" and "8:2;5:1.5" but not
    // "15:2", where the 5 follows a digit and not the start or a semicolon.
    q.addBindValue(QStringLiteral("%1:%").arg(id));
    q.addBindValue(QStringLiteral("%;%1:%").arg(id));
    if (!execOrNote(q, &error))
        return setError(error);
    if (q.next())
        return setError(QStringLiteral("Colorant %1 is used by formulas and cannot be removed.")
                            .arg(m_ctx->colorant(id)->code));
    q.prepare(QStringLiteral("DELETE FROM colorants WHERE id = ?"));
    q.addBindValue(id);
    if (!execOrNote(q, &error))
        return setError(QStringLiteral("The colorant could not be removed: %1").arg(error));
    // Removing an entry moves the later ones down by one, so each position stored in the indexes
    // behind it is wrong until reindex() has run.
    m_ctx->colorants.removeAt(m_ctx->colorantById.value(id));
    m_ctx->reindex();
    m_lastError.clear();
    return true;
}

// Inserts or updates one can, by the same id rule as saveColorant(). A new can is added to
// m_ctx->cans alone; the lists in cansOfBase are not extended.
bool FormulaDbConnection::saveCan(FormulaDb::Can &can)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    if (can.capacityCc <= 0.0 || can.baseQuantityCc <= 0.0 || can.baseQuantityCc > can.capacityCc)
        return setError(QStringLiteral("A can needs a capacity and a base quantity above 0, the base quantity"
                                       " not above the capacity."));
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    QString error;
    const bool adding = can.id <= 0 || !m_ctx->can(can.id);
    if (adding) {
        q.prepare(QStringLiteral("INSERT INTO cans (id, position, code, description, capacity_cc, base_quantity_cc,"
                                 " unit_id) VALUES (?, (SELECT coalesce(max(position), 0) + 1 FROM cans), ?, ?, ?, ?, ?)"));
        q.addBindValue(can.id > 0 ? QVariant(can.id) : QVariant());
    } else {
        q.prepare(QStringLiteral("UPDATE cans SET code = ?, description = ?, capacity_cc = ?, base_quantity_cc = ?,"
                                 " unit_id = ? WHERE id = ?"));
    }
    q.addBindValue(FormulaDbStore::text(can.code));
    q.addBindValue(FormulaDbStore::text(can.description));
    q.addBindValue(can.capacityCc);
    q.addBindValue(can.baseQuantityCc);
    q.addBindValue(can.unitId);
    if (!adding)
        q.addBindValue(can.id);
    if (!execOrNote(q, &error))
        return setError(QStringLiteral("The can could not be saved: %1").arg(error));
    // A barcode belongs to a base and can together and is written by saveBaseCanBarcode(), so the
    // general list of cans keeps none. The caller's object keeps its own.
    FormulaDb::Can stored = can;
    stored.barcode.clear();
    if (adding) {
        can.id = q.lastInsertId().toInt();
        stored.id = can.id;
        m_ctx->cans << stored;
    } else {
        m_ctx->cans[m_ctx->canById.value(can.id)] = stored;
        // The bases' can lists show the new code, description and capacity.
        for (QList<FormulaDb::Can> &list : m_ctx->cansOfBase)
            for (FormulaDb::Can &c : list)
                if (c.id == can.id) {
                    // Fields are copied one by one and not the whole can, because the entry in a
                    // base's list carries that base's barcode, which must survive.
                    c.code = can.code;
                    c.description = can.description;
                    c.capacityCc = can.capacityCc;
                }
    }
    m_ctx->reindex();
    m_lastError.clear();
    return true;
}

// Stores the barcode of one base in one can. The pair must already be in cansOfBase; this method
// changes an existing pair and does not create one.
bool FormulaDbConnection::saveBaseCanBarcode(qint32 baseId, qint32 canId, const QString &barcode)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    QList<FormulaDb::Can> &list = m_ctx->cansOfBase[baseId];
    auto found = std::find_if(list.begin(), list.end(), [canId](const FormulaDb::Can &c) { return c.id == canId; });
    if (found == list.end())
        return setError(QStringLiteral("The base is not sold in this can."));
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    q.prepare(QStringLiteral("UPDATE base_cans SET barcode = ? WHERE base_id = ? AND can_id = ?"));
    q.addBindValue(barcode.trimmed());
    q.addBindValue(baseId);
    q.addBindValue(canId);
    QString error;
    if (!execOrNote(q, &error))
        return setError(QStringLiteral("The barcode could not be saved: %1").arg(error));
    // The iterator is still valid here, as nothing has touched the list since the search. No
    // reindex is needed: the barcode is not a key of the indexes in the context.
    found->barcode = barcode.trimmed();
    m_lastError.clear();
    return true;
}

// Writes a unit under the id it brings, replacing the row that has this id or adding one. Unlike
// colorants and cans it gets no id from the database, so the caller must supply it.
bool FormulaDbConnection::saveUnit(const FormulaDb::Unit &unit)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    if (unit.factor <= 0.0 || unit.decimals < 0)
        return setError(QStringLiteral("A unit needs a factor above 0 and no negative decimal places."));
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO units (id, code, description, symbol, decimals, factor, is_weight,"
                             " is_fractional, fraction_number, fraction_symbol, larger_symbol, larger_size)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(unit.id);
    q.addBindValue(FormulaDbStore::text(unit.code));
    q.addBindValue(FormulaDbStore::text(unit.description));
    q.addBindValue(FormulaDbStore::text(unit.symbol));
    q.addBindValue(unit.decimals);
    q.addBindValue(unit.factor);
    q.addBindValue(unit.isWeight ? 1 : 0);
    q.addBindValue(unit.isFractional ? 1 : 0);
    q.addBindValue(unit.fractionNumber);
    q.addBindValue(FormulaDbStore::text(unit.fractionSymbol));
    q.addBindValue(FormulaDbStore::text(unit.largerSymbol));
    q.addBindValue(unit.largerSize);
    QString error;
    if (!execOrNote(q, &error))
        return setError(QStringLiteral("The unit could not be saved: %1").arg(error));
    // The context keeps units in a plain list without an index by id, hence the search and no call
    // to reindex().
    bool replaced = false;
    for (FormulaDb::Unit &u : m_ctx->units)
        if (u.id == unit.id) {
            u = unit;
            replaced = true;
        }
    if (!replaced)
        m_ctx->units << unit;
    m_lastError.clear();
    return true;
}

// Stores the three prices of one item, with kind 0 for a colorant, 1 for a base and 2 for a can.
// It works on the price connection, so it can be refused while the other editors still work.
bool FormulaDbConnection::setPrices(int kind, qint32 itemId, double price1, double price2, double cost)
{
    const ShopCall call(m_shop.enabled);
    // The store is made ready only outside an edit. During an edit the connection carries the
    // transaction opened by beginEdit(), and a transaction cannot move to another connection.
    if (m_shop.enabled && !editOpen() && !m_pricesConnection.isEmpty())
        shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices));
    if (!m_ctx || m_pricesConnection.isEmpty())
        return setError(m_shop.enabled ? QStringLiteral("The shop database does not answer: the prices cannot be saved now.")
                                       : QStringLiteral("The custom price file is not open."));
    if (kind < 0 || kind > 2)
        return setError(QStringLiteral("Unknown price kind %1.").arg(kind));
    if (price1 < 0.0 || price2 < 0.0 || cost < 0.0)
        return setError(QStringLiteral("Prices cannot be negative."));
    QSqlDatabase db = QSqlDatabase::database(m_pricesConnection, false);
    const FormulaDbPrices p{price1, price2, cost};
    QString error;
    if (!FormulaDbStore::savePrice(db, kind, itemId, p, &error))
        return setError(QStringLiteral("The prices could not be saved: %1").arg(error));
    // The other stations read the shared prices again (delivered when the edit commits).
    if (m_shop.enabled)
        QSqlQuery(db).exec(QStringLiteral("SELECT pg_notify('%1', '')").arg(FormulaDbShop::pricesChannel()));
    (kind == 0 ? m_ctx->colorantPrices : kind == 1 ? m_ctx->basePrices : m_ctx->canPrices).insert(itemId, p);
    // Marks the price as the shop's own, so originOf() no longer reports the value for this item
    // as the database's. The key joins kind and id, because a colorant and a can may have the same
    // id.
    m_ctx->priceOrigin.insert(FormulaDbContext::priceKey(kind, itemId), FormulaDb::PriceOrigin::Shop);
    m_lastError.clear();
    return true;
}

// Opens an edit; only one can be open at a time. The order matters: the price store is made ready
// first, then both transactions start, and the copy of m_ctx is taken last, so a failed start
// leaves no backup behind.
bool FormulaDbConnection::beginEdit()
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    if (editOpen())
        return setError(QStringLiteral("Another edit of the database is still open."));
    // With the shop database away the edit of Main.db still goes on; only a price in it is
    // refused, with the reason.
    if (m_shop.enabled)
        shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices));
    QSqlDatabase main = QSqlDatabase::database(m_mainConnection, false);
    if (!main.transaction())
        return setError(QStringLiteral("The database cannot be changed now: %1").arg(main.lastError().text()));
    if (!m_pricesConnection.isEmpty()) {
        const ShopCall call(m_shop.enabled);
        QSqlDatabase prices = QSqlDatabase::database(m_pricesConnection, false);
        if (!prices.transaction()) {
            // If the prices cannot start their transaction, the one already open on the main
            // connection is ended as well, so that no half-opened edit remains.
            const QString error = call.failureText(prices.lastError().text());
            main.rollback();
            return setError(QStringLiteral("The prices cannot be changed now: %1").arg(error));
        }
    }
    // A copy of the reference data as they were before the first save. The settings are held
    // through a shared pointer, so the copy refers to the same settings object and a rollback does
    // not bring back old settings values.
    m_editBackup = std::make_unique<FormulaDbContext>(*m_ctx);
    return true;
}

// Commits the main database first and the prices second. These are two separate transactions: if
// the first fails, both are rolled back, and if only the second fails, the main changes remain.
bool FormulaDbConnection::commitEdit()
{
    if (!editOpen())
        return setError(QStringLiteral("No edit of the database is open."));
    QSqlDatabase main = QSqlDatabase::database(m_mainConnection, false);
    if (!main.commit()) {
        // The message is read before the rollback, which works on the same connection and may
        // replace its last error.
        const QString error = main.lastError().text();
        rollbackEdit();
        return setError(QStringLiteral("The changes could not be written: %1").arg(error));
    }
    if (!m_pricesConnection.isEmpty()) {
        const ShopCall call(m_shop.enabled);
        QSqlDatabase prices = QSqlDatabase::database(m_pricesConnection, false);
        if (!prices.commit()) {
            // Main.db holds its part already: only the prices go back.
            const QString error = call.failureText(prices.lastError().text());
            prices.rollback();
            // Only the price tables and their origins return to the backup. Restoring the whole
            // context would drop colorants, cans and units that the main database has just
            // committed.
            m_ctx->colorantPrices = m_editBackup->colorantPrices;
            m_ctx->basePrices = m_editBackup->basePrices;
            m_ctx->canPrices = m_editBackup->canPrices;
            m_ctx->priceOrigin = m_editBackup->priceOrigin;
            m_editBackup.reset();
            return setError(QStringLiteral("The prices could not be written: %1").arg(error));
        }
    }
    m_editBackup.reset();
    m_lastError.clear();
    // Reloading waits until the edit is closed, so that prices reported as changed in the meantime
    // are read after the shop's own have been committed.
    if (m_pricesChangedDuringEdit)
        reloadSharedPrices();
    return true;
}

// Undoes all saves since beginEdit() in the databases and in memory. Without an open edit it does
// nothing, so it may be called on any failure path.
void FormulaDbConnection::rollbackEdit()
{
    if (!editOpen())
        return;
    QSqlDatabase::database(m_mainConnection, false).rollback();
    if (!m_pricesConnection.isEmpty()) {
        const ShopCall call(m_shop.enabled);
        QSqlDatabase::database(m_pricesConnection, false).rollback();
    }
    // In place: the formulas handed out share these reference data.
    *m_ctx = *m_editBackup;
    m_editBackup.reset();
}

// Returns zeros for an unknown kind, a missing context or an item without prices; the caller
// cannot tell these from an item priced at 0.
FormulaDbConnection::Prices FormulaDbConnection::prices(int kind, qint32 itemId) const
{
    if (!m_ctx || kind < 0 || kind > 2)
        return {};
    const FormulaDbPrices p =
        (kind == 0 ? m_ctx->colorantPrices : kind == 1 ? m_ctx->basePrices : m_ctx->canPrices).value(itemId);
    return {p.price1, p.price2, p.cost};
}

FormulaDb::PriceOrigin FormulaDbConnection::priceOrigin(int kind, qint32 itemId) const
{
    return m_ctx ? m_ctx->originOf(kind, itemId) : FormulaDb::PriceOrigin::Database;
}
