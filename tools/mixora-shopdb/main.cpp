// mixora-shopdb: sets up the shop database and moves stations onto it.
//
//   mixora-shopdb [options] init                 creates the shop's schema, or migrates it
//   mixora-shopdb [options] import DATA_FOLDER   copies that station's dispense history
//                                                (Report/Report.db), its custom formulas and
//                                                prices (MAIN/Custom/<database>/) and its
//                                                customers (Report/LastCustomers.ini) into
//                                                the shop database
//   mixora-shopdb [options] check                says what the station would use
//   mixora-shopdb --head-office-service H chain init-head-office
//   mixora-shopdb --head-office-service H chain add-shop --service S [--name SHOP]
//   mixora-shopdb --head-office-service H chain status
//   mixora-shopdb --head-office-service H chain remove-shop --service S [--name SHOP]
//                                                a chain of shops: head office publishes its
//                                                prices and colours to every shop, each shop
//                                                its history to head office
//
// The server is the one the station's settings name ([ShopDatabase] of
// DATA_FOLDER/MAIN/AppData/ZOR_Config.Ini), unless --connection or --service names one. The
// password is never an argument: libpq reads it from ~/.pgpass, PGPASSFILE or the service file.
//
// Exit codes: 0 done; 1 the shop database does not answer, refuses, or was set up by a newer
// program; 2 usage (unknown command, missing argument, no server named); 3 the station's
// report file cannot be read; 4 import: some dispenses or custom formulas were not copied (run
// it again: what is copied already is not copied twice); chain: 5 head office not initialised or
// no such shop, 6 the shop is in the chain already, 7 a server cannot replicate (wal_level,
// slots, senders, workers), 8 status: a shop fell behind past recovery, 9 status: a shop's link
// is down.

#include "ChainSetup.h"
#include "ChainStatus.h"
#include "ShopCheck.h"
#include "ShopImport.h"
#include "outside/formula_db/FormulaDbShopImport.h"
#include "StationShopSettings.h"

#include "outside/shop_db/ShopDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// The process exit status, which scripts may test, so the numbers must stay as they are. Only the
// codes this program picks itself have names here; the chain codes from 5 up arrive in
// ChainCommand::Outcome::code and chain() passes them through as numbers.
enum Exit { Done = 0, ServerAway = 1, UsageError = 2, StationFileError = 3, Incomplete = 4 };

// Results go to stdout and failures to stderr through fail(), so a caller can redirect one without
// the other. The text is an argument of "%s", never the format itself, so a percent sign in a
// station name or path prints as it is.
void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
}

// Hands the code back so that a caller can report and leave in one statement, as in "return
// fail(UsageError, ...)". It does not end the process: the code counts only if each caller returns
// it up to main().
int fail(int code, const QString &text)
{
    std::fprintf(stderr, "mixora-shopdb: %s\n", qPrintable(text));
    return code;
}

// Either sign is enough: a shop database switched on, or settings that name a server. init() and
// import() ask this before they try any connection, so a missing setting ends as a usage error (2)
// and not as a server that does not answer (1).
bool namesServer(const StationShopSettings &s)
{
    return s.shop.enabled || s.namesAServer();
}

int noServerNamed(const StationShopSettings &s)
{
    return fail(UsageError, QStringLiteral("%1 names no shop database: give --connection or --service, or set the "
                                           "[ShopDatabase] keys")
                                .arg(s.iniPath()));
}

// Creates or migrates the schema by opening the database, then works out which of the two happened
// from the version stored beforehand. Running it again on a current schema is harmless and still
// exits with 0.
int init(const StationShopSettings &s)
{
    if (!namesServer(s))
        return noServerNamed(s);
    ShopDatabase db(s.shop);
    // This has to be read before open(), which brings the schema up to date: afterwards the old
    // version could no longer be told. -1 stands for a server that could not be reached here;
    // open() then decides whether that is a failure.
    const int before = db.reach() ? db.storedVersion() : -1;
    if (!db.open())
        return fail(ServerAway, QStringLiteral("the shop database does not answer: %1").arg(db.lastError()));
    // With a SchemaVersion of 3, say, a version of 3 beforehand prints "nothing to do", 0 or -1
    // prints "3 created", and 2 prints "2 migrated to 3".
    if (before == ShopDatabase::SchemaVersion)
        say(QStringLiteral("schema version %1: nothing to do").arg(ShopDatabase::SchemaVersion));
    else if (before <= 0)
        say(QStringLiteral("schema version %1 created").arg(ShopDatabase::SchemaVersion));
    else
        say(QStringLiteral("schema version %1 migrated to %2").arg(before).arg(ShopDatabase::SchemaVersion));
    db.drop();
    return Done;
}

