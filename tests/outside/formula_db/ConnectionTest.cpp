/*
 * Opens, switches and closes formula databases and checks what the connection reports in each
 * state. Most tests start from the fixture's connected TINY database and add folders or edits of
 * their own; the damaged files get a bare connection in a temporary folder. A thread through the
 * tests is that a failed step leaves a usable state: a refused switch keeps the open database, and
 * a failed opening still lets custom formulas be saved. Edits are checked after a reconnect, so
 * that the values come from the file and not from memory.
 */
#include "FormulaDbFixture.h"

#include "support/TestFiles.h"

#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

QString errorOf(const FormulaDbConnection &c)
{
    return c.lastError();
}

} // namespace

// The fixture has already connected, so this test only reads. The folder is called TINY while the
// database calls itself Tiny; the two names are separate values and are checked apart.
TEST_F(FormulaDbFixture, StartUpConnectsTheOnlyDatabaseAndReportsItsInformation)
{
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(connection.standardDatabases(), QStringList{QStringLiteral("TINY")});
    EXPECT_EQ(connection.databaseName(), QStringLiteral("Tiny"));
    EXPECT_EQ(connection.databaseSubFolder(), QStringLiteral("TINY/"));
    EXPECT_EQ(connection.mainDatabasePath(), dbFolder() + QStringLiteral("TINY/Main.db"));

    const FormulaDb::DatabaseInfo info = connection.databaseInfo();
    EXPECT_EQ(info.levelCount, 3);
    EXPECT_EQ(info.versionText(), QStringLiteral("2.5.7"));
    EXPECT_EQ(info.keyFieldNames.size(), 4);
    EXPECT_TRUE(info.rulesEnabled);
    // Available and built are two different things: this database can have the advanced search,
    // but its index has not been made yet.
    EXPECT_TRUE(info.advancedSearchAvailable);
    EXPECT_FALSE(info.advancedSearchBuilt);

    // The lookups below follow the returned optional without testing it, so the list has to be
    // known to be filled first.
    ASSERT_EQ(connection.colorants().size(), 3);
    EXPECT_EQ(connection.colorant(1)->code, QStringLiteral("BL"));
    EXPECT_EQ(connection.colorant(1)->names, QStringList{QStringLiteral("Blu")});
    EXPECT_EQ(connection.colorantByCode(QStringLiteral("YE"))->specificWeight, 2.0);
    // An unknown id gives an empty optional and not a default colorant.
    EXPECT_FALSE(connection.colorant(99).has_value());
    EXPECT_EQ(connection.cansOfBase(1).size(), 2);
    EXPECT_EQ(connection.cansOfBase(1).at(1).baseQuantityCc, 4500.0);
    EXPECT_EQ(connection.cansOfBase(1).at(1).barcode, QStringLiteral("222"));
    EXPECT_EQ(settings.unit(2).symbol, QStringLiteral("g"));
    EXPECT_TRUE(settings.unit(2).isWeight);
    // The whole database has three cans, while base 1 above is sold in two of them.
    EXPECT_EQ(settings.cans().size(), 3);
    EXPECT_EQ(settings.selectionLevelCount(), 3);

    // The custom files are created in the database's own custom folder.
    EXPECT_TRUE(QFile::exists(customFolder() + QStringLiteral("/TINY/CustomData.db")));
    EXPECT_TRUE(QFile::exists(customFolder() + QStringLiteral("/TINY/CustomPrices.db")));
}

TEST_F(FormulaDbFixture, TheSelectedDatabaseIsRememberedAcrossConnections)
{
    ASSERT_TRUE(TinyDatabase::write(dbFolder() + QStringLiteral("ALPHA/Main.db")));
    QDir().mkpath(dbFolder() + QStringLiteral("EMPTY")); // a folder without Main.db is no database
    // The list is sorted by folder name, so ALPHA comes before the TINY that is in use.
    EXPECT_EQ(connection.standardDatabases(), (QStringList{QStringLiteral("ALPHA"), QStringLiteral("TINY")}));

    // TINY stays connected although ALPHA would come first: nothing remembered yet means the
    // first one at the time of that connect.
    ASSERT_TRUE(connection.selectDatabase(QStringLiteral("alpha")));
    // The name was given in small letters; the match ignores case, and the folder's own spelling
    // is what is kept and written to the ini file.
    EXPECT_EQ(connection.databaseSubFolder(), QStringLiteral("ALPHA/"));
    EXPECT_EQ(IniFile::read(dbFolder() + QStringLiteral("Database.ini"), QStringLiteral("Database"),
                            QStringLiteral("Current")),
              QStringLiteral("ALPHA"));

    ASSERT_TRUE(connection.selectDatabase(QStringLiteral("TINY")));
    // A new connection on the same folder has no memory of its own. It opens TINY although ALPHA
    // is first in the list, so the choice must come from the ini file.
    FormulaDbConnection next;
    next.setDatabaseFolder(dbFolder());
    EXPECT_TRUE(next.connect(true));
    EXPECT_EQ(next.databaseSubFolder(), QStringLiteral("TINY/"));

    // A name that does not exist is refused, the error says which one, and the open database stays
    // open.
    EXPECT_FALSE(connection.selectDatabase(QStringLiteral("NOPE")));
    EXPECT_TRUE(errorOf(connection).contains(QStringLiteral("NOPE")));
    EXPECT_EQ(connection.databaseSubFolder(), QStringLiteral("TINY/"));
}

