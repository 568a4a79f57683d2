/*
 * Runs the shop database tool as a separate process, as a user would, and checks its exit code,
 * its printed counts and what the shop's PostgreSQL database then holds. A Station object builds a
 * data folder on disk with settings, history, custom formulas and customers, and the tool is
 * pointed at that folder or given a connection line. Tests that need a server skip themselves
 * without one and otherwise start from a fresh database, so they do not depend on each other.
 * Imports are run more than once, because a repeated run must find everything already there. The
 * derivation of uids is tested by calling it directly, without a process or a server.
 */
#include "support/TestShopServer.h"

#include "ShopImport.h"
#include "editor/CustomerList.h"
#include "outside/formula_db/FormulaDbShop.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The result of one run; code stays -1 if the tool did not finish in time.
struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

ToolRun tool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(MIXORA_SHOPDB), arguments);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    // After a crash exitCode() means nothing, so a crash becomes -1 and cannot pass for one of the
    // tool's own codes.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the connection line of a new database, so the schema is still absent. An empty line is
// recorded as a failure, but the caller goes on, as a fatal assertion cannot be used in a function
// that returns a value.
QString freshShop()
{
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    EXPECT_FALSE(line.isEmpty()) << error.toStdString();
    return line;
}

// A station's data folder: its settings naming the shop, and its own history with two
// dispenses of today's kind and one from before dispenses carried a uid.
class Station
{
public:
    // Splits the connection line into the separate keys of the station's ini file, which is where
    // the tool finds the shop when it is given only the folder. The folder must exist before the
    // first key is written.
    explicit Station(const QString &shopLine)
    {
        const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(shopLine);
        const QString ini = folder() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini");
        QDir().mkpath(folder() + QStringLiteral("MAIN/AppData"));
        const QList<std::pair<const char *, QString>> keys = {
            {"Enabled", QStringLiteral("-1")}, {"Host", shop.host}, {"Port", QString::number(shop.port)},
            {"DbName", shop.dbName}, {"User", shop.user}, {"Station", QStringLiteral("Counter")}};
        for (const auto &[key, value] : keys)
            IniFile::write(ini, QStringLiteral("ShopDatabase"), QString::fromLatin1(key), value);
    }
    // Ends in a slash, which the other paths rely on when they append to it.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString reportFolder() const { return folder() + QStringLiteral("Report/"); }

    // Leaves three dispenses in Report.db, all at the same date and time, which differ in their
    // job number and formula code. The database is first written through ReportStore, so its
    // schema is the real one, and then changed directly for the old dispense.
    void writeHistory()
    {
        {
            // The block closes the store before the same file is opened through a second
            // connection.
            ReportStore store;
            ASSERT_TRUE(store.open(reportFolder()));
            for (const char *job : {"J-1", "J-2", "J-OLD"}) {
                ReportHeader h;
                h.formula.setCode(QStringLiteral("F ") + QString::fromLatin1(job));
                h.formula.editInCan().addLine({3, QStringLiteral("KX"), 1.5, 1.8});
                h.jobNumber = QString::fromLatin1(job);
                // Tests that read the history back ask for this same day number.
                h.date = 45500;
                h.time = 0.5;
                ReportLine line;
                line.can = line.line = 1;
                line.colorantId = 3;
                line.dispensedCc = 1.5;
                h.cans << ReportCan{1, {line}};
                ASSERT_TRUE(store.save(h));
            }
        }
        const QString connection = QStringLiteral("station-file");
        {
            // The inner block ends the life of the QSqlDatabase and its query before
            // removeDatabase(), which Qt requires: a connection still in use must not be removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(reportFolder() + QStringLiteral("Report.db"));
            ASSERT_TRUE(db.open());
            // Without a uid the import has to derive one for J-OLD, and must derive the same one
            // on the next run to know the dispense again.
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE dispenses SET uid = NULL WHERE job_number = 'J-OLD'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    // Custom formulas of database "DB1": two under the same keys (a station may keep both),
    // one other; two prices of its own; and three recent customers.
    void writeCustomAndCustomers()
    {
        // The local name hides the method, hence this-> in the call.
        const QString folder = this->folder() + QStringLiteral("MAIN/Custom/DB1/");
        QDir().mkpath(folder);
        const QString data = QStringLiteral("station-custom");
        const QString prices = QStringLiteral("station-prices");
        QString error;
        ASSERT_TRUE(FormulaDbStore::open(data, folder + QStringLiteral("CustomData.db"), FormulaDbSchema::File::CustomData, &error))
            << error.toStdString();
        ASSERT_TRUE(FormulaDbStore::open(prices, folder + QStringLiteral("CustomPrices.db"), FormulaDbSchema::File::CustomPrices, &error))
            << error.toStdString();
        {
            // Both queries live in this block, so they are gone before the two connections are
            // closed below.
            QSqlQuery q(QSqlDatabase::database(data));
            // The first two rows are alike but for their data, so the data is what tells whether
            // both were copied or one was dropped as a duplicate.
            for (const char *row : {"('Red Door', 'A|B', 1, 2, 'first')", "('Red Door', 'A|B', 1, 2, 'second')",
                                    "('Blue', '', 1, 2, 'third')"})
                ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO custom_formulas (key1, keys, base_id, can_id, data) VALUES ")
                                   + QString::fromLatin1(row)));
            QSqlQuery p(QSqlDatabase::database(prices));
            // The columns begin with kind, item_id and price1, so these are prices for 0/3 and
            // 2/7. A test sets a price for 0/3 in the shop beforehand to make the two collide.
            ASSERT_TRUE(p.exec(QStringLiteral("INSERT INTO prices VALUES (0, 3, 1.5, 2.5, 1.0), (2, 7, 9.0, 9.5, 4.0)")));
            ASSERT_TRUE(p.exec(QStringLiteral("INSERT INTO settings VALUES ('vat', '21'), ('price_list1', 'Retail')")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO settings VALUES ('key_count', '1'), ('key1', 'Cliente')")));
        }
        FormulaDbStore::close(data);
        FormulaDbStore::close(prices);
        // Made here too, because a station without a history has no report folder yet.
        QDir().mkpath(reportFolder());
        IniDocument customers;
        // Number 1 is the most recent customer, and the order has to survive the import.
        for (int n = 1; n <= 3; ++n)
            customers.setValue(QStringLiteral("LastCustomers"), QString::number(n), QStringLiteral("Customer %1").arg(n));
        ASSERT_TRUE(customers.save(reportFolder() + QStringLiteral("LastCustomers.ini")));
    }

private:
    QTemporaryDir m_dir;
};

// Gives the first column of each row as text, in the order of the query. The connection must
// already be open under that name; callers sort in their SQL so that the lists can be compared
// whole.
QStringList column(const QString &connection, const QString &sql)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection));
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