// Copies in three steps: dispenses, then custom formulas and prices, then customers. An unreadable
// report file or a server that does not answer stops it at once, while an incomplete step is only
// remembered, so that one bad record does not keep the later steps from running.
int import(const StationShopSettings &s)
{
    if (!namesServer(s))
        return noServerNamed(s);
    ShopImport::Outcome out;
    const ShopImport::Result result = ShopImport::run(s.reportFolder(), s.shop, &out);
    switch (result) {
    case ShopImport::Result::FileUnreadable:
        return fail(StationFileError, QStringLiteral("the station's report file cannot be read: %1").arg(out.error));
    case ShopImport::Result::ServerAway:
        return fail(ServerAway, QStringLiteral("the shop database does not answer: %1").arg(out.error));
    // Incomplete goes on like Done here; the result is looked at again after the last step, where
    // it becomes exit code 4.
    case ShopImport::Result::Done:
    case ShopImport::Result::Incomplete:
        break;
    }
    say(QStringLiteral("station: %1").arg(s.shop.station));
    say(QStringLiteral("dispenses: %1 found, %2 copied, %3 already there, %4 not copied")
            .arg(out.found)
            .arg(out.added)
            .arg(out.present)
            .arg(out.failed));
    // These are only mentioned: waiting dispenses do not count as a failure and leave the exit
    // code alone.
    if (out.pendingLeft > 0)
        say(QStringLiteral("%1 dispenses wait in the station's Pending folder: the station stores them itself").arg(out.pendingLeft));

    FormulaDbShopImport::Outcome custom;
    // Only a server that went away ends the import here. By then the dispense counts are already
    // printed, and an Incomplete result waits until the customers have been copied too.
    const FormulaDbShopImport::Result customResult = FormulaDbShopImport::run(s.customFolder(), s.shop, &custom);
    if (customResult == FormulaDbShopImport::Result::ServerAway)
        return fail(ServerAway, QStringLiteral("the shop database does not answer: %1").arg(custom.error));
    say(QStringLiteral("custom formulas: %1 found, %2 copied, %3 already there")
            .arg(custom.formulasFound)
            .arg(custom.formulasAdded)
            .arg(custom.formulasPresent));
    say(QStringLiteral("custom prices: %1 found, %2 copied, %3 already there")
            .arg(custom.pricesFound)
            .arg(custom.pricesAdded)
            .arg(custom.pricesPresent));

    ShopImport::CustomerOutcome customers;
    // This step has only success or failure, with no incomplete result, and its failure is
    // reported as exit code 1.
    if (!ShopImport::copyCustomers(s.reportFolder(), s.shop, &customers))
        return fail(ServerAway, QStringLiteral("the shop database does not answer: %1").arg(customers.error));
    say(QStringLiteral("customers: %1 found, %2 copied, %3 already there")
            .arg(customers.found)
            .arg(customers.added)
            .arg(customers.present));

    // Dispenses are tested before custom files. If both are incomplete, only the dispense message
    // is printed, but the exit code is 4 either way.
    if (result == ShopImport::Result::Incomplete)
        return fail(Incomplete, QStringLiteral("not every dispense was copied: %1").arg(out.error));
    if (customResult == FormulaDbShopImport::Result::Incomplete)
        return fail(Incomplete, QStringLiteral("not every custom file could be read: %1").arg(custom.error));
    return Done;
}

// Prints what ShopCheck found and turns its result into an exit code. Unlike init() and import()
// it does not ask namesServer() first: the settings go to ShopCheck as they were resolved.
int check(const StationShopSettings &s)
{
    QStringList lines;
    const ShopCheck::Result result = ShopCheck::run(s, &lines);
    // The lines are printed before the result is looked at, so the findings appear even when the
    // check fails. They are the whole report, as no message goes through fail() here.
    for (const QString &line : lines)
        say(line);
    switch (result) {
    case ShopCheck::Result::Usable:
        return Done;
    case ShopCheck::Result::ServerAway:
        return ServerAway;
    case ShopCheck::Result::FileUnreadable:
        return StationFileError;
    }
    return Done;
}