TEST_F(FormulaDbFixture, SelectingADamagedDatabaseKeepsTheConnectedOne)
{
    QDir().mkpath(dbFolder() + QStringLiteral("BROKEN"));
    // The file exists but does not begin as an SQLite file, so the switch fails when the file is
    // opened and not when the folder is looked up.
    TestFiles::write(dbFolder() + QStringLiteral("BROKEN/Main.db"), QByteArray("this is not a database at all"));
    EXPECT_FALSE(connection.selectDatabase(QStringLiteral("BROKEN")));
    EXPECT_TRUE(errorOf(connection).contains(QStringLiteral("damaged"))) << errorOf(connection).toStdString();
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(connection.databaseName(), QStringLiteral("Tiny"));
    Formula f;
    // Loading a formula shows that the old file can still be read, which the name alone would not
    // prove.
    EXPECT_TRUE(f.loadStandard(connection, path({12, 40}), 917));
}

// One way for Main.db to be unusable. A version above 0 takes precedence and the content is then
// ignored; otherwise the content decides, and a null array means that no file is written.
struct BrokenFileCase
{
    const char *name;
    QByteArray content; // written as Main.db; "missing" writes none
    int version;        // > 0: a real database stamped with that schema version
    const char *expected;
};

// gtest finds this by the argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const BrokenFileCase &c, std::ostream *os)
{
    *os << c.name;
}


// Does not build on FormulaDbFixture, since these cases need a folder with no good database in it.
class BrokenDatabaseTest : public ::testing::TestWithParam<BrokenFileCase>
{
};

TEST_P(BrokenDatabaseTest, ConnectFailsWithAClearErrorAndCustomFormulasStillOpen)
{
    const BrokenFileCase &c = GetParam();
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/DB/");
    QDir().mkpath(db + QStringLiteral("X"));
    if (c.version > 0) {
        ASSERT_TRUE(TinyDatabase::write(db + QStringLiteral("X/Main.db")));
        ASSERT_TRUE(TinyDatabase::setUserVersion(db + QStringLiteral("X/Main.db"), c.version));
    } else if (!c.content.isNull()) {
        // Null and empty differ here: QByteArray() skips this branch and leaves the folder without
        // a file, while QByteArray("") writes a file of zero bytes.
        TestFiles::write(db + QStringLiteral("X/Main.db"), c.content);
    }
    FormulaDbSettings settings;
    settings.setCustomFolder(dir.path() + QStringLiteral("/Custom"));
    FormulaDbConnection connection;
    connection.setDatabaseFolder(db);
    connection.attachSettings(&settings);
    EXPECT_FALSE(connection.connect(true));
    EXPECT_FALSE(connection.isConnected());
    EXPECT_TRUE(connection.lastError().contains(QLatin1String(c.expected))) << connection.lastError().toStdString();
    // After a failed opening the getters and searches answer with empty values, so a caller may
    // ask without testing isConnected first.
    EXPECT_EQ(connection.databaseName(), QString());
    EXPECT_EQ(connection.databaseInfo().levelCount, 0);
    EXPECT_EQ(connection.levelRowCount(SelectionPath(), 1), 0);
    Formula f;
    EXPECT_FALSE(f.loadStandard(connection, SelectionPath(), 1));
    EXPECT_EQ(connection.advancedSearch(QStringLiteral("blue")).size(), 0);

    // The shop's custom formulas do not depend on the standard database.
    Formula manual;
    // This formula is typed in by hand with just a key; it needs no product path and so no
    // standard database.
    manual.addKey(QStringLiteral("Smith"));
    bool saved = false;
    EXPECT_TRUE(manual.saveAsCustom(connection, false, &saved)) << connection.lastError().toStdString();
    EXPECT_TRUE(saved);
    EXPECT_EQ(connection.customRowCount(), 1);
}

// The truncated case gives its length because the text has zero bytes inside; without it
// QByteArray would stop after the 15 letters of "SQLite format 3". The 21 bytes are those 15, five
// more from the escapes and the closing zero, far short of the 100 bytes of an SQLite header. The
// case names also become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenDatabaseTest,
    ::testing::Values(BrokenFileCase{"NoStandardDatabase", QByteArray(), 0, "No formula database"},
                      BrokenFileCase{"Garbage", QByteArray("garbage garbage garbage garbage"), 0, "damaged"},
                      BrokenFileCase{"EmptyFile", QByteArray(""), 0, "is empty"},
                      BrokenFileCase{"TruncatedDatabase", QByteArray("SQLite format 3\0\x10\0\1\1", 21), 0, "damaged"},
                      BrokenFileCase{"NewerProgram", QByteArray(), 99, "newer program"}),
    [](const ::testing::TestParamInfo<BrokenFileCase> &info) { return std::string(info.param.name); });

