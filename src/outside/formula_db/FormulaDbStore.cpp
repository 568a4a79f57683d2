/*
 * Reads and writes the formula databases through Qt SQL: it opens SQLite files, fills a
 * FormulaDbContext from the standard database, and loads and saves prices, price settings and key
 * fields. A context is built in layers: loadContext brings the database's own items and prices,
 * and loadPriceOverrides then replaces single prices with those of the shop. Settings follow the
 * same idea, with the shop's rows laid over the info table. The functions that take a QSqlDatabase
 * work on a custom file as well as on the shop's server, so their SQL has to suit both.
 * Transactions around them are the caller's business, while saveSettings opens and commits its own
 * files.
 */
#include "outside/formula_db/FormulaDbStore.h"

#include "outside/utilities/TextUtil.h"
#include "outside/utilities/ErrorText.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Stands between the texts that joinTexts packs into one column. A stored text must not contain
// it, or splitTexts would return more texts than went in.
const QChar UnitSeparator(0x1F);

QString fileLabel(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file that exists but does not start with the SQLite header is damaged (or not ours);
// checking the header avoids handing such a file to the driver, which would only fail later.
bool hasSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The header is 15 characters and a closing zero byte, hence the explicit length of 16:
    // without it the literal would end at the zero and no file would match. A file shorter than
    // that reads short and fails too.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Numbers only: "1" and "2" are true, while "0", empty text and words such as "true" do not count
// as set.
bool toBool(const QString &text)
{
    return text.trimmed().toInt() != 0;
}

// A value that does not parse gives the default, so a missing or garbled row cannot stop the
// settings from loading.
double toNumber(const QString &text, double defaultValue)
{
    bool ok = false;
    const double v = TextUtil::toDouble(text, &ok);
    return ok ? v : defaultValue;
}

} // namespace

// A closed connection, a failed query and an empty table all give an empty hash.
// loadSharedSettings relies on that: it applies a half only when rows came back, so otherwise the
// station's values stay.
QHash<QString, QString> FormulaDbStore::readSettings(QSqlDatabase &db)
{
    QHash<QString, QString> out;
    if (!db.isOpen())
        return out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT key, value FROM settings")))
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Stops at the first row that fails and leaves the rows before it written, so a caller wanting all
// or nothing wraps the call in a transaction, as writeSettingsFile does. Keys in the table that
// are not among the values stay as they are.
bool FormulaDbStore::writeSettings(QSqlDatabase &db, const SettingRows &values, QString *error)
{
    QSqlQuery q(db);
    // The same statement for a custom file and the shop's server.
    q.prepare(QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?)"
                             " ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    // The statement is prepared once; after each exec the positional values start again at the
    // first placeholder.
    for (const auto &kv : values) {
        q.addBindValue(kv.first);
        q.addBindValue(FormulaDbStore::text(kv.second));
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

namespace {

// Writes one half of the settings over a connection of its own that lives just for this call, in
// one transaction, so the file holds either all of the new rows or none of them.
bool writeSettingsFile(const QString &path, FormulaDbSchema::File file, const FormulaDbStore::SettingRows &values,
                   QString *error)
{
    if (path.isEmpty())
        return failWith(error, QStringLiteral("No custom folder is set."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-settings"));
    if (!FormulaDbStore::open(name, path, file, error))
        return false;
    // The inner block ends the life of the QSqlDatabase handle before close() removes the
    // connection; Qt warns and breaks queries when a connection is removed while a handle to it
    // remains.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        QString reason;
        // The order of the chain matters: commit is reached only after the transaction has begun
        // and every row was written.
        ok = db.transaction() && FormulaDbStore::writeSettings(db, values, &reason) && db.commit();
        if (!ok) {
            // An empty reason means that the transaction or the commit failed, so the text comes
            // from the connection. It is fetched before the rollback, which can set an error of
            // its own.
            failWith(error, QStringLiteral("The settings could not be written to %1: %2")
                                .arg(fileLabel(path), reason.isEmpty() ? db.lastError().text() : reason));
            db.rollback();
        }
    }
    FormulaDbStore::close(name);
    return ok;
}

} // namespace

// One counter serves all prefixes, so two names never clash while it runs: "fdb-settings-0" may be
// followed by "fdb-shop-custom-1". The counter is atomic because connections can be named from
// several threads; relaxed order is enough, as only uniqueness counts.
QString FormulaDbStore::nextConnectionName(const QString &prefix)
{
    static QAtomicInt counter;
    return prefix + QLatin1Char('-') + QString::number(counter.fetchAndAddRelaxed(1));
}

// Checks the file before the driver sees it, so that the user gets a reason in plain words. The
// two custom files may be absent or empty and are then created; any other file must exist and have
// content. On failure no connection is left under the name; on success the caller ends it with
// close().
bool FormulaDbStore::open(const QString &connectionName, const QString &path, FormulaDbSchema::File file,
                          QString *error)
{
    const bool createsOnDemand = file == FormulaDbSchema::File::CustomData || file == FormulaDbSchema::File::CustomPrices;
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!createsOnDemand)
            return failWith(error, QStringLiteral("The formula database file %1 is missing.").arg(fileLabel(path)));
        // SQLite creates a missing file but not a missing folder.
        if (!QDir().mkpath(info.absolutePath()))
            return failWith(error, QStringLiteral("The folder %1 cannot be created.").arg(fileLabel(info.absolutePath())));
    } else if (!info.isFile()) {
        return failWith(error, QStringLiteral("%1 is not a file.").arg(fileLabel(path)));
    } else if (info.size() > 0 && !hasSqliteHeader(path)) {
        // The size test comes first because an empty file has no header, yet SQLite takes it as a
        // new database; it is refused further down unless the file may be created on demand.
        return failWith(error, QStringLiteral("The formula database file %1 is damaged: it is not a database.")
                               .arg(fileLabel(path)));
    } else if (info.size() == 0 && !createsOnDemand) {
        return failWith(error, QStringLiteral("The formula database file %1 is damaged: it is empty.").arg(fileLabel(path)));
    }

    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery pragma(db);
            // Makes a statement wait up to 2000 ms for another connection's lock instead of
            // failing at once. It is set before prepare so that the schema work waits too.
            pragma.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
            if (!FormulaDbSchema::prepare(db, file, createsOnDemand, &reason))
                db.close();
        }
    }
    if (!reason.isEmpty()) {
        QSqlDatabase::removeDatabase(connectionName);
        return failWith(error, QStringLiteral("The formula database file %1 is damaged: %2").arg(fileLabel(path), reason));
    }
    return true;
}

