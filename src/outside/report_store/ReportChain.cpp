// The report store on head office's server of a chain: the shops' history as the chain's
// subscriptions deliver it (chain.history, chain.history_lines), read through the names the
// store's statements use, so that the report list, its exports and the statistics read the
// whole chain with the statements they read a shop with.

#include "outside/report_store/ReportStore.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Views of the session only (the schema "pg_temp" comes first in every search path), on a
// connection of the store's own so that no other store reads or writes through them, nor
// shares the scope.
// The scope is two settings of the session: empty (or never set) lets every shop or station
// through.
const char *const HeadOfficeViews[] = {
    "CREATE OR REPLACE TEMP VIEW dispenses AS SELECT id, day, time, job_number, customer, operator, level,"
    " manual, extra, rules_number, title, is_custom, cans, formula, uid, station, shop FROM chain.history"
    " WHERE coalesce(current_setting('mixora.chain_shop', true), '') IN ('', shop)"
    " AND coalesce(current_setting('mixora.chain_station', true), '') IN ('', station)",
    "CREATE OR REPLACE TEMP VIEW lines AS SELECT h.id AS dispense_id, l.can, l.line, l.colorant_id, l.required_cc,"
    " l.required_g, l.dispensed_cc, l.dispensed_g, l.difference, l.difference_pct, l.by_scale, l.to_dose,"
    " l.left_undosed, l.extra1, l.extra2, l.extra3, l.extra4 FROM chain.history_lines l"
    " JOIN chain.history h ON h.uid = l.uid",
    "SELECT set_config('mixora.chain_shop', '', false), set_config('mixora.chain_station', '', false)",
};

} // namespace

bool ReportStore::openHeadOffice(const ShopDbSettings &shop)
{
    m_headOffice = false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Head office holds the chain's tables and is no shop: a shop's server names itself in
    // chain.this_shop, head office's leaves it empty.
    if (!q.exec(QStringLiteral("SELECT to_regclass('chain.history') IS NOT NULL AND to_regclass('chain.this_shop')"
                               " IS NOT NULL")) || !q.next())
        return failSql(q.lastError());
    if (!q.value(0).toBool())
        return true;
    if (!q.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM chain.this_shop)")) || !q.next())
        return failSql(q.lastError());
    if (!q.value(0).toBool())
        return true;
    static QAtomicInt readers;
    ShopDatabase reader(shop, QStringLiteral("chain-report-%1").arg(readers.fetchAndAddRelaxed(1)));
    if (!reader.open())
        return fail(reader.lastError());
    const ShopCall call;
    QSqlQuery views(reader.database());
    for (const char *statement : HeadOfficeViews)
        if (!views.exec(QString::fromLatin1(statement))) {
            const QString error = call.failureText(views.lastError().text());
            views.finish();
            reader.drop();
            return fail(error);
        }
    m_connection = reader.connectionName();
    m_headOffice = true;
    return true;
}

bool ReportStore::setChainScope(const QString &shop, const QString &station)
{
    if (!m_headOffice)
        return true;
    const ShopCall call;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT set_config('mixora.chain_shop', ?, false), set_config('mixora.chain_station', ?, false)"));
    q.addBindValue(shop.isNull() ? QStringLiteral("") : shop);
    q.addBindValue(station.isNull() ? QStringLiteral("") : station);
    if (!q.exec())
        return fail(call.failureText(q.lastError().text()));
    return true;
}

QStringList ReportStore::chainShops() const
{
    QStringList out;
    if (!m_headOffice)
        return out;
    const ShopCall call;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Shop by shop through the index, never a scan of the chain's millions of dispenses.
    if (!q.exec(QStringLiteral("WITH RECURSIVE s(shop) AS (SELECT MIN(shop) FROM chain.history"
                               " UNION ALL SELECT (SELECT MIN(shop) FROM chain.history WHERE shop > s.shop)"
                               " FROM s WHERE s.shop IS NOT NULL) SELECT shop FROM s WHERE shop IS NOT NULL"))) {
        m_error = call.failureText(q.lastError().text());
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList ReportStore::chainStations(const QString &shop) const
{
    QStringList out;
    if (!m_headOffice)
        return out;
    const QStringList shops = shop.isEmpty() ? chainShops() : QStringList{shop};
    const ShopCall call;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("WITH RECURSIVE s(station) AS (SELECT MIN(station) FROM chain.history WHERE shop = ?"
                             " UNION ALL SELECT (SELECT MIN(station) FROM chain.history WHERE shop = ? AND station > s.station)"
                             " FROM s WHERE s.station IS NOT NULL) SELECT station FROM s WHERE station IS NOT NULL"));
    for (const QString &one : shops) {
        q.addBindValue(one);
        q.addBindValue(one);
        if (!q.exec()) {
            m_error = call.failureText(q.lastError().text());
            return {};
        }
        while (q.next())
            if (!out.contains(q.value(0).toString()))
                out << q.value(0).toString();
    }
    out.sort();
    return out;
}