TEST(ShopDbTool, InitCreatesTheSchemaOnceAndCheckSaysWhatTheStationUses)
{
    SKIP_WITHOUT_TEST_SERVER();
    const QString line = freshShop();
    Station station(line);
    // Before init the check must still succeed: a database without a schema is reported, not
    // treated as an error.
    ToolRun r = tool({QStringLiteral("--data"), station.folder(), QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("engine: PostgreSQL"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("schema version: none yet"))) << r.out.toStdString();

    r = tool({QStringLiteral("--connection"), line, QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("schema version %1 created").arg(ShopDatabase::SchemaVersion));
    // The same database as before, now named through the station's settings, so the second init
    // must find the schema the first one made.
    r = tool({QStringLiteral("--data"), station.folder(), QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("schema version %1: nothing to do").arg(ShopDatabase::SchemaVersion));

    r = tool({QStringLiteral("--data"), station.folder(), QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The line is parsed and written again because the tool prints it in that form, which need not
    // match the text freshDatabase() gave.
    for (const QString &expected : QStringList{QStringLiteral("connection: ") + ShopDbSettings::fromConnectionLine(line).connectionLine(),
                                    QStringLiteral("schema version: %1").arg(ShopDatabase::SchemaVersion),
                                    QStringLiteral("station: Counter"), QStringLiteral("records: 0 (of this station: 0)")})
        EXPECT_TRUE(r.out.contains(expected)) << expected.toStdString() << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("server: PostgreSQL"))) << r.out.toStdString();
}

TEST(ShopDbTool, ImportCopiesAStationsHistoryOnceEvenWithoutUids)
{
    SKIP_WITHOUT_TEST_SERVER();
    const QString line = freshShop();
    Station station(line);
    station.writeHistory();

    ToolRun r = tool({QStringLiteral("import"), station.folder()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("dispenses: 3 found, 3 copied, 0 already there, 0 not copied")))
        << r.out.toStdString();
    // The second run finds the same three dispenses and copies none, J-OLD among them although its
    // file still has no uid.
    r = tool({QStringLiteral("import"), station.folder()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("dispenses: 3 found, 0 copied, 3 already there, 0 not copied")))
        << r.out.toStdString();

    // Reads the shop as a station does, through ReportStore, so this shows that the imported rows
    // are usable and not only present.
    ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    shop.station = QStringLiteral("Counter");
    QTemporaryDir pending;
    ReportStore store;
    ASSERT_TRUE(store.openShop(pending.path(), shop)) << store.lastError().toStdString();
    const QList<ReportRecord> records = store.queryByDates(45500, 45500, QString());
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(store.stations(), QStringList{QStringLiteral("Counter")}) << "the station's rows carry its name";
    bool ok = false;
    // The flag tells a failed read from a dispense without cans.
    const QList<ReportCan> cans = store.cans(records.last().id, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(cans.size(), 1);
    ASSERT_EQ(cans.first().lines.size(), 1);
    EXPECT_DOUBLE_EQ(cans.first().lines.first().dispensedCc, 1.5);
    EXPECT_EQ(records.last().formula().inCan().lineCount(), 1);

    r = tool({QStringLiteral("--data"), station.folder(), QStringLiteral("check")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("records: 3 (of this station: 3)"))) << r.out.toStdString();
}

TEST(ShopDbTool, ImportCopiesCustomFormulasPricesAndCustomersOnce)
{
    SKIP_WITHOUT_TEST_SERVER();
    const QString line = freshShop();
    Station station(line);
    station.writeHistory();
    station.writeCustomAndCustomers();
    const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    {
        // A price the shop set before the station moved over stays the shop's.
        QString error;
        // This connection stays open under its name until near the end of the test, where the
        // prices and settings are read through it.
        ASSERT_TRUE(FormulaDbShop::open(shop, QStringLiteral("shop-prices"), FormulaDbShop::Store::CustomPrices,
                                        QStringLiteral("DB1"), &error))
            << error.toStdString();
        // The station has 1.5 for the same item 0/3, so the import meets a price that is already
        // there.
        ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(QStringLiteral("shop-prices")))
                        .exec(QStringLiteral("INSERT INTO prices VALUES (0, 3, 5.0, 6.0, 2.0)")));
    }

    // The first run copies all but the price the shop already has: of two prices, one is copied
    // and one is already there. The second run copies nothing, so each of its counts moves from
    // copied to already there.
    const struct
    {
        const char *formulas, *prices, *customers;
    } runs[] = {{"custom formulas: 3 found, 3 copied, 0 already there", "custom prices: 2 found, 1 copied, 1 already there",
                 "customers: 3 found, 3 copied, 0 already there"},
                {"custom formulas: 3 found, 0 copied, 3 already there", "custom prices: 2 found, 0 copied, 2 already there",
                 "customers: 3 found, 0 copied, 3 already there"}};
    for (const auto &expected : runs) {
        const ToolRun r = tool({QStringLiteral("import"), station.folder()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        for (const char *text : {expected.formulas, expected.prices, expected.customers})
            EXPECT_TRUE(r.out.contains(QString::fromLatin1(text))) << text << "\n" << r.out.toStdString();
    }

    QString error;
    ASSERT_TRUE(FormulaDbShop::open(shop, QStringLiteral("shop-custom"), FormulaDbShop::Store::CustomData,
                                    QStringLiteral("DB1"), &error))
        << error.toStdString();
    // Both formulas under the same keys arrive, and the second run has not doubled them. The shop
    // holds the first key in lower case, whereas the station's file has Red Door.
    EXPECT_EQ(column(QStringLiteral("shop-custom"), QStringLiteral("SELECT key1 || ':' || data FROM custom_formulas ORDER BY data")),
              (QStringList{QStringLiteral("red door:first"), QStringLiteral("red door:second"), QStringLiteral("blue:third")}));
    // 0/3 is still the shop's 5 and not the station's 1.5, while 2/7, which the shop lacked, came
    // over as 9.
    EXPECT_EQ(column(QStringLiteral("shop-prices"), QStringLiteral("SELECT kind || '/' || item_id || '=' || price1 FROM prices ORDER BY kind")),
              (QStringList{QStringLiteral("0/3=5"), QStringLiteral("2/7=9")}));
    // The station's settings became the shop's, which had none; once the shop has its own, an
    // import leaves them.
    const QString settingsQuery = QStringLiteral("SELECT key || '=' || value FROM settings ORDER BY key");
    EXPECT_EQ(column(QStringLiteral("shop-prices"), settingsQuery),
              (QStringList{QStringLiteral("price_list1=Retail"), QStringLiteral("vat=21")}));
    EXPECT_EQ(column(QStringLiteral("shop-custom"), settingsQuery),
              (QStringList{QStringLiteral("key1=Cliente"), QStringLiteral("key_count=1")}));
    // The shop now has a value of its own that differs from the station's 21, so an import that
    // overwrote settings would show.
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(QStringLiteral("shop-prices")))
                    .exec(QStringLiteral("UPDATE settings SET value = '10' WHERE key = 'vat'")));
    const ToolRun again = tool({QStringLiteral("import"), station.folder()});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(column(QStringLiteral("shop-prices"), settingsQuery),
              (QStringList{QStringLiteral("price_list1=Retail"), QStringLiteral("vat=10")}));
    // No query is alive on these connections any more; the two SQL statements above ran in
    // temporaries.
    QSqlDatabase::removeDatabase(QStringLiteral("shop-custom"));
    QSqlDatabase::removeDatabase(QStringLiteral("shop-prices"));

    CustomerList list;
    ShopDbSettings on = shop;
    // A copy is switched on for the list, as the settings taken from the connection line are used
    // for the other calls as they are.
    on.enabled = true;
    list.useShop(on);
    list.load(QString(), 10);
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("Customer 1"), QStringLiteral("Customer 2"), QStringLiteral("Customer 3")}))
        << "the station's most recent customer stays the most recent";
}

