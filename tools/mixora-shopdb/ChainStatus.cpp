/*
 * Builds a text report on how each shop of the chain replicates, and an exit code that sums it up.
 * run reads the shop list at head office, then for each shop reads one replication slot at head
 * office and, when the shop's server answers, the opposite slot there. readSlot fetches a slot's
 * state and describe turns it into words. Two flags gathered over the shops decide the code, and a
 * lost slot outranks a missing connection.
 */
#include "ChainStatus.h"

#include "ChainServer.h"
#include "outside/shop_db/ChainSchema.h"

#include <QSqlQuery>

using ChainCommand::Outcome;

namespace ChainStatus
{
namespace {

// Counts 1024 * 1024 bytes to the megabyte and keeps one decimal: 1572864 bytes gives "1.5 MB".
QString megabytes(double bytes)
{
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// The defaults stand for a slot that was not read: not found, not active and with an empty
// walStatus, which matches none of the states run tests for.
struct Slot {
    bool found = false;
    bool active = false;
    QString walStatus; // reserved, extended, unreserved, lost
    double behind = 0; // bytes not yet confirmed by the subscriber
    double kept = 0;   // bytes of WAL the slot keeps
    // The largest of the sender's write, flush and replay lags; 0 when no sender serves the slot.
    double lagSeconds = 0;
};

// A slot of that server and the sender that serves it.
Slot readSlot(ChainServer &server, const QString &name)
{
    // The left join keeps the slot's row when no sender is attached, and the coalesce calls turn
    // the missing lag or positions into 0. Both distances are measured from the server's current
    // WAL position, so they grow while a subscriber is away and the server goes on writing.
    Slot slot;
    QSqlQuery q(server.db());
    q.prepare(QStringLiteral(
        "SELECT s.active, coalesce(s.wal_status, ''),"
        " coalesce(pg_wal_lsn_diff(pg_current_wal_lsn(), s.confirmed_flush_lsn), 0),"
        " coalesce(pg_wal_lsn_diff(pg_current_wal_lsn(), s.restart_lsn), 0),"
        " coalesce(extract(epoch FROM greatest(r.write_lag, r.flush_lag, r.replay_lag)), 0)"
        " FROM pg_replication_slots s LEFT JOIN pg_stat_replication r ON r.pid = s.active_pid"
        " WHERE s.slot_name = ?"));
    q.addBindValue(name);
    // A failed query and an unknown name both leave the defaults, so describe reports either as
    // "no slot".
    if (q.exec() && q.next()) {
        slot.found = true;
        slot.active = q.value(0).toBool();
        slot.walStatus = q.value(1).toString();
        slot.behind = q.value(2).toDouble();
        slot.kept = q.value(3).toDouble();
        slot.lagSeconds = q.value(4).toDouble();
    }
    return slot;
}

QString describe(const Slot &slot, const QString &name, const QString &limit)
{
    // Has to come first: the other fields mean nothing for a slot that was not found.
    if (!slot.found)
        return QStringLiteral("no slot %1").arg(name);
    // A sender reports its lag in time only while a subscriber is connected.
    const QString behind = slot.active ? QStringLiteral("connected, %1 bytes behind, %2 s")
                                             .arg(qint64(slot.behind))
                                             .arg(QString::number(slot.lagSeconds, 'f', 1))
                                       : QStringLiteral("not connected, %1 bytes behind").arg(qint64(slot.behind));
    // The kept size is left out here, since a lost slot no longer holds the WAL it needs.
    if (slot.walStatus == QLatin1String("lost"))
        return QStringLiteral("%1; slot %2 is lost (limit %3)").arg(behind, name, limit);
    // The multi-argument arg fills its places in one pass, so a percent sign inside an inserted
    // text is not taken for a place.
    return QStringLiteral("%1; slot %2 keeps %3 of WAL (limit %4, %5)")
        .arg(behind, name, megabytes(slot.kept), limit, slot.walStatus);
}

} // namespace

// Failures before the shop loop return at once with a code and an error. Inside the loop a shop
// that does not answer only marks its own lines and the down flag, so the remaining shops are
// still reported.
Outcome run(const ChainCommand::Options &options)
{
    Outcome out;
    if (options.headOfficeService.isEmpty()) {
        out.code = ChainCommand::UsageError;
        out.error = QStringLiteral("status needs --head-office-service");
        return out;
    }
    ChainServer office(options.headOfficeService, QStringLiteral("head office"));
    if (!office.open()) {
        out.code = ChainCommand::ServerAway;
        out.error = office.error();
        return out;
    }
    // to_regclass gives NULL for a table that does not exist, where naming it directly would raise
    // an error, so a head office without the chain's tables can be told apart here.
    if (!office.value(QStringLiteral("SELECT to_regclass('chain.shops') IS NOT NULL")).toBool()) {
        out.code = ChainCommand::NotInChain;
        out.error = QStringLiteral("head office (service \"%1\") is not initialised: run chain init-head-office first")
                        .arg(options.headOfficeService);
        return out;
    }
    // PostgreSQL uses -1 in this setting for no limit. Each server has its own value, so a slot is
    // always described with the limit of the server that holds it.
    const auto limitOf = [](ChainServer &server) {
        const QString limit = server.setting(QStringLiteral("max_slot_wal_keep_size"));
        return limit == QLatin1String("-1") ? QStringLiteral("none") : limit;
    };
    const QString officeLimit = limitOf(office);
    struct Shop {
        QString name, slug, service;
    };
    QList<Shop> shops;
    {
        QSqlQuery q(office.db());
        if (!q.exec(QStringLiteral("SELECT name, slug, service FROM chain.shops ORDER BY name"))) {
            out.code = ChainCommand::ServerAway;
            out.error = office.error();
            return out;
        }
        while (q.next())
            shops.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    // With no shops the loop below does not run, both flags stay false and the code is Done.
    if (shops.isEmpty())
        out.lines << QStringLiteral("no shop in the chain yet (chain add-shop)");
    bool lost = false;
    bool down = false;
    for (const Shop &shop : shops) {
        out.lines << QStringLiteral("shop \"%1\" (service %2)").arg(shop.name, shop.service);
        // Each subscription's slot carries the subscription's name and lives on the publishing
        // side: toShop is a slot at head office for the shop's subscription, fromShop a slot at
        // the shop for head office's subscription.
        const QString toShop = ChainSchema::shopSubscription(shop.slug);
        const QString fromShop = ChainSchema::headOfficeSubscription(shop.slug);
        const Slot sending = readSlot(office, toShop);
        out.lines << QStringLiteral("  prices and colours to the shop: ") + describe(sending, toShop, officeLimit);

        // Keeps its defaults when the shop is not reached, which the tests on walStatus and active
        // further down rely on.
        Slot receiving;
        ChainServer server(shop.service, QStringLiteral("the shop \"%1\"").arg(shop.name));
        // An empty service counts as not reached, without an attempt to open it.
        const bool reached = !shop.service.isEmpty() && server.open();
        if (reached)
            receiving = readSlot(server, fromShop);
        // Rows with a relid belong to workers copying a single table; the test on NULL leaves them
        // out. The pid is NULL while no worker runs, hence the check on both validity and NULL
        // below.
        const QVariant worker = office.value(QStringLiteral("SELECT pid FROM pg_stat_subscription WHERE subname = ?"
                                                            " AND relid IS NULL"),
                                             {fromShop});
        QString history = QStringLiteral("  history from the shop: ");
        if (reached)
            history += describe(receiving, fromShop, limitOf(server));
        else
            history += QStringLiteral("%1; its server does not answer from here")
                           .arg(worker.isValid() && !worker.isNull() ? QStringLiteral("head office's worker runs")
                                                                     : QStringLiteral("not connected"));
        out.lines << history;
        // max over no rows is NULL, which is shown as "none" for a shop that has sent nothing yet.
        const QVariant last = office.value(QStringLiteral("SELECT to_char(max(received) AT TIME ZONE 'UTC',"
                                                          " 'YYYY-MM-DD HH24:MI:SS') FROM chain.history WHERE shop = ?"),
                                           {shop.name});
        out.lines << QStringLiteral("  last record received: %1")
                         .arg(last.isNull() || !last.isValid() ? QStringLiteral("none") : last.toString() + QStringLiteral(" UTC"));

        // The state 'r' means a table is ready, so this counts tables still being copied or caught
        // up.
        const QString copying = QStringLiteral("SELECT count(*) FROM pg_subscription_rel r JOIN pg_subscription s"
                                               " ON s.oid = r.srsubid WHERE s.subname = ? AND r.srsubstate <> 'r'");
        // Each subscription is counted on the server that owns it. With 2 tables waiting at head
        // office and 3 at the shop the sum is 5; a shop that is not reached adds nothing.
        const int firstCopies = office.value(copying, {fromShop}).toInt() + (reached ? server.value(copying, {toShop}).toInt() : 0);
        if (firstCopies > 0) {
            out.lines << QStringLiteral("  first copy under way: %1 tables not yet in step (a copy that stays so after a "
                                        "server was stopped is mended by chain remove-shop, then add-shop)")
                             .arg(firstCopies);
            down = true;
        }
        // Either direction is enough, as the commands printed below take down and set up both
        // together.
        const bool slotLost = sending.walStatus == QLatin1String("lost") || receiving.walStatus == QLatin1String("lost");
        if (slotLost) {
            lost = true;
            out.lines << QStringLiteral("  fell behind past recovery: the WAL its slot needs is gone. Re-seed it (nothing "
                                        "dosed at the shop is lost, head office keeps each dose once):");
            out.lines << QStringLiteral("    mixora-shopdb --head-office-service %1 chain remove-shop --service %2 --name \"%3\"")
                             .arg(options.headOfficeService, shop.service, shop.name);
            out.lines << QStringLiteral("    mixora-shopdb --head-office-service %1 chain add-shop --service %2 --name \"%3\"")
                             .arg(options.headOfficeService, shop.service, shop.name);
        } else if (sending.walStatus == QLatin1String("unreserved") || receiving.walStatus == QLatin1String("unreserved")) {
            out.lines << QStringLiteral("  about to fall behind past recovery: its slot keeps more WAL than the limit");
        }
        // A shop that cannot be reached from here counts as down even when head office's worker
        // for it runs, because its slot could not be read.
        if (!sending.active || !reached || !receiving.active)
            down = true;
    }
    // One lost slot at any shop decides the code, since it needs a re-seed, while a missing
    // connection may come back without one.
    out.code = lost ? ChainCommand::SlotLost : down ? ChainCommand::NotConnected : ChainCommand::Done;
    return out;
}

} // namespace ChainStatus