// Does nothing for an unknown name, so it can be called twice. No query or handle on the
// connection may still be alive in the caller.
void FormulaDbStore::close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The false keeps Qt from opening a closed connection just to close it again.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// The default stands in for a missing row and for a failed query alike; a stored empty value is
// returned as it is.
QString FormulaDbStore::infoValue(QSqlDatabase &db, const QString &key, const QString &defaultValue)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT value FROM info WHERE key = ?"));
    q.addBindValue(key);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return defaultValue;
}

// Appends to the lists of the context without clearing them, so it expects a fresh one. When it
// returns false the context is partly filled and should be dropped. The tables are read in an
// order that matters at the end: the cans of each base are copies of the general cans, which must
// be loaded and indexed by then.
bool FormulaDbStore::loadContext(QSqlDatabase &db, FormulaDbContext &ctx, QString *error)
{
    QSqlQuery q(db);
    // Rows are read once from first to last, so the driver need not keep them.
    q.setForwardOnly(true);
    // All reads share the one query, and running the next statement discards the rows of the
    // previous one; each loop must finish before the next run.
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        return failWith(error, QStringLiteral("The formula database file %1 is damaged: %2")
                               .arg(fileLabel(db.databaseName()), q.lastError().text()));
    };

    QHash<QString, QString> info;
    if (!run(QStringLiteral("SELECT key, value FROM info")))
        return false;
    while (q.next())
        info.insert(q.value(0).toString(), q.value(1).toString());
    ctx.info.name = info.value(QStringLiteral("name"));
    // The keys count from 1 and the array from 0: "version1" goes to version[0]. A missing key
    // gives 0.
    for (int i = 0; i < 3; ++i)
        ctx.info.version[i] = info.value(QStringLiteral("version%1").arg(i + 1)).toInt();
    ctx.info.rulesEnabled = toBool(info.value(QStringLiteral("rules")));
    ctx.info.advancedSearchAvailable = toBool(info.value(QStringLiteral("adv_available")));
    ctx.info.advancedSearchExportable = toBool(info.value(QStringLiteral("adv_export")));

    if (!run(QStringLiteral("SELECT level, name FROM levels ORDER BY level")))
        return false;
    while (q.next())
        ctx.info.levelNames << q.value(1).toString();
    // The count is taken from the rows read, so it cannot disagree with the names. A database
    // without levels is refused.
    ctx.info.levelCount = int(ctx.info.levelNames.size());
    if (ctx.info.levelCount < 1)
        return failWith(error, QStringLiteral("The formula database file %1 is damaged: it has no selection levels.")
                               .arg(fileLabel(db.databaseName())));

    if (!run(QStringLiteral("SELECT name, source FROM key_fields ORDER BY position")))
        return false;
    while (q.next()) {
        ctx.info.keyFieldNames << q.value(0).toString();
        const QString source = q.value(1).toString().trimmed().toLower();
        // Sources run parallel to keyFieldNames: one is appended for each name, even when its text
        // matches none of the cases and it stays as constructed. Skipping it would shift all later
        // fields.
        FormulaDbFieldSource fs;
        if (source == QLatin1String("description"))
            fs.kind = FormulaDbFieldSource::Description;
        else if (source == QLatin1String("product"))
            fs.kind = FormulaDbFieldSource::Product;
        else if (source == QLatin1String("base"))
            fs.kind = FormulaDbFieldSource::Base;
        else if (source.startsWith(QLatin1String("level:"))) {
            fs.kind = FormulaDbFieldSource::Level;
            // Both prefixes, "level:" and "extra:", are six characters long, so "level:2" gives 2.
            // Text that is no number gives 0.
            fs.number = source.mid(6).toInt();
        } else if (source.startsWith(QLatin1String("extra:"))) {
            fs.kind = FormulaDbFieldSource::Extra;
            fs.number = source.mid(6).toInt();
        }
        ctx.fieldSources << fs;
    }

    if (!run(QStringLiteral("SELECT id, code, description, symbol, decimals, factor, is_weight, is_fractional,"
                            " fraction_number, fraction_symbol, larger_symbol, larger_size FROM units ORDER BY id")))
        return false;
    while (q.next()) {
        FormulaDb::Unit u;
        u.id = q.value(0).toInt();
        u.code = q.value(1).toString();
        u.description = q.value(2).toString();
        u.symbol = q.value(3).toString();
        u.decimals = q.value(4).toInt();
        u.factor = q.value(5).toDouble();
        u.isWeight = q.value(6).toInt() != 0;
        u.isFractional = q.value(7).toInt() != 0;
        u.fractionNumber = q.value(8).toInt();
        u.fractionSymbol = q.value(9).toString();
        u.largerSymbol = q.value(10).toString();
        u.largerSize = q.value(11).toDouble();
        // A NULL or unreadable factor arrives as 0.0; after this line no unit in the context has a
        // factor of zero or less.
        if (u.factor <= 0.0)
            u.factor = 1.0;
        ctx.units << u;
    }

    if (!run(QStringLiteral("SELECT id, code, description, color, specific_weight, names, price1, price2, cost"
                            " FROM colorants ORDER BY position, id")))
        return false;
    while (q.next()) {
        FormulaDb::Colorant c;
        c.id = q.value(0).toInt();
        c.code = q.value(1).toString();
        c.description = q.value(2).toString();
        c.color = q.value(3).toUInt();
        c.specificWeight = q.value(4).toDouble();
        c.names = splitTexts(q.value(5).toString());
        ctx.colorants << c;
        // Prices are kept apart from the item, by id, so that loadPriceOverrides can replace them
        // without touching the colorant.
        ctx.colorantPrices.insert(c.id, {q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble()});
    }

    if (!run(QStringLiteral("SELECT id, code, description FROM products ORDER BY id")))
        return false;
    while (q.next())
        ctx.products << FormulaDb::Product{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};

    if (!run(QStringLiteral("SELECT id, product_id, code, second_code, description, color, specific_weight,"
                            " price1, price2, cost, hardener_ratio, hardener_price1, hardener_price2, hardener_cost"
                            " FROM bases ORDER BY product_id, id")))
        return false;
    while (q.next()) {
        FormulaDb::Base b;
        b.id = q.value(0).toInt();
        b.productId = q.value(1).toInt();
        b.code = q.value(2).toString();
        b.secondCode = q.value(3).toString();
        b.description = q.value(4).toString();
        b.color = q.value(5).toUInt();
        b.specificWeight = q.value(6).toDouble();
        b.hardenerRatio = q.value(10).toDouble();
        ctx.bases << b;
        // Columns 7 to 9 are the base's own prices and 11 to 13 those of its hardener; the ratio
        // at 10 lies between them and goes into the base.
        ctx.basePrices.insert(b.id, {q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble()});
        ctx.hardeners.insert(b.id, {q.value(11).toDouble(), q.value(12).toDouble(), q.value(13).toDouble()});
    }

    if (!run(QStringLiteral("SELECT id, code, description, capacity_cc, base_quantity_cc, price1, price2, cost,"
                            " unit_id FROM cans ORDER BY position, id")))
        return false;
    while (q.next()) {
        FormulaDb::Can c;
        c.id = q.value(0).toInt();
        c.code = q.value(1).toString();
        c.description = q.value(2).toString();
        c.capacityCc = q.value(3).toDouble();
        c.baseQuantityCc = q.value(4).toDouble();
        // The unit is selected last, after the prices, hence column 8.
        c.unitId = q.value(8).toInt();
        ctx.cans << c;
        ctx.canPrices.insert(c.id, {q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()});
    }
    // Needs the complete lists of colorants, bases and cans, and has to come before the can
    // lookups of the next step.
    ctx.reindex();

    // Each base's cans in the database's can order.
    if (!run(QStringLiteral("SELECT bc.base_id, bc.can_id, bc.base_quantity_cc, bc.barcode FROM base_cans bc"
                            " JOIN cans c ON c.id = bc.can_id ORDER BY bc.base_id, c.position, c.id")))
        return false;
    while (q.next()) {
        const FormulaDb::Can *can = ctx.can(q.value(1).toInt());
        if (!can)
            continue;
        // A copy, since quantity and barcode belong to this pairing of base and can; the entry in
        // ctx.cans keeps its general quantity.
        FormulaDb::Can c = *can;
        c.baseQuantityCc = q.value(2).toDouble();
        c.barcode = q.value(3).toString();
        ctx.cansOfBase[q.value(0).toInt()] << c;
    }
    return true;
}