// A station that never dosed has no report file: its custom formulas and customers still move.
TEST(ShopDbTool, ImportOfAStationThatNeverDosedCopiesItsCustomFormulasAndCustomers)
{
    SKIP_WITHOUT_TEST_SERVER();
    Station station(freshShop());
    station.writeCustomAndCustomers();
    // The helper makes the report folder for the customers file, so this makes certain that the
    // history itself is absent.
    ASSERT_FALSE(QFileInfo::exists(station.reportFolder() + QStringLiteral("Report.db")));
    const ToolRun r = tool({QStringLiteral("import"), station.folder()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    // The history counts as 0 found and the run still ends with 0, so a missing report file does
    // not stop the rest when there is something else to import.
    for (const char *text : {"dispenses: 0 found, 0 copied", "custom formulas: 3 found, 3 copied",
                             "customers: 3 found, 3 copied"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(text))) << text << "\n" << r.out.toStdString();
}

TEST(ShopDbTool, DerivedUidsNameTheDispenseNotTheRun)
{
    const QByteArray formula("formula bytes");
    // The uid is made from the station, the job number, the date, the time and the formula bytes.
    // The same five inputs must give the same uid, since that is how a repeated import recognises
    // a dispense.
    const QString uid = ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-1"), 45500, 0.5, formula);
    EXPECT_EQ(uid, ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-1"), 45500, 0.5, formula));
    // The length of a UUID as text: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(uid.size(), 36);
    // Each variant changes one input and keeps the other four. The time differs only in the
    // seventh decimal, so it must not be shortened on the way in: at six significant digits both
    // would read 0.5.
    for (const QString &other :
         {ShopImport::derivedUid(QStringLiteral("Window"), QStringLiteral("J-1"), 45500, 0.5, formula),
          ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-2"), 45500, 0.5, formula),
          ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-1"), 45501, 0.5, formula),
          ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-1"), 45500, 0.5000001, formula),
          ShopImport::derivedUid(QStringLiteral("Counter"), QStringLiteral("J-1"), 45500, 0.5, formula + "x")})
        EXPECT_NE(uid, other);
}

TEST(ShopDbTool, ExitCodesSayWhatWentWrong)
{
    QTemporaryDir empty;
    const QString folder = empty.path();
    struct Case
    {
        const char *name;
        QStringList arguments;
        int code;
        // Such a case needs a server's connection line to build its arguments from, and is passed
        // over when none is configured.
        bool needsServer;
    };
    QString wrongPort;
    if (!TestShopServer::connectionLine().isEmpty()) {
        ShopDbSettings s = ShopDbSettings::fromConnectionLine(TestShopServer::connectionLine());
        // Port 1, or 2 if the server itself is on 1, so the port always differs from the real one
        // while the rest of the line stays valid.
        s.port = s.port == 1 ? 2 : 1;
        wrongPort = s.connectionLine();
    }
    // Code 2 is for a command line that does not say enough, 1 for a server that does not answer,
    // and 3 for a folder with nothing to import. The empty folder gives 0 for check but 2 for
    // init, as only init must have a server. The import is given the wrong port and still ends
    // with 3, so the folder is looked at before the server is.
    const Case cases[] = {
        {"no command", {}, 2, false},
        {"unknown command", {QStringLiteral("drop")}, 2, false},
        {"import without a folder", {QStringLiteral("import")}, 2, false},
        {"no server named", {QStringLiteral("--data"), folder, QStringLiteral("init")}, 2, false},
        {"a station on its own files", {QStringLiteral("--data"), folder, QStringLiteral("check")}, 0, false},
        {"no report file", {QStringLiteral("--connection"), wrongPort, QStringLiteral("import"), folder}, 3, true},
        {"server away", {QStringLiteral("--connection"), wrongPort, QStringLiteral("init")}, 1, true},
        {"server away, checked", {QStringLiteral("--connection"), wrongPort, QStringLiteral("check")}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsServer && wrongPort.isEmpty())
            continue;
        const ToolRun r = tool(c.arguments);
        EXPECT_EQ(r.code, c.code) << r.out.toStdString() << r.err.toStdString();
        // A run that fails says why: on its error output, or in the report a check prints.
        if (c.code != 0) {
            // check prints its report on standard output even when the server is away, so the
            // reason may stand there and not on the error output.
            EXPECT_TRUE(!r.err.trimmed().isEmpty() || r.out.contains(QStringLiteral("does not answer")));
        }
    }
}
