/*
 * Sets up and takes apart PostgreSQL logical replication in both directions between head office
 * and a shop. Triggers on the shop copy its dispenses into chain.history, which head office
 * subscribes to; prices, price settings and colours travel the other way through a subscription on
 * the shop. initHeadOffice() has to run before addShop(), which checks both servers, prepares the
 * shop, and only then records it and creates the two subscriptions. Subscriptions are named from
 * the shop's slug, and the slot on the publishing server bears the same name, which is how
 * removeShop() finds both ends again.
 */
#include "ChainSetup.h"

#include "ChainServer.h"
#include "outside/shop_db/ChainNotices.h"
#include "outside/shop_db/ChainSchema.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QElapsedTimer>
#include <QThread>

using ChainCommand::Outcome;

namespace ChainSetup
{
namespace {

// Starts from a fresh Outcome, so the lines a command has gathered up to its failure are not
// reported.
Outcome failed(int code, const QString &error)
{
    Outcome out;
    out.code = code;
    out.error = error;
    return out;
}

// Two minutes. It bounds how long addShop() waits for the first copies; running out of it adds a
// line to the answer but does not make the command fail.
constexpr int FirstCopyWaitMs = 120000;

QString headOfficeWhat() { return QStringLiteral("head office"); }
QString shopWhat(const QString &name) { return QStringLiteral("the shop \"%1\"").arg(name); }

// Whether the server can take one more publisher slot and, as a subscriber, one more
// subscription; *why names the setting to raise.
bool fitForReplication(ChainServer &server, QString *why, int *code)
{
    *code = ChainCommand::NotFit;
    const QString walLevel = server.setting(QStringLiteral("wal_level"));
    // An empty text means the setting could not be read, which is reported as ServerAway; the code
    // set above stays NotFit for a server that answers but lacks something.
    if (walLevel.isEmpty()) {
        *why = server.error();
        *code = ChainCommand::ServerAway;
        return false;
    }
    if (walLevel != QLatin1String("logical")) {
        *why = QStringLiteral("%1 has wal_level = %2: set \"wal_level = logical\" in its postgresql.conf and "
                              "restart it")
                   .arg(server.what(), walLevel);
        return false;
    }
    // The first copy of a table takes a slot, a sender and a worker of its own beside the
    // subscription's, for as long as it runs.
    struct Room {
        const char *setting;
        const char *used;
        // Kept free beyond the one the new subscription takes for good, for the short-lived
        // workers of the first copy.
        int spare;
        const char *forWhat;
    };
    // Both servers go through the whole table, because each one publishes to the other and
    // subscribes to it. max_replication_slots stands here twice: slots and replication origins are
    // counted apart, and each count is held against it by itself.
    const Room rooms[] = {
        {"max_replication_slots", "SELECT count(*) FROM pg_replication_slots", 2,
         "one slot for each subscriber, and two more while a first copy runs"},
        {"max_replication_slots", "SELECT count(*) FROM pg_replication_origin", 0,
         "one replication origin for each subscription it holds"},
        {"max_wal_senders", "SELECT count(*) FROM pg_stat_replication", 2,
         "one sender for each subscriber, and two more while a first copy runs"},
        {"max_logical_replication_workers",
         "SELECT count(*) FROM pg_subscription WHERE subenabled", 1,
         "one worker for each subscription, and one more for a first copy"},
    };
    for (const Room &room : rooms) {
        const int allowed = server.setting(QString::fromLatin1(room.setting)).toInt();
        const QVariant used = server.value(QString::fromLatin1(room.used));
        // count(*) gives a row even for an empty table, so an invalid value can only be a failed
        // query.
        if (!used.isValid()) {
            *why = server.error();
            *code = ChainCommand::ServerAway;
            return false;
        }
        // The 1 is the new subscription's own. With max_replication_slots = 10 and a spare of 2, 7
        // slots in use pass (7 + 1 + 2 = 10) and 8 do not (11).
        if (used.toInt() + 1 + room.spare > allowed) {
            *why = QStringLiteral("%1 has %2 = %3 and uses %4: raise it in its postgresql.conf (%5) and restart it")
                       .arg(server.what(), QString::fromLatin1(room.setting))
                       .arg(allowed)
                       .arg(used.toInt())
                       .arg(QString::fromLatin1(room.forWhat));
            return false;
        }
    }
    const int workers = server.setting(QStringLiteral("max_worker_processes")).toInt();
    const int logical = server.setting(QStringLiteral("max_logical_replication_workers")).toInt();
    // Logical replication workers come out of the max_worker_processes pool, and so does the
    // launcher that starts them, so equal values are refused too: 8 over 4 passes, 4 over 4 does
    // not.
    if (workers <= logical) {
        *why = QStringLiteral("%1 has max_worker_processes = %2, not above max_logical_replication_workers = %3: "
                              "raise it in its postgresql.conf and restart it")
                   .arg(server.what())
                   .arg(workers)
                   .arg(logical);
        return false;
    }
    return true;
}

// The replication role on that server, with no right but to replicate and read those tables.
bool grantReplication(ChainServer &server, const QStringList &tables, QStringList *lines)
{
    const QString role = ChainSchema::replicationRole();
    if (!server.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})) {
        // exists() is false for a missing role and for a failed query alike; the error text tells
        // them apart, so that CREATE ROLE runs only when the role is known to be missing.
        if (!server.error().isEmpty() || !server.execFormatted(QStringLiteral("CREATE ROLE %I LOGIN REPLICATION"), {role}))
            return false;
    }
    // Runs for a role that was there before as well, which brings it back to exactly these
    // attributes whatever it had gathered since.
    if (!server.execFormatted(QStringLiteral("ALTER ROLE %I LOGIN REPLICATION NOSUPERUSER NOCREATEDB NOCREATEROLE"
                                             " NOBYPASSRLS"),
                              {role})
        || !server.execFormatted(QStringLiteral("GRANT USAGE ON SCHEMA chain TO %I"), {role}))
        return false;
    // The REPLICATION attribute alone is not enough: the first copy reads the tables with COPY,
    // which needs SELECT on each of them.
    for (const QString &table : tables)
        if (!server.execFormatted(QStringLiteral("GRANT SELECT ON chain.%I TO %I"), {table, role}))
            return false;
    // Only a hint hangs on this answer. pg_authid is closed to ordinary roles, and when the query
    // fails the invalid value reads as false and the hint is left out.
    const QVariant noPassword =
        server.value(QStringLiteral("SELECT rolpassword IS NULL FROM pg_authid WHERE rolname = ?"), {role});
    if (noPassword.toBool())
        lines->append(QStringLiteral("%1: the role %2 has no password yet: give it one (psql: \\password %2) and put "
                                     "it in the password file of the server that connects to it")
                          .arg(server.what(), role));
    return true;
}

