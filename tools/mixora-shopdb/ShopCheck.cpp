/*
 * Describes, for a person, which store a station's settings lead to and what state that store is
 * in. run notes where the settings came from and then, by the enabled flag, hands over to the
 * check of the shared PostgreSQL database or to that of the station's SQLite file. Both append to
 * the caller's list as they go, so after a failure the lines up to it and the reason are still
 * there. The returned Result sums up the same findings for the program.
 */
#include "ShopCheck.h"

#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ShopCheck
{

namespace {

// Dispenses in all and of one station; -1 when they cannot be counted.
void countRecords(const QSqlDatabase &db, const QString &station, qint64 *all, qint64 *own)
{
    *all = *own = -1;
    // One query gives both counts: five dispenses, two of them from this station, give 5 and 2.
    // SUM over an empty table is NULL, which COALESCE turns into 0. When the query fails, both
    // stay at -1.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN station = ? THEN 1 ELSE 0 END), 0) FROM dispenses"));
    q.addBindValue(station);
    if (q.exec() && q.next()) {
        *all = q.value(0).toLongLong();
        *own = q.value(1).toLongLong();
    }
}

Result checkShop(const StationShopSettings &s, QStringList *lines)
{
    *lines << QStringLiteral("engine: PostgreSQL (the shop database)");
    *lines << QStringLiteral("connection: %1").arg(s.shop.connectionLine().isEmpty() ? QStringLiteral("(libpq's defaults)")
                                                                                    : s.shop.connectionLine());
    ShopDatabase db(s.shop);
    if (!db.reach()) {
        *lines << QStringLiteral("server: does not answer: %1").arg(db.lastError());
        return Result::ServerAway;
    }
    *lines << QStringLiteral("server: %1").arg(db.serverVersion());
    const int version = db.storedVersion();
    QString state;
    if (version < 0)
        state = QStringLiteral("cannot be read");
    else if (version == 0)
        state = QStringLiteral("none yet (run \"mixora-shopdb init\")");
    else if (version < ShopDatabase::SchemaVersion)
        state = QStringLiteral("%1, older: the station migrates it to %2").arg(version).arg(ShopDatabase::SchemaVersion);
    else if (version > ShopDatabase::SchemaVersion)
        state = QStringLiteral("%1, newer than this program's %2: the station refuses it").arg(version).arg(ShopDatabase::SchemaVersion);
    else
        state = QString::number(version);
    *lines << QStringLiteral("schema version: %1").arg(state);
    *lines << QStringLiteral("station: %1").arg(s.shop.station);
    // Version 0 means there is no schema yet, so there is nothing to count. A newer schema is
    // still tried; if the query does not fit it, the records line is left out.
    if (version >= 1) {
        qint64 all = 0, own = 0;
        countRecords(db.database(), s.shop.station, &all, &own);
        if (all >= 0)
            *lines << QStringLiteral("records: %1 (of this station: %2)").arg(all).arg(own);
    }
    db.drop();
    // A schema that is newer or cannot be read counts as ServerAway although the server answered.
    // None yet or an older one is Usable.
    return version > ShopDatabase::SchemaVersion || version < 0 ? Result::ServerAway : Result::Usable;
}

Result checkStationFile(const StationShopSettings &s, QStringList *lines)
{
    const QString path = s.reportFolder() + QStringLiteral("Report.db");
    *lines << QStringLiteral("engine: SQLite (the station's own files)");
    *lines << QStringLiteral("report file: %1").arg(path);
    *lines << QStringLiteral("station: %1").arg(s.shop.station);
    // Has to come before the open: a read-only connection cannot create the file, so a station
    // that has not dispensed yet would be reported as unreadable.
    if (!QFileInfo(path).isFile()) {
        *lines << QStringLiteral("records: 0 (the file is created by the first dispense)");
        return Result::Usable;
    }
    const QString connection = QStringLiteral("mixora_shopdb_check");
    // The inner block makes the database handle and the query go out of scope before
    // removeDatabase, which needs the connection to be unused. The result is declared outside to
    // outlive it.
    Result result = Result::Usable;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Waits up to 3 s for a lock that a running station holds.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        QSqlQuery q(db);
        // SQLite opens a file without looking into it, so it is this first read that shows whether
        // it is a database at all.
        if (!db.open() || !q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            *lines << QStringLiteral("report file: cannot be read: %1").arg(db.lastError().text());
            result = Result::FileUnreadable;
        } else {
            *lines << QStringLiteral("schema version: %1").arg(q.value(0).toInt());
            q.finish();
            // Without a dispenses table the line is left out and the file still counts as usable.
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM dispenses")) && q.next())
                *lines << QStringLiteral("records: %1").arg(q.value(0).toLongLong());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

} // namespace

Result run(const StationShopSettings &station, QStringList *lines)
{
    *lines << QStringLiteral("settings: %1").arg(station.fromCommandLine ? QStringLiteral("the command line")
                                                                         : station.iniPath());
    return station.shop.enabled ? checkShop(station, lines) : checkStationFile(station, lines);
}

} // namespace ShopCheck