// The tables are all there and only the version stamp is 0. The cases above cannot express this,
// because version 0 means there that no real database is written. The text differs too: contains
// is case-sensitive, so "no formula database" is not the "No formula database" of an empty folder.
TEST(FormulaDbConnectionTest, AMainDbWithoutSchemaIsNotAFormulaDatabase)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/DB/");
    ASSERT_TRUE(TinyDatabase::write(db + QStringLiteral("X/Main.db")));
    ASSERT_TRUE(TinyDatabase::setUserVersion(db + QStringLiteral("X/Main.db"), 0));
    FormulaDbConnection connection;
    connection.setDatabaseFolder(db);
    EXPECT_FALSE(connection.connect(true));
    EXPECT_TRUE(connection.lastError().contains(QStringLiteral("no formula database"))) << connection.lastError().toStdString();
}

TEST_F(FormulaDbFixture, OneLineMessagesAreTranslatedAndSignalled)
{
    QSignalSpy spy(&connection, &FormulaDbConnection::messageChanged);
    connection.showSelectProductFirst();
    EXPECT_EQ(connection.message(), QStringLiteral("Select product first"));
    connection.showSelectCanSizeFirst();
    EXPECT_EQ(connection.message(), QStringLiteral("Select can size first"));
    connection.clearMessage();
    connection.clearMessage(); // no change, no signal
    // Two messages and the first clear make three signals; the second clear finds the message
    // already empty and adds none.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), QString());
}

TEST_F(FormulaDbFixture, DisconnectAndReconnect)
{
    // The return value tells whether the connection is open afterwards, so a successful disconnect
    // gives false.
    EXPECT_FALSE(connection.connect(false));
    EXPECT_FALSE(connection.isConnected());
    EXPECT_TRUE(connection.colorants().isEmpty());
    EXPECT_TRUE(connection.connect(true));
    EXPECT_EQ(connection.colorants().size(), 3);
}

TEST_F(FormulaDbFixture, EditedColorantsCansAndUnitsAreKeptInTheDatabase)
{
    // This is a copy; changing it has no effect on the database until saveColorant.
    FormulaDb::Colorant blue = *connection.colorant(1);
    blue.code = QStringLiteral("PB");
    blue.description = QStringLiteral("Phthalo Blue");
    ASSERT_TRUE(connection.saveColorant(blue)) << connection.lastError().toStdString();
    FormulaDb::Colorant added;
    added.code = QStringLiteral("RR");
    added.specificWeight = 1.1;
    ASSERT_TRUE(connection.saveColorant(added));
    // Saving a colorant without an id adds it and writes the new id back into the object. The ids
    // 1 to 3 are taken, and the removal below relies on this one.
    EXPECT_GT(added.id, 3);
    FormulaDb::Colorant clash;
    // YE already belongs to another colorant, and a code must lead to a single one.
    clash.code = QStringLiteral("YE");
    EXPECT_FALSE(connection.saveColorant(clash));
    // The copy keeps the saved id and code, so the zero weight is the one thing that can make this
    // save fail.
    FormulaDb::Colorant weightless = added;
    weightless.specificWeight = 0.0;
    EXPECT_FALSE(connection.saveColorant(weightless));

    // A colorant that formulas use stays; an unused one can go.
    EXPECT_FALSE(connection.removeColorant(3));
    EXPECT_TRUE(connection.lastError().contains(QStringLiteral("used by formulas")));
    EXPECT_TRUE(connection.removeColorant(added.id));

    FormulaDb::Can can = connection.cans().at(0);
    can.description = QStringLiteral("1 Litre");
    ASSERT_TRUE(connection.saveCan(can));
    FormulaDb::Can tooFull = can;
    // 2000 cc of base do not fit into a can of one litre.
    tooFull.baseQuantityCc = 2000.0;
    EXPECT_FALSE(connection.saveCan(tooFull));

    FormulaDb::Unit unit = settings.unit(1);
    unit.decimals = 1;
    ASSERT_TRUE(connection.saveUnit(unit));

    // Connecting again reads the lists afresh, so the checks below see what was really stored.
    ASSERT_TRUE(connection.connect(true));
    EXPECT_EQ(connection.colorant(1)->code, QStringLiteral("PB"));
    EXPECT_FALSE(connection.colorantByCode(QStringLiteral("RR")).has_value());
    EXPECT_EQ(connection.cans().at(0).description, QStringLiteral("1 Litre"));
    EXPECT_EQ(settings.unit(1).decimals, 1);
    // Formulas read their colorant codes from the database.
    EXPECT_EQ(standard(917, {12, 40}).inCan().line(0).code, QStringLiteral("PB"));
    // The base's can list shows the new description too.
    EXPECT_EQ(standard(917, {12, 40}).inCan().can().description, QStringLiteral("1 Litre"));
}