// The tables text becomes part of the statement unquoted and passes through format(), so callers
// hand over fixed SQL only, never a name given by the user. A publication already there under that
// name is left as it is, without comparing its tables: a changed table list does not reach a
// server set up earlier.
bool createPublication(ChainServer &server, const QString &name, const QString &tables, QStringList *lines)
{
    if (server.exists(QStringLiteral("SELECT 1 FROM pg_publication WHERE pubname = ?"), {name}))
        return true;
    if (!server.error().isEmpty() || !server.execFormatted(QStringLiteral("CREATE PUBLICATION %I FOR TABLE ") + tables, {name}))
        return false;
    lines->append(QStringLiteral("%1: publication %2 created").arg(server.what(), name));
    return true;
}

// Head office keeps one row per dose whoever sends it: a shop re-seeded after its slot was
// lost sends its whole history again, and the rows head office has are let through once only.
const QStringList &headOfficeGuards()
{
    // The statements run one by one in this order: functions, the triggers that call them, then
    // the switch to ALWAYS. A BEFORE trigger that returns NULL drops the row silently. Without it,
    // a uid sent a second time would break the uniqueness of the table, and such an error stops
    // the subscription's worker, which would meet the same row again at each retry.
    static const QStringList all = {
        QStringLiteral("CREATE OR REPLACE FUNCTION chain.skip_known_history() RETURNS trigger LANGUAGE plpgsql"
                       " SET search_path = pg_catalog, pg_temp AS $body$ BEGIN"
                       " IF EXISTS (SELECT 1 FROM chain.history WHERE uid = NEW.uid) THEN RETURN NULL; END IF;"
                       " RETURN NEW; END $body$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION chain.skip_known_history_line() RETURNS trigger LANGUAGE plpgsql"
                       " SET search_path = pg_catalog, pg_temp AS $body$ BEGIN"
                       " IF EXISTS (SELECT 1 FROM chain.history_lines WHERE uid = NEW.uid AND can = NEW.can"
                       " AND line = NEW.line) THEN RETURN NULL; END IF; RETURN NEW; END $body$"),
        QStringLiteral("CREATE OR REPLACE TRIGGER chain_skip_known BEFORE INSERT ON chain.history"
                       " FOR EACH ROW EXECUTE FUNCTION chain.skip_known_history()"),
        QStringLiteral("CREATE OR REPLACE TRIGGER chain_skip_known BEFORE INSERT ON chain.history_lines"
                       " FOR EACH ROW EXECUTE FUNCTION chain.skip_known_history_line()"),
        // Replicated rows (and the first copy) fire only the triggers enabled for replication.
        QStringLiteral("ALTER TABLE chain.history ENABLE ALWAYS TRIGGER chain_skip_known"),
        QStringLiteral("ALTER TABLE chain.history_lines ENABLE ALWAYS TRIGGER chain_skip_known"),
    };
    return all;
}

