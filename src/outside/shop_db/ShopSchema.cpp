#include "outside/shop_db/ShopSchema.h"

namespace ShopSchema
{

const QList<QStringList> &steps()
{
    // The report tables keep the columns of the station's own report file, so that one code
    // reads both; the dose's uid is the key that makes a retried save harmless.
    static const QList<QStringList> all = {
        {
            QStringLiteral("CREATE TABLE dispenses (id BIGSERIAL PRIMARY KEY, day INTEGER NOT NULL,"
                           " time DOUBLE PRECISION NOT NULL, job_number TEXT NOT NULL DEFAULT '',"
                           " customer TEXT NOT NULL DEFAULT '', operator TEXT NOT NULL DEFAULT '',"
                           " level TEXT NOT NULL DEFAULT '', manual INTEGER NOT NULL DEFAULT 0,"
                           " extra DOUBLE PRECISION NOT NULL DEFAULT 0, rules_number INTEGER NOT NULL DEFAULT 0,"
                           " title TEXT NOT NULL DEFAULT '', is_custom INTEGER NOT NULL DEFAULT 0,"
                           " cans INTEGER NOT NULL DEFAULT 0, formula BYTEA NOT NULL, uid TEXT NOT NULL UNIQUE,"
                           " station TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE INDEX dispenses_by_day ON dispenses (day, time)"),
            QStringLiteral("CREATE INDEX dispenses_by_job ON dispenses (lower(job_number))"),
            QStringLiteral("CREATE INDEX dispenses_by_station ON dispenses (station, day)"),
            QStringLiteral(
                "CREATE TABLE lines (dispense_id BIGINT NOT NULL REFERENCES dispenses (id) ON DELETE CASCADE,"
                " can INTEGER NOT NULL, line INTEGER NOT NULL, colorant_id INTEGER NOT NULL,"
                " required_cc DOUBLE PRECISION NOT NULL, required_g DOUBLE PRECISION NOT NULL,"
                " dispensed_cc DOUBLE PRECISION NOT NULL, dispensed_g DOUBLE PRECISION NOT NULL,"
                " difference DOUBLE PRECISION NOT NULL, difference_pct DOUBLE PRECISION NOT NULL,"
                " by_scale INTEGER NOT NULL, to_dose INTEGER NOT NULL, left_undosed INTEGER NOT NULL,"
                " extra1 DOUBLE PRECISION NOT NULL DEFAULT 0, extra2 DOUBLE PRECISION NOT NULL DEFAULT 0,"
                " extra3 DOUBLE PRECISION NOT NULL DEFAULT 0, extra4 DOUBLE PRECISION NOT NULL DEFAULT 0,"
                " PRIMARY KEY (dispense_id, can, line))"),
            QStringLiteral("CREATE TABLE reference (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
            // One counter row per store part: the shop's stations share it under a row lock.
            QStringLiteral("CREATE TABLE job_numbers (store TEXT PRIMARY KEY, sequence INTEGER NOT NULL,"
                           " month INTEGER NOT NULL, year INTEGER NOT NULL)"),
        },
        {
            // The shop's dispense queue: the columns of a station's own queue file. Which station
            // holds an entry is a session lock on the server, not a column, so that a station
            // that dies lets go of it with its connection.
            QStringLiteral("CREATE TABLE queue_entries (number SERIAL PRIMARY KEY, kind INTEGER NOT NULL,"
                           " name TEXT NOT NULL DEFAULT '', priority INTEGER NOT NULL DEFAULT 0,"
                           " cans INTEGER NOT NULL DEFAULT 1, dosed_cans INTEGER NOT NULL DEFAULT 0,"
                           " comment TEXT NOT NULL DEFAULT '', created DOUBLE PRECISION NOT NULL DEFAULT 0,"
                           " expiry DOUBLE PRECISION NOT NULL DEFAULT 0, formula_id BIGINT NOT NULL DEFAULT 0,"
                           " can_id INTEGER NOT NULL DEFAULT 0, selections TEXT NOT NULL DEFAULT '[]',"
                           " file_name TEXT NOT NULL DEFAULT '', file_data BYTEA,"
                           " id_value BIGINT NOT NULL DEFAULT 0, station TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE INDEX queue_entries_in_order ON queue_entries (priority DESC, number)"),
            QStringLiteral("CREATE TABLE queue_intake (name TEXT NOT NULL, identity TEXT NOT NULL,"
                           " taken DOUBLE PRECISION NOT NULL, PRIMARY KEY (name, identity))"),
        },
        {
            // The operators and levels the shop's stations share: the tables of a station's
            // own login file, names unique whatever their case as there.
            QStringLiteral("CREATE TABLE levels (number INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                           " change_password INTEGER NOT NULL DEFAULT 0, password_hash TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE UNIQUE INDEX levels_by_name ON levels (lower(name))"),
            QStringLiteral("CREATE TABLE level_rights (level INTEGER NOT NULL REFERENCES levels (number) ON DELETE CASCADE,"
                           " kind INTEGER NOT NULL, number INTEGER NOT NULL, PRIMARY KEY (level, kind, number))"),
            QStringLiteral("CREATE TABLE operators (name TEXT PRIMARY KEY,"
                           " level INTEGER NOT NULL REFERENCES levels (number), password_hash TEXT NOT NULL)"),
            QStringLiteral("CREATE UNIQUE INDEX operators_by_name ON operators (lower(name))"),
            QStringLiteral("CREATE TABLE login_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        },
        {
            // The customers any station of the shop served, the most recently served first.
            QStringLiteral("CREATE TABLE customers (name TEXT PRIMARY KEY,"
                           " last_used TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp())"),
            QStringLiteral("CREATE INDEX customers_by_use ON customers (last_used DESC)"),
        },
        {
            // Which station took a queue entry and when (the server's time), beside its session
            // lock: a server restart drops the lock while the station may still be dosing, and
            // only this mark tells the others to keep off it until the station is back.
            QStringLiteral("ALTER TABLE queue_entries ADD COLUMN taken_by TEXT NOT NULL DEFAULT '',"
                           " ADD COLUMN taken_at TIMESTAMPTZ"),
        },
        {
            // Which station goes by each name (its machine and data folder), so that a second
            // station given a name in use is told, rather than mixing its records and its local
            // job numbers with the other's.
            QStringLiteral("CREATE TABLE stations (name TEXT PRIMARY KEY, identity TEXT NOT NULL,"
                           " last_seen TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp())"),
        },
    };
    return all;
}

} // namespace ShopSchema
