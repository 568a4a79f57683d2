/*
 * Copies a station's own custom formulas, prices and settings from its SQLite files into the shop
 * database, one subfolder of the custom folder at a time. run() hands the files it finds to a
 * Copy, which opens a file and its schema on the server through short-lived Connection objects and
 * moves the settings before the rows. What the shop already holds wins, so a copy cut short can be
 * run again and adds what is still lacking. A file that cannot be read is counted and passed over,
 * while a server failure ends the run; both are noted in the shared Outcome.
 */
#include "outside/formula_db/FormulaDbShopImport.h"

#include "outside/formula_db/FormulaDbShop.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace FormulaDbShopImport {

namespace {

// One connection name, removed on every way out.
class Connection
{
public:
    explicit Connection(const QString &prefix) : m_name(FormulaDbStore::nextConnectionName(prefix)) {}
    ~Connection()
    {
        // FormulaDbShop::open() removes the connection itself when it fails, so the name may
        // already be gone here.
        if (QSqlDatabase::contains(m_name)) {
            // The temporary handle dies with this statement; Qt wants no handle left when the
            // connection is removed.
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
    }
    const QString &name() const { return m_name; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The station may be running and keeps writing to its files.
bool openStationFile(const Connection &c, const QString &path, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name());
    db.setDatabaseName(path);
    // Read-only also keeps SQLite from creating an empty file; a lock held by the running station
    // is waited for up to 3000 ms.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

// The bool answers of the copying methods steer the run: false ends it, while trouble with one
// file goes through failed() and still answers true, so the next file gets its turn.
class Copy
{
public:
    Copy(const ShopDbSettings &shop, Outcome *out) : m_shop(shop), m_out(out) {}

    void failed(const QString &reason)
    {
        ++m_out->failed;
        // The first file's reason is kept; later ones only raise the count.
        if (m_out->error.isEmpty())
            m_out->error = reason;
    }

    // Opens the station's file and its counterpart on the server. A file that cannot be read
    // is counted and skipped (answer true, nothing opened); false when the server is away.
    bool openBoth(const QString &file, const QString &folder, FormulaDbShop::Store store, Connection &station,
                  Connection &server, bool *opened)
    {
        *opened = false;
        QString error;
        // The station's file comes first, so one that does not open leaves no new schema on the
        // server.
        if (!openStationFile(station, file, &error)) {
            failed(QStringLiteral("%1: %2").arg(file, error));
            return true;
        }
        if (!FormulaDbShop::open(m_shop, server.name(), store, folder, &error)) {
            m_out->error = error;
            return false;
        }
        *opened = true;
        return settings(station, server);
    }

    // The settings of the station's file become the shop's only when the shop has none: the
    // shop's, set by any of its stations since, are never overwritten. False when the server is away.
    bool settings(Connection &station, Connection &server)
    {
        QSqlDatabase shop = server.db();
        // The table lock taken below lasts until this transaction ends, so a second station's
        // SELECT runs after the first one's commit and sees its rows.
        if (!shop.transaction())
            return serverFailed(QSqlQuery(shop));
        QSqlQuery q(shop);
        // Two stations moving over at once: one copies, the other finds the shop's.
        if (!q.exec(QStringLiteral("LOCK TABLE settings IN EXCLUSIVE MODE"))
            || !q.exec(QStringLiteral("SELECT 1 FROM settings LIMIT 1"))) {
            shop.rollback();
            return serverFailed(q);
        }
        // One row is enough to keep the shop's settings whole: the file's are not merged in key by
        // key. The rollback only gives up the lock.
        if (q.next()) {
            shop.rollback();
            return true;
        }
        QSqlDatabase file = station.db();
        const QHash<QString, QString> rows = FormulaDbStore::readSettings(file);
        FormulaDbStore::SettingRows copy;
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
            copy.append({it.key(), it.value()});
        QString error;
        if (!FormulaDbStore::writeSettings(shop, copy, &error) || !shop.commit()) {
            // An empty text means the commit failed, and its reason has to be read before the
            // rollback can replace it.
            m_out->error = error.isEmpty() ? shop.lastError().text() : error;
            shop.rollback();
            return false;
        }
        // The stations running on the shop read them as they read the prices.
        if (!copy.isEmpty())
            QSqlQuery(shop).exec(QStringLiteral("SELECT pg_notify('%1', '')").arg(FormulaDbShop::pricesChannel()));
        return true;
    }

    // False when the server is away.
    bool formulas(const QString &file, const QString &folder)
    {
        // Declared before the queries below, so destroyed after them: a connection must not be
        // removed while a query still uses it.
        Connection station(QStringLiteral("fdb-import-file"));
        Connection server(QStringLiteral("fdb-import-shop"));
        bool opened = false;
        if (!openBoth(file, folder, FormulaDbShop::Store::CustomData, station, server, &opened))
            return false;
        if (!opened)
            return true;
        // A file from before the colour search has no Lab columns.
        const QSqlRecord columns = station.db().record(QStringLiteral("custom_formulas"));
        // The NULLs selected in place of missing columns keep the Lab values at positions 9 to 11
        // for either kind of file.
        const bool hasLab = columns.contains(QStringLiteral("lab_l"));
        QSqlQuery read(station.db());
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT key1, keys, base_id, base_code, can_id, can_description, color, created,"
                                      " data, %1 FROM custom_formulas ORDER BY id")
                           .arg(hasLab ? QStringLiteral("lab_l, lab_a, lab_b") : QStringLiteral("NULL, NULL, NULL")))) {
            failed(QStringLiteral("%1: %2").arg(file, read.lastError().text()));
            return true;
        }
        // Two formulas count as the same when first key, keys, base and can agree; colour, date
        // and data are not compared.
        QSqlQuery count(server.db());
        count.prepare(QStringLiteral("SELECT count(*) FROM custom_formulas WHERE key1 = ? AND keys = ? AND base_id = ?"
                                     " AND can_id = ?"));
        QSqlQuery write(server.db());
        write.prepare(QStringLiteral("INSERT INTO custom_formulas (key1, keys, base_id, base_code, can_id,"
                                     " can_description, color, created, data, lab_l, lab_a, lab_b)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // How many formulas under each set of keys the shop held before this copy, and how many
        // of the file's have been met so far.
        QHash<QString, std::pair<qint64, qint64>> seen;
        while (read.next()) {
            ++m_out->formulasFound;
            // The shop keeps the first key folded, for its order and prefix search.
            const QString key1 = FormulaDbStore::text(read.value(0).toString().toLower());
            const QString keys = FormulaDbStore::text(read.value(1).toString());
            const int baseId = read.value(2).toInt();
            const int canId = read.value(4).toInt();
            // The zero characters keep the parts apart: without them "ab" with "c" and "a" with
            // "bc" would give the same text.
            const QString tuple = key1 + QChar(0) + keys + QChar(0) + QString::number(baseId) + QChar(0)
                                  + QString::number(canId);
            auto it = seen.find(tuple);
            if (it == seen.end()) {
                count.addBindValue(key1);
                count.addBindValue(keys);
                count.addBindValue(baseId);
                count.addBindValue(canId);
                // Asked once for each tuple, before its first insert, so the rows this copy adds
                // do not enter the count.
                if (!count.exec() || !count.next())
                    return serverFailed(count);
                it = seen.insert(tuple, {count.value(0).toLongLong(), 0});
            }
            // Duplicates are matched by number. With 1 in the shop and 3 in the file, the first is
            // present (1 <= 1) and the other two are added; a second run counts 3 and adds none.
            if (++it->second <= it->first) {
                ++m_out->formulasPresent;
                continue;
            }
            write.addBindValue(key1);
            write.addBindValue(keys);
            write.addBindValue(baseId);
            write.addBindValue(FormulaDbStore::text(read.value(3).toString()));
            write.addBindValue(canId);
            write.addBindValue(FormulaDbStore::text(read.value(5).toString()));
            write.addBindValue(read.value(6).toLongLong());
            write.addBindValue(read.value(7).toDouble());
            write.addBindValue(FormulaDbStore::text(read.value(8).toString()));
            // A missing Lab value goes over as a NULL of type double, since 0 would be a real
            // colour coordinate.
            for (int i = 9; i < 12; ++i)
                write.addBindValue(read.value(i).isNull() ? QVariant(QMetaType::fromType<double>()) : read.value(i));
            // There is no transaction around the rows: those inserted before a failure stay, and
            // the next run counts them as present.
            if (!write.exec())
                return serverFailed(write);
            ++m_out->formulasAdded;
        }
        return true;
    }

    // Copies the prices by kind and item. Where the shop has a price for the pair, the insert does
    // nothing and affects 0 rows, which is how present and added are told apart.
    bool prices(const QString &file, const QString &folder)
    {
        Connection station(QStringLiteral("fdb-import-file"));
        Connection server(QStringLiteral("fdb-import-shop"));
        bool opened = false;
        if (!openBoth(file, folder, FormulaDbShop::Store::CustomPrices, station, server, &opened))
            return false;
        if (!opened)
            return true;
        QSqlQuery read(station.db());
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT kind, item_id, price1, price2, cost FROM prices"))) {
            failed(QStringLiteral("%1: %2").arg(file, read.lastError().text()));
            return true;
        }
        QSqlQuery write(server.db());
        write.prepare(QStringLiteral("INSERT INTO prices (kind, item_id, price1, price2, cost) VALUES (?, ?, ?, ?, ?)"
                                     " ON CONFLICT (kind, item_id) DO NOTHING"));
        // The counter runs on across folders: if an earlier one added 5 and this one adds none, 5
        // > 5 fails and no notice is sent.
        const int addedBefore = m_out->pricesAdded;
        while (read.next()) {
            ++m_out->pricesFound;
            for (int i = 0; i < 5; ++i)
                write.addBindValue(read.value(i));
            if (!write.exec())
                return serverFailed(write);
            if (write.numRowsAffected() > 0)
                ++m_out->pricesAdded;
            else
                ++m_out->pricesPresent;
        }
        // The stations running on the shop read the prices again.
        if (m_out->pricesAdded > addedBefore)
            QSqlQuery(server.db()).exec(QStringLiteral("SELECT pg_notify('%1', '')").arg(FormulaDbShop::pricesChannel()));
        return true;
    }

private:
    // Takes the server's own words when there are any, replaces an earlier file's reason, and
    // answers false so that callers can return it directly.
    bool serverFailed(const QSqlQuery &q)
    {
        const QString text = q.lastError().databaseText().trimmed();
        m_out->error = text.isEmpty() ? q.lastError().text() : text;
        return false;
    }

    ShopDbSettings m_shop;
    // Not owned; the caller's object must outlive the copy.
    Outcome *m_out;
};

} // namespace

// Needs a valid out, which is cleared first and filled as the copy goes, so after ServerAway it
// still holds the counts reached. The subfolder's name also picks the schema on the server. A
// missing file is no failure, and a custom folder without subfolders gives Done with all counts at
// zero.
Result run(const QString &customFolder, const ShopDbSettings &shop, Outcome *out)
{
    *out = Outcome();
    Copy copy(shop, out);
    const QDir root(customFolder);
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString data = root.filePath(folder + QStringLiteral("/CustomData.db"));
        const QString prices = root.filePath(folder + QStringLiteral("/CustomPrices.db"));
        if (QFileInfo(data).isFile() && !copy.formulas(data, folder))
            return Result::ServerAway;
        if (QFileInfo(prices).isFile() && !copy.prices(prices, folder))
            return Result::ServerAway;
    }
    return out->failed > 0 ? Result::Incomplete : Result::Done;
}

} // namespace FormulaDbShopImport
