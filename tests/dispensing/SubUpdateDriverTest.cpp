/*
 * Checks how Sub_UpdateDriver brings the driver's component list into line with the colorants of
 * the formula database without disturbing positions or tank circuits. The tests share one pattern:
 * get a list that matches the database, change one side, run the update again and compare.
 * Deleting the component file beforehand makes a save visible, because the file comes back only if
 * something writes it. The last test covers databases that offer no colorants at all.
 */
#include "DispenseFixture.h"

#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

using SubUpdateDriverTest = DispenseFixture;

TEST_F(SubUpdateDriverTest, RenamedColorantKeepsItsTanksAndNewOnesAreAdded)
{
    Sub_UpdateDriver(*app.driver, *app.db);
    DriverComponents &components = app.driver->cComponents();
    ASSERT_EQ(components.Count(), app.db->colorants().size());

    // The colorant is copied, so the new code reaches the database only through saveColorant.
    // Position and circuits are noted under the old code first, while it can still be looked up.
    FormulaDb::Colorant yellow = *app.db->colorant(3);
    const int position = components.positionOf(yellow.code);
    const QList<int> circuits = app.driver->cTanks().circuitsFor(yellow.code);
    ASSERT_FALSE(circuits.isEmpty());
    yellow.code = QStringLiteral("YX");
    ASSERT_TRUE(app.db->saveColorant(yellow)) << app.db->lastError().toStdString();

    FormulaDb::Colorant added;
    added.code = QStringLiteral("NEW");
    added.description = QStringLiteral("New colorant");
    added.specificWeight = 1.1;
    ASSERT_TRUE(app.db->saveColorant(added));
    // A driver colorant that carries the new id but whose code the database still has.
    components.Item(app.db->colorant(1)->code).ID = added.id;

    // This run meets three cases at once: id 3 under a new code, the unknown code NEW, and a
    // component holding NEW's id under a code still in use. Matching by id alone would turn that
    // last one into NEW; it must keep its code and get ID 1 back.
    Sub_UpdateDriver(*app.driver, *app.db);
    // The count alone would not tell a rename in place from a removal followed by an addition, so
    // position and circuits are compared too.
    EXPECT_EQ(components.positionOf(QStringLiteral("YX")), position);
    EXPECT_EQ(app.driver->cTanks().circuitsFor(QStringLiteral("YX")), circuits);
    EXPECT_TRUE(components.ExistKey(QStringLiteral("NEW")));
    EXPECT_TRUE(components.ExistKey(app.db->colorant(1)->code));
    EXPECT_EQ(components.Item(app.db->colorant(1)->code).ID, 1);
    EXPECT_EQ(components.Count(), app.db->colorants().size());
    const DriverComponent &item = components.Item(QStringLiteral("NEW"));
    EXPECT_EQ(item.MaxTollerance.Percent, 1.0);
    EXPECT_EQ(item.Description, QStringLiteral("New colorant"));
}

TEST_F(SubUpdateDriverTest, AdjacentStrangersAreBothRemovedAndAnUnchangedListIsNotSaved)
{
    Sub_UpdateDriver(*app.driver, *app.db);
    DriverComponents &components = app.driver->cComponents();
    // The two strangers are added back to back: a loop that deleted ZZ1 and then advanced its
    // index would step over ZZ2.
    ASSERT_TRUE(components.Add(QStringLiteral("ZZ1"), 1.0));
    ASSERT_TRUE(components.Add(QStringLiteral("ZZ2"), 1.0));
    Sub_UpdateDriver(*app.driver, *app.db);
    EXPECT_FALSE(components.ExistKey(QStringLiteral("ZZ1")));
    EXPECT_FALSE(components.ExistKey(QStringLiteral("ZZ2")));
    EXPECT_EQ(components.Count(), app.db->colorants().size());

    ASSERT_TRUE(QFile::remove(components.fileName()));
    // A stale description is refreshed in memory from the database, yet does not count as a change
    // that calls for a save.
    components.Item(1).Description = QStringLiteral("stale");
    Sub_UpdateDriver(*app.driver, *app.db);
    EXPECT_FALSE(QFile::exists(components.fileName())) << "nothing changed, nothing saved";
    EXPECT_EQ(components.Item(1).Description, app.db->colorants().first().description);
}