// Runs one chain subcommand. All four fill the same Outcome, so printing and the exit code are
// handled once, below the selection.
int chain(const QString &command, const ChainCommand::Options &options)
{
    ChainCommand::Outcome out;
    if (command == QLatin1String("init-head-office"))
        out = ChainSetup::initHeadOffice(options);
    else if (command == QLatin1String("add-shop"))
        out = ChainSetup::addShop(options);
    else if (command == QLatin1String("remove-shop"))
        out = ChainSetup::removeShop(options);
    else if (command == QLatin1String("status"))
        out = ChainStatus::run(options);
    else
        return fail(UsageError, QStringLiteral("chain needs init-head-office, add-shop, status or remove-shop (--help)"));
    // Lines come before the error, so whatever the command had to report is still shown when it
    // fails.
    for (const QString &line : out.lines)
        say(line);
    if (!out.error.isEmpty())
        return fail(out.code, out.error);
    // Returns the outcome's code and not Done, because a command can end with a code other than 0
    // and no error text, its lines having said everything.
    return out.code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mixora-shopdb"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets up the shop database and moves stations onto it.\n"
        "Exit codes: 0 done, 1 the shop database does not answer or refuses, 2 usage,\n"
        "3 the station's report file cannot be read, 4 some dispenses or custom files were not copied;\n"
        "chain: 5 head office not initialised or no such shop, 6 the shop is in the chain already,\n"
        "7 a server cannot replicate (wal_level, slots, senders, workers), 8 status: a shop fell behind\n"
        "past recovery (re-seed it as it says), 9 status: a shop's link is down."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init, import DATA_FOLDER, check, or chain init-head-office|add-shop|status|remove-shop"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The station's data folder (init, check)."),
                                  QStringLiteral("folder"));
    const QCommandLineOption connection(QStringLiteral("connection"),
                                        QStringLiteral("A connection instead of the station's: \"host=... port=... dbname=... user=...\"."),
                                        QStringLiteral("line"));
    // This option has two uses: for init, import and check it names the station's server, while
    // for chain it names the shop's service and goes into chainOptions.shopService.
    const QCommandLineOption service(QStringLiteral("service"),
                                     QStringLiteral("A service of pg_service.conf instead of the station's connection."),
                                     QStringLiteral("name"));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("The station's name on the shop's records, instead of its setting."),
                                     QStringLiteral("name"));
    const QCommandLineOption instance(QStringLiteral("instance"),
                                      QStringLiteral("The station's instance number (names a station without a name)."),
                                      QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption headOffice(QStringLiteral("head-office-service"),
                                        QStringLiteral("chain: head office's service of pg_service.conf."),
                                        QStringLiteral("name"));
    const QCommandLineOption shopName(QStringLiteral("name"),
                                      QStringLiteral("chain: the shop's name on its records (default: its service)."),
                                      QStringLiteral("shop"));
    // No default value is given to the parser, so leaving this option out passes an empty string
    // on to ChainSetup. The same holds for --shop-link and --name.
    const QCommandLineOption headOfficeLink(
        QStringLiteral("head-office-link"),
        QStringLiteral("chain add-shop: how the shop's server reaches head office (default \"service=<head office's "
                       "service>\", read by that server's libpq; never a password)."),
        QStringLiteral("conninfo"));
    const QCommandLineOption shopLink(
        QStringLiteral("shop-link"),
        QStringLiteral("chain add-shop: how head office's server reaches the shop (default \"service=<the shop's "
                       "service>\")."),
        QStringLiteral("conninfo"));
    parser.addOptions({data, connection, service, station, instance, headOffice, shopName, headOfficeLink, shopLink});
    // parse() is used and not process(), which would end the program itself with code 1 on a bad
    // option. That code means here that the shop database does not answer; this way a bad option
    // gives 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(UsageError, parser.errorText());
    // parse() does not act on --help by itself, so it is answered here, before any command is
    // looked at.
    if (parser.isSet(QStringLiteral("help"))) {
        say(parser.helpText());
        return Done;
    }
    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, where at(0) would be out of
    // range. The last return relies on this to tell "no command" from an unknown one.
    const QString command = args.value(0);
    StationShopSettings::Options options;
    options.dataFolder = parser.value(data);
    options.connection = parser.value(connection);
    options.service = parser.value(service);
    options.station = parser.value(station);
    // toInt() gives 0 for text that is not a number, the same as the option's default.
    options.instance = parser.value(instance).toInt();

    // Handled before any station settings are resolved, since a chain command works from the named
    // services alone. Option values are not positional, so "chain add-shop --service S" counts as
    // two arguments.
    if (command == QLatin1String("chain")) {
        if (args.size() != 2)
            return fail(UsageError, QStringLiteral("chain needs one of init-head-office, add-shop, status, remove-shop"));
        ChainCommand::Options chainOptions;
        chainOptions.headOfficeService = parser.value(headOffice);
        chainOptions.shopService = parser.value(service);
        chainOptions.shopName = parser.value(shopName);
        chainOptions.headOfficeLink = parser.value(headOfficeLink);
        chainOptions.shopLink = parser.value(shopLink);
        return chain(args.at(1), chainOptions);
    }
    if (command == QLatin1String("init") && args.size() == 1)
        return init(StationShopSettings::resolve(options));
    if (command == QLatin1String("check") && args.size() == 1)
        return check(StationShopSettings::resolve(options));
    if (command == QLatin1String("import") && args.size() == 2) {
        // The positional folder replaces whatever --data gave, and must be set before resolve(),
        // which receives these options.
        options.dataFolder = args.at(1);
        return import(StationShopSettings::resolve(options));
    }
    // Reached only when import came with no folder or with too many arguments, so this test has to
    // stay below the one for exactly two.
    if (command == QLatin1String("import"))
        return fail(UsageError, QStringLiteral("import needs the station's data folder"));
    return fail(UsageError, command.isEmpty() ? QStringLiteral("no command: init, import DATA_FOLDER or check (--help)")
                                              : QStringLiteral("unknown command \"%1\" (--help)").arg(command));
}