// The maps hold list positions, not pointers, so they go stale when a list is reordered or loses
// an entry, and this must run again. With a duplicate id or code the later entry wins: two
// colorants coded alike at positions 2 and 5 leave 5 in the map.
void FormulaDbContext::reindex()
{
    colorantById.clear();
    colorantByCode.clear();
    baseById.clear();
    canById.clear();
    for (int i = 0; i < colorants.size(); ++i) {
        colorantById.insert(colorants.at(i).id, i);
        colorantByCode.insert(colorants.at(i).code, i);
    }
    for (int i = 0; i < bases.size(); ++i)
        baseById.insert(bases.at(i).id, i);
    for (int i = 0; i < cans.size(); ++i)
        canById.insert(cans.at(i).id, i);
}

// Lays the stored prices over those in the context; items without a row keep what they had.
// reloadSharedPrices calls it after the chain's prices, so the shop's own price wins over the
// chain's. A closed connection or a failed query changes nothing.
void FormulaDbStore::loadPriceOverrides(QSqlDatabase &prices, FormulaDbContext &ctx)
{
    if (!prices.isOpen())
        return;
    QSqlQuery q(prices);
    if (!q.exec(QStringLiteral("SELECT kind, item_id, price1, price2, cost FROM prices")))
        return;
    while (q.next()) {
        const FormulaDbPrices p{q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
        const qint32 id = q.value(1).toInt();
        // The origin is marked by kind and id together, because a colorant, a base and a can may
        // share an id.
        ctx.priceOrigin.insert(FormulaDbContext::priceKey(q.value(0).toInt(), id), FormulaDb::PriceOrigin::Shop);
        switch (q.value(0).toInt()) {
        case 0:
            ctx.colorantPrices.insert(id, p);
            break;
        case 1:
            ctx.basePrices.insert(id, p);
            break;
        case 2:
            ctx.canPrices.insert(id, p);
            break;
        default:
            break;
        }
    }
}

// Replaces all three values of the item at once, so the caller passes the ones it did not change
// as well. The kind numbers are those loadPriceOverrides reads: 0 for a colorant, 1 for a base, 2
// for a can. It sends no notice to other stations.
bool FormulaDbStore::savePrice(QSqlDatabase &prices, int kind, qint32 itemId, const FormulaDbPrices &price,
                               QString *error)
{
    QSqlQuery q(prices);
    q.prepare(QStringLiteral("INSERT INTO prices (kind, item_id, price1, price2, cost) VALUES (?, ?, ?, ?, ?)"
                             " ON CONFLICT (kind, item_id) DO UPDATE SET price1 = excluded.price1,"
                             " price2 = excluded.price2, cost = excluded.cost"));
    q.addBindValue(kind);
    q.addBindValue(itemId);
    q.addBindValue(price.price1);
    q.addBindValue(price.price2);
    q.addBindValue(price.cost);
    if (q.exec())
        return true;
    return failWith(error, q.lastError().text());
}

QStringList FormulaDbStore::defaultCustomKeyNames()
{
    return {QStringLiteral("Customer"), QStringLiteral("Reference"), QStringLiteral("Colour code"),
            QStringLiteral("Colour name")};
}

void FormulaDbStore::loadSettings(FormulaDbSettingsData &s, QSqlDatabase *main, QSqlDatabase &customData,
                                  QSqlDatabase &customPrices)
{
    loadPriceSettings(s, main, readSettings(customPrices));
    loadKeySettings(s, readSettings(customData));
}

// Starts from the info table of the main database, if there is one, and lets the shop's rows
// replace equal keys: with vat 20 in info and 22 in the shop's rows, s.vat becomes 22.
void FormulaDbStore::loadPriceSettings(FormulaDbSettingsData &s, QSqlDatabase *main,
                                       const QHash<QString, QString> &shop)
{
    QHash<QString, QString> values;
    if (main && main->isOpen()) {
        QSqlQuery q(*main);
        if (q.exec(QStringLiteral("SELECT key, value FROM info")))
            while (q.next())
                values.insert(q.value(0).toString(), q.value(1).toString());
    }
    // Read before the shop's rows are merged in, so the standard database alone decides whether a
    // second list exists.
    s.secondListBases = toBool(values.value(QStringLiteral("second_list_bases")));
    s.secondListColorants = toBool(values.value(QStringLiteral("second_list_colorants")));
    for (auto it = shop.constBegin(); it != shop.constEnd(); ++it)
        values.insert(it.key(), it.value());

    s.vat = toNumber(values.value(QStringLiteral("vat")), 0.0);
    s.gainBase = toNumber(values.value(QStringLiteral("gain_base")), 0.0);
    s.gainColorants = toNumber(values.value(QStringLiteral("gain_colorants")), 0.0);
    s.vat2 = toNumber(values.value(QStringLiteral("vat2")), 0.0);
    s.gainBase2 = toNumber(values.value(QStringLiteral("gain_base2")), 0.0);
    s.gainColorants2 = toNumber(values.value(QStringLiteral("gain_colorants2")), 0.0);
    // The default applies only when the key is missing; a list name stored as empty text stays
    // empty.
    s.listName1 = values.value(QStringLiteral("price_list1"), QStringLiteral("Price 1"));
    s.listName2 = values.value(QStringLiteral("price_list2"), QStringLiteral("Price 2"));
    s.priceSheetKind = values.value(QStringLiteral("price_sheet_kind"), QStringLiteral("0")).toInt();
    s.rulesNumber = values.value(QStringLiteral("rules_number"), QStringLiteral("0")).toInt();
}

void FormulaDbStore::loadKeySettings(FormulaDbSettingsData &s, const QHash<QString, QString> &keys)
{
    // Keeps the count within 1 to 8: a stored 12 becomes 8, and 0 or text that is no number
    // becomes 1. The -1 for a missing key also ends as 1, but the branch below then ignores the
    // count.
    const int count = qBound(1, keys.value(QStringLiteral("key_count"), QStringLiteral("-1")).toInt(), 8);
    const QStringList defaults = defaultCustomKeyNames();
    if (!keys.contains(QStringLiteral("key_count"))) {
        s.keyNames = defaults;
    } else {
        s.keyNames.clear();
        // With key_count 6 and no names stored, the first four come from the defaults and the
        // others are "Key 5" and "Key 6".
        for (int i = 1; i <= count; ++i)
            s.keyNames << keys.value(QStringLiteral("key%1").arg(i),
                                     i <= defaults.size() ? defaults.at(i - 1) : QStringLiteral("Key %1").arg(i));
    }
    s.matchStandardKeys = toBool(keys.value(QStringLiteral("match_keys"), QStringLiteral("1")));
}

// The keys must match those loadPriceSettings reads. The second-list flags and the rules number
// are left out, so saving the settings does not write them back.
FormulaDbStore::SettingRows FormulaDbStore::priceSettingRows(const FormulaDbSettingsData &s)
{
    using TextUtil::formatNormalized;
    return {
        {QStringLiteral("vat"), formatNormalized(s.vat)},
        {QStringLiteral("gain_base"), formatNormalized(s.gainBase)},
        {QStringLiteral("gain_colorants"), formatNormalized(s.gainColorants)},
        {QStringLiteral("vat2"), formatNormalized(s.vat2)},
        {QStringLiteral("gain_base2"), formatNormalized(s.gainBase2)},
        {QStringLiteral("gain_colorants2"), formatNormalized(s.gainColorants2)},
        {QStringLiteral("price_list1"), s.listName1},
        {QStringLiteral("price_list2"), s.listName2},
        {QStringLiteral("price_sheet_kind"), QString::number(s.priceSheetKind)},
    };
}

FormulaDbStore::SettingRows FormulaDbStore::keySettingRows(const FormulaDbSettingsData &s)
{
    SettingRows keys = {
        {QStringLiteral("key_count"), QString::number(s.keyNames.size())},
        {QStringLiteral("match_keys"), s.matchStandardKeys ? QStringLiteral("1") : QStringLiteral("0")},
    };
    // Going from six names to four leaves the old key5 and key6 rows in the table; they do no
    // harm, because loading stops at key_count.
    for (int i = 0; i < s.keyNames.size(); ++i)
        keys.append({QStringLiteral("key%1").arg(i + 1), s.keyNames.at(i)});
    return keys;
}

bool FormulaDbStore::saveSettings(const FormulaDbSettingsData &s, QString *error)
{
    const bool pricesSaved
        = writeSettingsFile(s.customPricesPath, FormulaDbSchema::File::CustomPrices, priceSettingRows(s), error);
    // The second file is written even when the first failed, which is why the call stands before
    // pricesSaved in the condition. Passing nullptr then keeps the first reason from being
    // overwritten. The files are committed separately, so one may hold the new settings while the
    // other does not.
    return writeSettingsFile(s.customDataPath, FormulaDbSchema::File::CustomData, keySettingRows(s),
                             pricesSaved ? error : nullptr)
           && pricesSaved;
}

// Keeps the order and any repeated ids. An empty list gives empty text, which unpackLines turns
// back into an empty list.
QString FormulaDbStore::packLines(const QList<QPair<qint32, double>> &lines)
{
    QString out;
    for (const auto &line : lines) {
        if (!out.isEmpty())
            out += QLatin1Char(';');
        out += QString::number(line.first) + QLatin1Char(':') + TextUtil::formatNormalized(line.second);
    }
    return out;
}

// Reads "12:3.5;7:0.25" as (12, 3.5) and (7, 0.25). A part that does not parse is skipped without
// a word and the rest is kept, so the result can be shorter than the text suggests.
QList<QPair<qint32, double>> FormulaDbStore::unpackLines(const QString &text)
{
    QList<QPair<qint32, double>> out;
    for (const QStringView part : QStringView(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        // Covers both a part without a colon (-1) and one without an id before it (0).
        if (colon <= 0)
            continue;
        bool idOk = false;
        bool ccOk = false;
        const qint32 id = part.left(colon).toInt(&idOk);
        // This conversion expects a decimal point whatever the language of the system.
        const double cc = part.mid(colon + 1).toDouble(&ccOk);
        if (idOk && ccOk)
            out.append({id, cc});
    }
    return out;
}

// Empty texts between others are kept, so positions survive: "a", "" and "b" come back as three.
// If all are empty the result is empty text, and splitTexts then returns an empty list, not a list
// of empty texts.
QString FormulaDbStore::joinTexts(const QStringList &texts)
{
    bool any = false;
    for (const QString &t : texts)
        any = any || !t.isEmpty();
    return any ? texts.join(UnitSeparator) : QString();
}

QStringList FormulaDbStore::splitTexts(const QString &text)
{
    // Splitting empty text would give a list with one empty entry, hence the test.
    return text.isEmpty() ? QStringList() : text.split(UnitSeparator);
}