// The same list serves as the INSERT's columns, as the SELECT's values and as the publication's
// columns, so that they stay in step; a column added here must exist in the shop's dispenses and
// in chain.history on both servers. The exception is shop, which is not read from dispenses but
// filled from chain.this_shop.
const char *const HistoryColumns = "uid, shop, station, day, time, job_number, customer, operator, level, manual,"
                                   " extra, rules_number, title, is_custom, cans, formula";
// The dispense's uid is missing here on purpose: a line knows its dispense by dispense_id only, so
// the statements put uid first and fetch it by a join.
const char *const LineColumns = "can, line, colorant_id, required_cc, required_g, dispensed_cc, dispensed_g,"
                                " difference, difference_pct, by_scale, to_dose, left_undosed, extra1, extra2,"
                                " extra3, extra4";

// Puts the prefix before each name: "uid, shop" with "NEW." gives "NEW.uid, NEW.shop". The trim
// matters, as splitting at the comma leaves a space before each following name.
QString prefixed(const char *columns, const QString &prefix)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(columns).split(QLatin1Char(',')))
        out << prefix + c.trimmed();
    return out.join(QStringLiteral(", "));
}

// The shop's dispenses and lines copied into its chain history as they are stored. The
// functions run with their owner's rights, so that a station needs none on the chain's tables.
bool installHistoryTriggers(ChainServer &shop, const QString &schema)
{
    // The values must keep the order of HistoryColumns, so NEW.shop is swapped for s.name in its
    // place. The replacement works on plain text: a column whose name merely begins with shop
    // would be caught by it too.
    const QString dispenseColumns = prefixed(HistoryColumns, QStringLiteral("NEW."))
                                        .replace(QStringLiteral("NEW.shop"), QStringLiteral("s.name"));
    const QString lineColumns = prefixed(LineColumns, QStringLiteral("NEW."));
    const QString history = QString::fromLatin1(HistoryColumns);
    const QString lines = QStringLiteral("uid, ") + QString::fromLatin1(LineColumns);
    // All four statements take effect together or not at all, so no station ever finds the
    // dispenses trigger without the one on the lines.
    if (!shop.db().transaction())
        return false;
    const bool ok =
        shop.execFormatted(QStringLiteral("CREATE OR REPLACE FUNCTION chain.copy_dispense() RETURNS trigger"
                                          " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
                                          " AS $body$ BEGIN INSERT INTO chain.history (")
                               + history + QStringLiteral(") SELECT ") + dispenseColumns
                               + QStringLiteral(" FROM chain.this_shop s ON CONFLICT (uid) DO NOTHING; RETURN NULL;"
                                                " END $body$"),
                           {})
        && shop.execFormatted(QStringLiteral("CREATE OR REPLACE FUNCTION chain.copy_line() RETURNS trigger"
                                             " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
                                             " AS $body$ BEGIN INSERT INTO chain.history_lines (")
                                  + lines + QStringLiteral(") SELECT d.uid, ") + lineColumns
                                  + QStringLiteral(" FROM %I.dispenses d WHERE d.id = NEW.dispense_id"
                                                   " ON CONFLICT DO NOTHING; RETURN NULL; END $body$"),
                              {schema})
        // Creating a trigger waits for the stations' transactions under way: every dispense
        // stored before it is committed, every one after it is copied by it.
        && shop.execFormatted(QStringLiteral("CREATE OR REPLACE TRIGGER chain_history AFTER INSERT ON %I.dispenses"
                                             " FOR EACH ROW EXECUTE FUNCTION chain.copy_dispense()"),
                              {schema})
        && shop.execFormatted(QStringLiteral("CREATE OR REPLACE TRIGGER chain_history AFTER INSERT ON %I.lines"
                                             " FOR EACH ROW EXECUTE FUNCTION chain.copy_line()"),
                              {schema});
    if (!ok) {
        // Leaves the shop as it was before the first statement, with the functions and triggers of
        // an earlier run still in force.
        shop.db().rollback();
        return false;
    }
    return shop.db().commit();
}