// A database written by another tool may keep a blank after a colorant code; the driver keeps
// its codes trimmed, so the two must still be taken for the same colorant.
class SubUpdateDriverBlankCodeTest : public DispenseFixture
{
protected:
    // Appends the blank with plain SQL to the row of id 1, the colorant the test below looks up; a
    // code 'R1' would become 'R1 '.
    void prepareDatabase(const QString &mainDb) override
    {
        const QString name = QStringLiteral("blank-code");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(mainDb);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE colorants SET code = code || ' ' WHERE id = 1")));
        }
        // Runs after the inner block, because Qt wants every handle and query on a connection gone
        // before it is removed.
        QSqlDatabase::removeDatabase(name);
    }
};

TEST_F(SubUpdateDriverBlankCodeTest, CodeWithTrailingBlankStaysPutAcrossStarts)
{
    DriverComponents &components = app.driver->cComponents();
    const QString code = app.db->colorant(1)->code;
    ASSERT_TRUE(code.endsWith(QLatin1Char(' ')));
    // The lookup with the blank must find the trimmed component, while the tanks below are asked
    // with the trimmed code.
    ASSERT_TRUE(components.ExistKey(code));
    const int position = components.positionOf(code);
    const QList<int> circuits = app.driver->cTanks().circuitsFor(code.trimmed());
    ASSERT_FALSE(circuits.isEmpty());

    ASSERT_TRUE(QFile::remove(components.fileName()));
    Sub_UpdateDriver(*app.driver, *app.db); // the next start
    EXPECT_EQ(components.positionOf(code), position);
    EXPECT_EQ(app.driver->cTanks().circuitsFor(code.trimmed()), circuits);
    EXPECT_EQ(components.Count(), app.db->colorants().size());
    EXPECT_FALSE(QFile::exists(components.fileName())) << "an unchanged list is not saved again";
}

// A database that is not connected, or lists no colorant, never empties the machine.
TEST_F(SubUpdateDriverTest, NoDatabaseOrNoColorantsKeepsTheMachinesColorants)
{
    Sub_UpdateDriver(*app.driver, *app.db);
    DriverComponents &components = app.driver->cComponents();
    const int count = components.Count();
    // With an empty list to begin with, the equal counts below would prove nothing.
    ASSERT_GT(count, 0);
    const QByteArray tanks = TestFiles::read(app.paths.DataPath + QStringLiteral("Driver/TESSA/Settings/Tanks.ini"));

    FormulaDbConnection absent;
    Sub_UpdateDriver(*app.driver, absent);
    EXPECT_EQ(components.Count(), count);

    // A database whose colorant table lost its rows (a damaged or half-copied file).
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("emptied"));
        file.setDatabaseName(app.paths.DataPath + QStringLiteral("DB/DEMO/Main.db"));
        ASSERT_TRUE(file.open());
        // The temporary query ends with this statement, so it does not hold the connection. Its
        // result is covered by the check below that no colorants are left.
        QSqlQuery(file).exec(QStringLiteral("DELETE FROM colorants"));
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("emptied"));
    FormulaDbConnection emptied;
    emptied.setDatabaseFolder(app.paths.DataPath + QStringLiteral("DB/"));
    emptied.attachSettings(app.dbSettings.get());
    // The connection has to succeed here, otherwise this would only repeat the case of the absent
    // database.
    ASSERT_TRUE(emptied.connect(true)) << emptied.lastError().toStdString();
    ASSERT_TRUE(emptied.colorants().isEmpty());
    Sub_UpdateDriver(*app.driver, emptied);
    EXPECT_EQ(components.Count(), count);
    EXPECT_EQ(TestFiles::read(app.paths.DataPath + QStringLiteral("Driver/TESSA/Settings/Tanks.ini")), tanks);
    EXPECT_TRUE(logText().contains(QStringLiteral("\tColorantsKept\t")));
}
