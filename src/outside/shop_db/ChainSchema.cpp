#include "outside/shop_db/ChainSchema.h"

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
    };
    return all;
}

} // namespace ChainSchema