// What the shop dosed before it joined, copied once (a second run finds it there).
bool copyExistingHistory(ChainServer &shop, const QString &schema, int *copied)
{
    const QString history = QString::fromLatin1(HistoryColumns);
    const QString columns = prefixed(HistoryColumns, QStringLiteral("d.")).replace(QStringLiteral("d.shop"), QStringLiteral("s.name"));
    // The number reported is the growth of chain.history: 0 rows before and 1200 after give 1200,
    // and a second run with nothing new gives 0. A dispense that a station stores meanwhile is
    // copied by the trigger and counts as well.
    const QVariant before = shop.value(QStringLiteral("SELECT count(*) FROM chain.history"));
    if (!before.isValid())
        return false;
    // Has to run after the triggers are in place. A dispense stored before them is found here, a
    // later one is copied by them, and one that both reach is kept once by ON CONFLICT. The other
    // way round, a dispense stored between copy and triggers would be missed.
    if (!shop.execFormatted(QStringLiteral("INSERT INTO chain.history (") + history + QStringLiteral(") SELECT ") + columns
                                + QStringLiteral(" FROM %I.dispenses d, chain.this_shop s ORDER BY d.id"
                                                 " ON CONFLICT (uid) DO NOTHING"),
                            {schema})
        || !shop.execFormatted(QStringLiteral("INSERT INTO chain.history_lines (uid, ") + QString::fromLatin1(LineColumns)
                                   + QStringLiteral(") SELECT d.uid, ") + prefixed(LineColumns, QStringLiteral("l."))
                                   + QStringLiteral(" FROM %I.lines l JOIN %I.dispenses d ON d.id = l.dispense_id"
                                                    " ON CONFLICT DO NOTHING"),
                               {schema, schema}))
        return false;
    *copied = shop.value(QStringLiteral("SELECT count(*) FROM chain.history")).toInt() - before.toInt();
    return true;
}

