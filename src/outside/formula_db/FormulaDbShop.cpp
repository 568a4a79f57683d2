#include "outside/formula_db/FormulaDbShop.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace FormulaDbShop {

namespace {

// Any constant of our own: two stations creating the same schema at once wait for each other.
constexpr qint64 SchemaLock = 0x4d69786f7243;

QString schemaName(Store store, const QString &folder)
{
    QString name = (store == Store::CustomData ? QStringLiteral("custom/") : QStringLiteral("prices/")) + folder;
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The tables of CustomData.db and CustomPrices.db as they stand today, their settings with
// them: the key names and the price settings belong with the formulas and prices they describe.
QStringList tables(Store store)
{
    const QString settings = QStringLiteral("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    if (store == Store::CustomPrices)
        return {QStringLiteral("CREATE TABLE IF NOT EXISTS prices (kind INTEGER NOT NULL, item_id INTEGER NOT NULL,"
                               " price1 DOUBLE PRECISION NOT NULL, price2 DOUBLE PRECISION NOT NULL,"
                               " cost DOUBLE PRECISION NOT NULL, PRIMARY KEY (kind, item_id))"),
                settings};
    // key1 is kept folded to lower case here, for the order and the prefix search that the
    // file gets from its case-blind column.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS custom_formulas (id BIGSERIAL PRIMARY KEY,"
                           " key1 TEXT NOT NULL DEFAULT '', keys TEXT NOT NULL DEFAULT '',"
                           " base_id INTEGER NOT NULL DEFAULT 0, base_code TEXT NOT NULL DEFAULT '',"
                           " can_id INTEGER NOT NULL DEFAULT 0, can_description TEXT NOT NULL DEFAULT '',"
                           " color BIGINT NOT NULL DEFAULT 0, created DOUBLE PRECISION NOT NULL DEFAULT 0,"
                           " data TEXT NOT NULL, lab_l DOUBLE PRECISION, lab_a DOUBLE PRECISION,"
                           " lab_b DOUBLE PRECISION, version INTEGER NOT NULL DEFAULT 1)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS custom_by_key1 ON custom_formulas (key1, id)"), settings};
}

QString sqlText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

bool prepare(QSqlDatabase &db, Store store, const QString &folder, QString *error)
{
    if (!db.transaction()) {
        *error = sqlText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    // "already exists, skipping" on every start is no news.
    QStringList statements = {QStringLiteral("SET LOCAL client_min_messages = warning"),
                              QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLock),
                              QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schemaName(store, folder),
                              // Not LOCAL: the path stays the connection's after the commit.
                              QStringLiteral("SET search_path TO ") + schemaName(store, folder)};
    statements << tables(store);
    for (const QString &statement : std::as_const(statements))
        if (!q.exec(statement)) {
            *error = sqlText(q.lastError());
            q.finish();
            db.rollback();
            return false;
        }
    if (!db.commit()) {
        *error = sqlText(db.lastError());
        return false;
    }
    return true;
}

} // namespace

bool open(const ShopDbSettings &shop, const QString &connectionName, Store store, const QString &folder,
          QString *error)
{
    const ShopCall call;
    bool ok = ShopDatabase::addConnection(shop, connectionName, error);
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        ok = prepare(db, store, folder, error);
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(connectionName);
        ShopStatus::instance().reportAway(*error);
        return false;
    }
    ShopStatus::instance().reportReached();
    return true;
}

bool reach(const ShopDbSettings &shop, const QString &connectionName, Store store, const QString &folder,
           QString *error)
{
    const ShopCall call;
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // A connection the server dropped still says it is open: only a statement tells.
        if (db.isOpen() && QSqlQuery(db).exec(QStringLiteral("SELECT 1"))) {
            ShopStatus::instance().reportReached();
            return true;
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return open(shop, connectionName, store, folder, error);
}

} // namespace FormulaDbShop
