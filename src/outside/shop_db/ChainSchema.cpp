#include "outside/shop_db/ChainSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace ChainSchema
{

const QList<QStringList> &steps()
{
    // `folder` is the formula database's folder name, as in the shop's own "prices/<folder>" and
    // "custom/<folder>" schemas: a chain may sell several paint makers' databases. The other
    // columns are the shop tables' own, so one code reads a shop's row and head office's.
    // The local `id` columns are never published (publications list their columns): each side
    // numbers its rows itself, and head office's report reads its history by that number.
    static const QList<QStringList> all = {
        {
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS chain"),
            QStringLiteral("CREATE TABLE chain.schema_version (version INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE chain.prices (folder TEXT NOT NULL, kind INTEGER NOT NULL,"
                           " item_id INTEGER NOT NULL, price1 DOUBLE PRECISION NOT NULL,"
                           " price2 DOUBLE PRECISION NOT NULL, cost DOUBLE PRECISION NOT NULL,"
                           " PRIMARY KEY (folder, kind, item_id))"),
            QStringLiteral("CREATE TABLE chain.price_settings (folder TEXT NOT NULL, key TEXT NOT NULL,"
                           " value TEXT NOT NULL, PRIMARY KEY (folder, key))"),
            QStringLiteral("CREATE TABLE chain.colours (folder TEXT NOT NULL, id BIGINT NOT NULL,"
                           " key1 TEXT NOT NULL DEFAULT '', keys TEXT NOT NULL DEFAULT '',"
                           " base_id INTEGER NOT NULL DEFAULT 0, base_code TEXT NOT NULL DEFAULT '',"
                           " can_id INTEGER NOT NULL DEFAULT 0, can_description TEXT NOT NULL DEFAULT '',"
                           " color BIGINT NOT NULL DEFAULT 0, created DOUBLE PRECISION NOT NULL DEFAULT 0,"
                           " data TEXT NOT NULL, lab_l DOUBLE PRECISION, lab_a DOUBLE PRECISION,"
                           " lab_b DOUBLE PRECISION, version INTEGER NOT NULL DEFAULT 1,"
                           " PRIMARY KEY (folder, id))"),
            QStringLiteral("CREATE INDEX chain_colours_by_key1 ON chain.colours (folder, key1, id)"),
            // The shop this server is: one row, on a shop's server only.
            QStringLiteral("CREATE TABLE chain.this_shop (name TEXT NOT NULL,"
                           " single BOOLEAN PRIMARY KEY DEFAULT true CHECK (single))"),
            QStringLiteral("CREATE TABLE chain.history (id BIGSERIAL UNIQUE, uid TEXT PRIMARY KEY,"
                           " shop TEXT NOT NULL, station TEXT NOT NULL DEFAULT '', day INTEGER NOT NULL,"
                           " time DOUBLE PRECISION NOT NULL, job_number TEXT NOT NULL DEFAULT '',"
                           " customer TEXT NOT NULL DEFAULT '', operator TEXT NOT NULL DEFAULT '',"
                           " level TEXT NOT NULL DEFAULT '', manual INTEGER NOT NULL DEFAULT 0,"
                           " extra DOUBLE PRECISION NOT NULL DEFAULT 0, rules_number INTEGER NOT NULL DEFAULT 0,"
                           " title TEXT NOT NULL DEFAULT '', is_custom INTEGER NOT NULL DEFAULT 0,"
                           " cans INTEGER NOT NULL DEFAULT 0, formula BYTEA NOT NULL)"),
            QStringLiteral("CREATE INDEX chain_history_by_day ON chain.history (day, time)"),
            QStringLiteral("CREATE INDEX chain_history_by_shop ON chain.history (shop, station, day)"),
            QStringLiteral("CREATE TABLE chain.history_lines (uid TEXT NOT NULL, can INTEGER NOT NULL,"
                           " line INTEGER NOT NULL, colorant_id INTEGER NOT NULL,"
                           " required_cc DOUBLE PRECISION NOT NULL, required_g DOUBLE PRECISION NOT NULL,"
                           " dispensed_cc DOUBLE PRECISION NOT NULL, dispensed_g DOUBLE PRECISION NOT NULL,"
                           " difference DOUBLE PRECISION NOT NULL, difference_pct DOUBLE PRECISION NOT NULL,"
                           " by_scale INTEGER NOT NULL, to_dose INTEGER NOT NULL, left_undosed INTEGER NOT NULL,"
                           " extra1 DOUBLE PRECISION NOT NULL DEFAULT 0, extra2 DOUBLE PRECISION NOT NULL DEFAULT 0,"
                           " extra3 DOUBLE PRECISION NOT NULL DEFAULT 0, extra4 DOUBLE PRECISION NOT NULL DEFAULT 0,"
                           " PRIMARY KEY (uid, can, line))"),
        },
        {
            // When the row reached this server: not published, so that on head office it is the
            // moment the shop's record arrived (status, lag), on a shop the moment it was dosed.
            QStringLiteral("ALTER TABLE chain.history ADD COLUMN received TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp()"),
            QStringLiteral("CREATE INDEX chain_history_by_received ON chain.history (shop, received)"),
            // Head office's list of its shops: the name on their records, the short name of their
            // subscription and slots, and the service the administrator reaches the shop by.
            QStringLiteral("CREATE TABLE chain.shops (name TEXT PRIMARY KEY, slug TEXT NOT NULL UNIQUE,"
                           " service TEXT NOT NULL DEFAULT '', added TIMESTAMPTZ NOT NULL DEFAULT now())"),
        },
    };
    return all;
}

bool migrate(const QSqlDatabase &db, QString *error)
{
    QSqlDatabase conn = db;
    QSqlQuery q(conn);
    const auto failed = [&](const QSqlQuery &query) {
        *error = query.lastError().text();
        conn.rollback();
        return false;
    };
    if (!conn.transaction()) {
        *error = conn.lastError().text();
        return false;
    }
    // The same lock number on every server: two administrators at once wait for each other.
    if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(7745290417)")))
        return failed(q);
    if (!q.exec(QStringLiteral("SELECT to_regclass('chain.schema_version') IS NOT NULL")) || !q.next())
        return failed(q);
    int now = 0;
    if (q.value(0).toBool()) {
        if (!q.exec(QStringLiteral("SELECT version FROM chain.schema_version")))
            return failed(q);
        now = q.next() ? q.value(0).toInt() : 0;
    }
    if (now > version()) {
        *error = QStringLiteral("The chain's tables were set up by a newer program (version %1)").arg(now);
        conn.rollback();
        return false;
    }
    for (int step = now; step < version(); ++step)
        for (const QString &statement : steps().at(step))
            if (!q.exec(statement))
                return failed(q);
    if (now < version()) {
        if (!q.exec(QStringLiteral("DELETE FROM chain.schema_version"))
            || !q.exec(QStringLiteral("INSERT INTO chain.schema_version (version) VALUES (%1)").arg(version())))
            return failed(q);
    }
    if (!conn.commit()) {
        *error = conn.lastError().text();
        conn.rollback();
        return false;
    }
    return true;
}

} // namespace ChainSchema