bool firstCopiesDone(ChainServer &office, const QString &officeSubscription, ChainServer &shop,
                     const QString &shopSubscription)
{
    // State 'r' in pg_subscription_rel means that a table's first copy is over and it follows the
    // normal stream. CREATE SUBSCRIPTION enters its tables there at once, so a count of 0 is not
    // reached before the copies have begun.
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_subscription_rel r JOIN pg_subscription s"
                                           " ON s.oid = r.srsubid WHERE s.subname = ? AND r.srsubstate <> 'r'");
    QElapsedTimer took;
    took.start();
    while (took.elapsed() < FirstCopyWaitMs) {
        const QVariant atOffice = office.value(waiting, {officeSubscription});
        const QVariant atShop = shop.value(waiting, {shopSubscription});
        if (!atOffice.isValid() || !atShop.isValid())
            return false;
        // Both directions must be finished in the same pass; the side that is done first is simply
        // asked again.
        if (atOffice.toInt() == 0 && atShop.toInt() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString linkOr(const QString &link, const QString &service)
{
    // A service "rome" without a link gives "service=rome". The text is stored in the subscription
    // and looked up by the server that connects, not by this tool, so that server's own
    // pg_service.conf has to know the name.
    return link.isEmpty() ? QStringLiteral("service=") + service : link;
}

} // namespace

Outcome initHeadOffice(const ChainCommand::Options &options)
{
    if (options.headOfficeService.isEmpty())
        return failed(ChainCommand::UsageError, QStringLiteral("init-head-office needs --head-office-service"));
    ChainServer office(options.headOfficeService, headOfficeWhat());
    if (!office.open())
        return failed(ChainCommand::ServerAway, office.error());
    Outcome out;
    // Only wal_level is looked at here. Room for slots, senders and workers depends on how many
    // shops there are, so addShop() checks it for each shop anew.
    const QString walLevel = office.setting(QStringLiteral("wal_level"));
    if (walLevel != QLatin1String("logical"))
        return failed(walLevel.isEmpty() ? ChainCommand::ServerAway : ChainCommand::NotFit,
                      walLevel.isEmpty() ? office.error()
                                         : QStringLiteral("head office has wal_level = %1: set \"wal_level = logical\" in "
                                                          "its postgresql.conf and restart it")
                                               .arg(walLevel));
    QString why;
    // The guards, the grants and the publication below all name tables of the chain schema, so the
    // migration comes before them.
    if (!ChainSchema::migrate(office.db(), &why))
        return failed(ChainCommand::ServerAway, QStringLiteral("head office: %1").arg(why));
    for (const QString &statement : headOfficeGuards())
        if (!office.exec(statement))
            return failed(ChainCommand::ServerAway, office.error());
    // The publication is the last thing written. addShop() takes its presence as the sign that
    // this command got through, so a new step belongs before it.
    if (!grantReplication(office, {QStringLiteral("prices"), QStringLiteral("price_settings"), QStringLiteral("colours")},
                          &out.lines)
        || !createPublication(office, ChainSchema::headOfficePublication(),
                              QStringLiteral("chain.prices, chain.price_settings, chain.colours"), &out.lines))
        return failed(ChainCommand::ServerAway, office.error());
    // This is advice only: head office is still set up and the command still ends with Done.
    if (office.setting(QStringLiteral("max_slot_wal_keep_size")) == QLatin1String("-1"))
        out.lines << QStringLiteral("head office: max_slot_wal_keep_size is unlimited: a shop gone for good would keep "
                                    "head office's WAL for ever; set it in postgresql.conf (e.g. 10GB)");
    out.lines << QStringLiteral("head office is ready (chain schema version %1)").arg(ChainSchema::version());
    return out;
}

// Goes in three stages. The checks come first and change no stored data; then the shop is prepared
// with steps that can be repeated, so a failure there is mended by running the command again; from
// the row in chain.shops on, a subscription that cannot be created takes back the row and both
// ends of the replication through undo.
Outcome addShop(const ChainCommand::Options &options)
{
    if (options.headOfficeService.isEmpty() || options.shopService.isEmpty())
        return failed(ChainCommand::UsageError, QStringLiteral("add-shop needs --head-office-service and --service"));
    const QString name = options.shopName.isEmpty() ? options.shopService : options.shopName;
    // "Roma Centro" gives "roma_centro". A name written wholly in another script gives an empty
    // slug and is refused below, since the subscriptions and slots could not be named.
    const QString slug = ChainCommand::slugOf(name);
    if (slug.isEmpty())
        return failed(ChainCommand::UsageError,
                      QStringLiteral("the shop's name \"%1\" holds no letter or digit: give --name").arg(name));
    // The links cross over: officeLink is used by the shop's server, shopLink by head office's.
    const QString officeLink = linkOr(options.headOfficeLink, options.headOfficeService);
    const QString shopLink = linkOr(options.shopLink, options.shopService);
    if (ChainCommand::holdsPassword(officeLink) || ChainCommand::holdsPassword(shopLink))
        return failed(ChainCommand::UsageError,
                      QStringLiteral("a link holds a password, which the server would keep in its catalog: put it in "
                                     "the password file of the server that connects (passfile=, ~/.pgpass)"));

    ChainServer office(options.headOfficeService, headOfficeWhat());
    if (!office.open())
        return failed(ChainCommand::ServerAway, office.error());
    ChainServer shop(options.shopService, shopWhat(name));
    if (!shop.open())
        return failed(ChainCommand::ServerAway, shop.error());

    // Both are needed: the table comes with the migration at the start of initHeadOffice(), the
    // publication at its end, so a run that stopped between them does not count as initialised.
    const bool initialised =
        office.value(QStringLiteral("SELECT to_regclass('chain.shops') IS NOT NULL")).toBool()
        && office.exists(QStringLiteral("SELECT 1 FROM pg_publication WHERE pubname = ?"),
                         {ChainSchema::headOfficePublication()});
    if (!initialised)
        return failed(ChainCommand::NotInChain,
                      QStringLiteral("head office (service \"%1\") is not initialised: run \"mixora-shopdb "
                                     "--head-office-service %1 chain init-head-office\" first")
                          .arg(options.headOfficeService));
    // The slug has to be unique as well, because it names the subscriptions and slots: "Rome 1"
    // and "rome-1" are different names but both give rome_1.
    if (office.exists(QStringLiteral("SELECT 1 FROM chain.shops WHERE name = ? OR slug = ?"), {name, slug}))
        return failed(ChainCommand::AlreadyAdded,
                      QStringLiteral("the shop \"%1\" is in the chain already (or a shop whose name gives the same "
                                     "short name \"%2\"): chain status lists them")
                          .arg(name, slug));
    // The table is looked for first, as a SELECT from a missing one would be an error on a shop
    // that never joined.
    if (shop.value(QStringLiteral("SELECT to_regclass('chain.this_shop') IS NOT NULL")).toBool()) {
        const QString already = shop.value(QStringLiteral("SELECT name FROM chain.this_shop")).toString();
        // The same name passes, which lets an unfinished run be repeated and a removed shop come
        // back.
        if (!already.isEmpty() && already != name)
            return failed(ChainCommand::AlreadyAdded,
                          QStringLiteral("that server is the shop \"%1\" already: remove it first, or add it under that name")
                              .arg(already));
    }
    QString why;
    int code = 0;
    if (!fitForReplication(office, &why, &code) || !fitForReplication(shop, &why, &code))
        return failed(code, why);

    Outcome out;
    // The shop's own tables first: the history triggers stand on them.
    {
        ShopDbSettings settings;
        settings.service = options.shopService;
        ShopDatabase shopDb(settings, QStringLiteral("chain"));
        if (!shopDb.open())
            return failed(ChainCommand::ServerAway, QStringLiteral("%1: %2").arg(shop.what(), shopDb.lastError()));
        shopDb.drop();
    }
    if (!ChainSchema::migrate(shop.db(), &why))
        return failed(ChainCommand::ServerAway, QStringLiteral("%1: %2").arg(shop.what(), why));
    // to_regclass() finds the table by the connection's search_path. The schema is then written
    // into the trigger statements, because the functions run with search_path pinned to pg_catalog
    // and pg_temp and would not find dispenses by its bare name.
    const QString schema = shop.value(QStringLiteral("SELECT n.nspname FROM pg_class c JOIN pg_namespace n"
                                                     " ON n.oid = c.relnamespace WHERE c.oid = to_regclass('dispenses')"))
                               .toString();
    if (schema.isEmpty())
        return failed(ChainCommand::ServerAway, QStringLiteral("%1: the shop's dispenses table is not found").arg(shop.what()));
    // What a former membership left on the shop (its server was away when it was removed).
    if (!shop.dropSubscription(ChainSchema::shopSubscription(slug))
        || !shop.dropSlot(ChainSchema::headOfficeSubscription(slug))
        || !office.dropSlot(ChainSchema::shopSubscription(slug)))
        return failed(ChainCommand::ServerAway, shop.error().isEmpty() ? office.error() : shop.error());
    int copied = 0;
    // The name goes in before the triggers: copy_dispense() selects from chain.this_shop, and with
    // no row there it would insert nothing and raise no error, so dispenses would go missing from
    // the history.
    if (!shop.exec(QStringLiteral("INSERT INTO chain.this_shop (name) VALUES (?)"
                                  " ON CONFLICT (single) DO UPDATE SET name = EXCLUDED.name"),
                   {name})
        || !installHistoryTriggers(shop, schema) || !copyExistingHistory(shop, schema, &copied)
        || !grantReplication(shop, {QStringLiteral("history"), QStringLiteral("history_lines")}, &out.lines))
        return failed(ChainCommand::ServerAway, shop.error());
    // What tells the shop's running stations that head office's rows changed.
    QSqlDatabase shopConnection = shop.db();
    if (!ChainNotices::install(shopConnection, &why))
        return failed(ChainCommand::ServerAway, QStringLiteral("%1: %2").arg(shop.what(), why));
    out.lines << QStringLiteral("%1: %2 dispenses of its history copied for head office").arg(shop.what()).arg(copied);
    // The local id and the arrival time are each server's own.
    if (!createPublication(shop, ChainSchema::shopPublication(),
                           QStringLiteral("chain.history (") + QString::fromLatin1(HistoryColumns)
                               + QStringLiteral("), chain.history_lines WITH (publish = 'insert')"),
                           &out.lines))
        return failed(ChainCommand::ServerAway, shop.error());
    // Head office's tables on the shop are head office's copy, sent again whole by the new
    // subscription.
    if (!shop.exec(QStringLiteral("TRUNCATE chain.prices, chain.price_settings, chain.colours")))
        return failed(ChainCommand::ServerAway, shop.error());

    // Recorded ahead of the subscriptions, so that removeShop() can find a shop whose setup was
    // cut off. The service is kept so that the shop can later be removed by its name alone.
    if (!office.exec(QStringLiteral("INSERT INTO chain.shops (name, slug, service) VALUES (?, ?, ?)"),
                     {name, slug, options.shopService}))
        return failed(ChainCommand::ServerAway, office.error());
    // Each subscription goes before its slot on the other server, otherwise its worker would
    // connect again and hold the slot. The results are ignored so that one failed step does not
    // keep the rest from running. The message is put together before the call, because these steps
    // overwrite error() on both servers.
    const auto undo = [&](const QString &error) {
        office.dropSubscription(ChainSchema::headOfficeSubscription(slug));
        shop.dropSlot(ChainSchema::headOfficeSubscription(slug));
        shop.dropSubscription(ChainSchema::shopSubscription(slug));
        office.dropSlot(ChainSchema::shopSubscription(slug));
        office.exec(QStringLiteral("DELETE FROM chain.shops WHERE slug = ?"), {slug});
        return failed(ChainCommand::ServerAway, error);
    };
    // PostgreSQL connects to the publisher within this statement and creates a slot there under
    // the subscription's name, so a wrong link or a missing password shows up here and not later
    // in the server's log. This is also why the shop's publication and role had to be ready
    // before.
    if (!office.execFormatted(QStringLiteral("CREATE SUBSCRIPTION %I CONNECTION %L PUBLICATION %I"),
                              {ChainSchema::headOfficeSubscription(slug), shopLink, ChainSchema::shopPublication()}))
        return undo(QStringLiteral("%1\n(head office reaches the shop by \"%2\", read by head office's server: its "
                                   "pg_service.conf and password file)")
                        .arg(office.error(), shopLink));
    // By now head office's subscription exists and may already be copying, so a failure here has
    // both directions to take back, not only this one.
    if (!shop.execFormatted(QStringLiteral("CREATE SUBSCRIPTION %I CONNECTION %L PUBLICATION %I"),
                            {ChainSchema::shopSubscription(slug), officeLink, ChainSchema::headOfficePublication()}))
        return undo(QStringLiteral("%1\n(the shop reaches head office by \"%2\", read by the shop's server: its "
                                   "pg_service.conf and password file)")
                        .arg(shop.error(), officeLink));
    out.lines << QStringLiteral("the shop \"%1\" is in the chain: it subscribes to head office as %2, head office "
                                "to its history as %3")
                     .arg(name, ChainSchema::shopSubscription(slug), ChainSchema::headOfficeSubscription(slug));
    // A server stopped while a first copy ends can leave the copy waiting for ever on a slot
    // the other side has dropped already: the command returns once both copies are done.
    if (!firstCopiesDone(office, ChainSchema::headOfficeSubscription(slug), shop, ChainSchema::shopSubscription(slug)))
        out.lines << QStringLiteral("the first copies still run (a big history): chain status shows the shop connected "
                                    "once they are done; stop neither server meanwhile");
    // The code is Done even when the wait ran out: the subscriptions stand, and the servers go on
    // copying without this tool.
    return out;
}

Outcome removeShop(const ChainCommand::Options &options)
{
    if (options.headOfficeService.isEmpty() || (options.shopService.isEmpty() && options.shopName.isEmpty()))
        return failed(ChainCommand::UsageError,
                      QStringLiteral("remove-shop needs --head-office-service, and --service or --name"));
    ChainServer office(options.headOfficeService, headOfficeWhat());
    if (!office.open())
        return failed(ChainCommand::ServerAway, office.error());
    QString name = options.shopName.isEmpty() ? options.shopService : options.shopName;
    QString slug = ChainCommand::slugOf(name);
    QString service = options.shopService;
    // The table is checked first, so that a head office never initialised counts as not knowing
    // the shop instead of giving an SQL error.
    const bool known = office.value(QStringLiteral("SELECT to_regclass('chain.shops') IS NOT NULL")).toBool()
        && office.exists(QStringLiteral("SELECT 1 FROM chain.shops WHERE name = ?"), {name});
    if (known && service.isEmpty())
        service = office.value(QStringLiteral("SELECT service FROM chain.shops WHERE name = ?"), {name}).toString();
    // The stored slug is preferred to the one worked out from the name, since it is what the
    // subscriptions and slots were named with.
    if (known)
        slug = office.value(QStringLiteral("SELECT slug FROM chain.shops WHERE name = ?"), {name}).toString();

    Outcome out;
    bool found = known;
    // Each name stands for two things: fromShop is the subscription at head office and its slot on
    // the shop, toShop the subscription on the shop and its slot at head office.
    const QString fromShop = ChainSchema::headOfficeSubscription(slug);
    const QString toShop = ChainSchema::shopSubscription(slug);
    // Looked up before anything is dropped, as afterwards there would be nothing to see. It lets
    // leftovers without a row in chain.shops be cleared as well, instead of being answered with
    // NotInChain.
    const bool officeHeld =
        office.exists(QStringLiteral("SELECT 1 FROM pg_subscription WHERE subname = ?"), {fromShop})
        || office.exists(QStringLiteral("SELECT 1 FROM pg_replication_slots WHERE slot_name = ?"), {toShop});
    found = found || officeHeld;
    // Head office is cleared first because it answers, while the shop may be gone for good. The
    // shop's subscription can still be alive at this point, so dropSlot() may have to end its
    // walsender, more than once if it reconnects.
    if (!office.dropSubscription(fromShop) || !office.dropSlot(toShop))
        return failed(ChainCommand::ServerAway, office.error());
    // For a shop that is not known the failure is passed over, because chain.shops itself may not
    // exist on this server.
    if (!office.exec(QStringLiteral("DELETE FROM chain.shops WHERE slug = ?"), {slug}) && known)
        return failed(ChainCommand::ServerAway, office.error());

    // Empty when no service was given and none is on record; the shop's side is then left alone.
    if (!service.isEmpty()) {
        ChainServer shop(service, shopWhat(name));
        if (shop.open()) {
            // Traces found on the shop alone are enough, for instance when head office was cleared
            // by an earlier run while the shop was away.
            found = found || shop.exists(QStringLiteral("SELECT 1 FROM pg_subscription WHERE subname = ?"), {toShop})
                || shop.exists(QStringLiteral("SELECT 1 FROM pg_replication_slots WHERE slot_name = ?"), {fromShop});
            if (!shop.dropSubscription(toShop) || !shop.dropSlot(fromShop))
                return failed(ChainCommand::ServerAway, shop.error());
        } else if (found) {
            // A silent shop is not a failure once head office's side is cleared; the line names
            // what remains there. If nothing was found at head office either, the command goes on
            // to NotInChain below.
            out.lines << QStringLiteral("the shop's server does not answer (%1): its subscription %2 and its slot %3 "
                                        "stay there until you run this again once it answers; head office no longer "
                                        "sends to it nor takes from it")
                             .arg(shop.error(), toShop, fromShop);
        }
    }
    if (!found)
        return failed(ChainCommand::NotInChain, QStringLiteral("the shop \"%1\" is not in the chain").arg(name));
    // Nothing above deletes from chain.history, and the rows kept there let the guards recognise
    // the shop's old dispenses if it joins again.
    out.lines << QStringLiteral("the shop \"%1\" is out of the chain; what it sent stays in head office's history").arg(name);
    return out;
}

} // namespace ChainSetup
