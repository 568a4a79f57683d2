/*
 * Checks the list table that a report store keeps beside its dispenses, so that lists, counts and
 * statistics need not read every formula. Most tests compare a store's listings with those of a
 * second store given the same dispenses but stripped of its list tables. Older stores are made by
 * dropping those tables from a current file; opening one prepares them again, and chunks then fill
 * them, by hand through fillListChunk or by the background workers. Raw SQL connections play the
 * other program and look into the file. The background switch is shared by the process, so the
 * fixture turns it off before a test and on again after it.
 */
#include "outside/formula_db/Formula.h"
#include "outside/report_store/ReportListFill.h"
#include "outside/report_store/ReportStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Dispenses spread so that several share a day and some a day and a time (the id decides).
ReportHeader dispense(int n)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F-%1").arg(n));
    h.jobNumber = QStringLiteral("J-%1").arg(n % 7);
    h.customer = n % 3 == 0 ? QStringLiteral("Rossi") : QStringLiteral("Bianchi");
    h.station = n % 2 == 0 ? QStringLiteral("north") : QString();
    // Dispenses n and n + 11 share a day, and n and n + 44 the time as well: 1 and 12 both fall on
    // 45005, at 0.375 and 0.0.
    h.date = 45000 + (n * 5) % 11;
    h.time = double((n * 7) % 4) / 8.0;
    h.operatorName = QStringLiteral("Anna");
    h.levelName = n % 4 == 0 ? QStringLiteral("Admin") : QString();
    h.manualFormula = n % 5 == 0;
    return h;
}

QString describe(const ReportRecord &r)
{
    // Puts the listed fields into one text, so that a comparison shows the record that differs.
    // The id is among them: two stores compare equal only if they numbered their dispenses alike,
    // which they do when the same ones are saved in the same order from the start.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
        .arg(r.id)
        .arg(r.title, r.jobNumber, r.customer, r.operatorName, r.levelName)
        .arg(r.date)
        .arg(r.time)
        .arg(int(r.isCustom))
        .arg(int(r.manualFormula))
        .arg(r.numberOfCans)
        .arg(r.station);
}

QStringList describe(const QList<ReportRecord> &records)
{
    // Keeps the order of the records, so comparing two results checks the sorting too.
    QStringList out;
    for (const ReportRecord &r : records)
        out << describe(r);
    return out;
}

QList<ReportStore::ListFilter> filters()
{
    ReportStore::ListFilter all;
    all.firstDay = 44000;
    all.lastDay = 46000;
    ReportStore::ListFilter days = all;
    days.firstDay = 45002;
    days.lastDay = 45006;
    ReportStore::ListFilter customer = all;
    // Written in small letters against the stored "Rossi", as the job number below is against
    // "J-3": both filters must ignore case.
    customer.customer = QStringLiteral("rossi");
    ReportStore::ListFilter station = days;
    station.station = QStringLiteral("north");
    ReportStore::ListFilter job;
    job.byJobNumber = true;
    job.jobNumber = QStringLiteral("j-3");
    // The order matters to the tests, which take the first as the one that lists everything and
    // the one at index 3 as days with a station.
    return {all, days, customer, station, job};
}

// Every filter's listing, read whole and again in pages of three that follow one another.
QList<QStringList> listings(const ReportStore &store)
{
    QList<QStringList> out;
    for (const ReportStore::ListFilter &filter : filters()) {
        const QStringList whole = describe(store.listPage(filter, nullptr, -1));
        EXPECT_EQ(store.countListed(filter), whole.size());
        QList<ReportRecord> paged;
        for (;;) {
            // The last record read marks where the next page starts, and none means the beginning.
            // A page of fewer than three ends the loop, so six dispenses take three calls: 3, 3
            // and 0.
            const QList<ReportRecord> page = store.listPage(filter, paged.isEmpty() ? nullptr : &paged.last(), 3);
            paged += page;
            if (page.size() < 3)
                break;
        }
        EXPECT_EQ(describe(paged), whole) << "pages neither repeat nor skip a dispense";
        out << whole;
    }
    return out;
}

// The store as the previous program left it: the same version, no list table.
void makePrevious(const QString &folder)
{
    const QString name = QStringLiteral("previous");
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which Qt requires; otherwise it warns that the connection is still in use. The other
        // helpers with a connection of their own do the same.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The triggers must go along with the tables: one left behind would write to a missing
        // table and make the next save fail.
        for (const char *drop : {"DROP TRIGGER dispense_list_insert", "DROP TRIGGER dispense_list_update",
                                 "DROP TRIGGER dispense_list_delete", "DROP TABLE dispense_list",
                                 "DROP TABLE dispense_list_fill", "DROP TABLE dispense_days"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(drop))) << drop;
    }
    QSqlDatabase::removeDatabase(name);
}

// A save as the previous program makes it: a plain row of the dispense table.
void previousProgramSaves(const QString &folder, int n)
{
    const ReportHeader h = dispense(n);
    const QString name = QStringLiteral("previous_save");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Names no list table: the row gets into the list through the trigger in the file,
        // whichever program inserts it.
        q.prepare(QStringLiteral("INSERT INTO dispenses (day, time, job_number, customer, operator, formula, station)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant &v : QVariantList{h.date, h.time, h.jobNumber, h.customer, h.operatorName,
                                              h.formula.toBytes(), QStringLiteral("south")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

int scalar(const QString &folder, const QString &sql)
{
    const QString name = QStringLiteral("look");
    // Stays -1 when the file does not open, the statement fails or it gives no row, so no count
    // can be mistaken for a failure. Statements such as UPDATE or DROP also run through here and
    // return -1 even when they succeed.
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

class ReportListTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched off before a store is opened, so that the tests which count chunks see no
        // progress but their own.
        ReportListFill::setBackgroundEnabled(false);
        folder = dir.path() + QStringLiteral("/Report/");
    }
    void TearDown() override
    {
        // The workers stop before the switch goes back on, and before the temporary folder is
        // removed with the fixture.
        ReportListFill::stopWorkers();
        ReportListFill::setBackgroundEnabled(true);
    }
    void saveInto(ReportStore &store, int first, int last)
    {
        for (int n = first; n <= last; ++n) {
            ReportHeader h = dispense(n);
            ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();
        }
    }
    // A store of the previous program holding dispenses 1..count, opened by this one.
    void openPrevious(ReportStore &store, int count)
    {
        {
            // Closed at the end of its block, before the list tables are dropped from the file
            // beneath it.
            ReportStore first;
            ASSERT_TRUE(first.open(folder));
            saveInto(first, 1, count);
        }
        makePrevious(folder);
        ASSERT_TRUE(store.open(folder)) << store.lastError().toStdString();
    }
    // The listings the dispense table answers, by a store that keeps no list table.
    QList<QStringList> expected(int count)
    {
        // Declared before the stores, so it is destroyed after them and the folder outlives their
        // open files.
        QTemporaryDir other;
        const QString otherFolder = other.path() + QStringLiteral("/Report/");
        {
            ReportStore store;
            EXPECT_TRUE(store.open(otherFolder));
            // Saving 1 to count into an empty store gives the ids that the store under test has,
            // which the comparison of descriptions needs.
            saveInto(store, 1, count);
        }
        makePrevious(otherFolder);
        // Read at once, while the background fill has not done (on a quick machine it may have:
        // then the list table answers, and must answer the same).
        ReportStore store;
        EXPECT_TRUE(store.open(otherFolder));
        return listings(store);
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(ReportListTable, ANewStoreListsFromItsListTableAsTheDispenseTableWould)
{
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    EXPECT_TRUE(store.listComplete()) << "a new store has no older dispenses to fill in";
    saveInto(store, 1, 40);
    EXPECT_EQ(listings(store), expected(40));
    // The filter at index 3 is days 45002 to 45006 at station north, the same question put to the
    // full query.
    EXPECT_EQ(describe(store.listPage(filters().at(3), nullptr, -1)),
              describe(store.queryByDates(45002, 45006, QString(), QStringLiteral("north"))))
        << "the list reads the fields the full query reads";
    // The list tables come without a higher schema version, which an earlier program would take
    // for a newer file.
    EXPECT_EQ(scalar(folder, QStringLiteral("PRAGMA user_version")), ReportStore::SchemaVersion)
        << "the previous program still opens the file";
}

TEST_F(ReportListTable, AnOlderStoreFillsInChunksWhileDosesAreSaved)
{
    ReportStore store;
    openPrevious(store, 30);
    EXPECT_FALSE(store.listComplete());
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list")), 0) << "the open only prepares";
    int next = 31;
    // With 30 older dispenses and chunks of 7 this takes several rounds. A new dose is saved after
    // each chunk, so the list must take in new doses at one end while older ones are still being
    // filled in at the other.
    for (bool complete = false; !complete; ++next) {
        ASSERT_TRUE(store.fillListChunk(7, &complete)) << store.lastError().toStdString();
        saveInto(store, next, next);
        EXPECT_EQ(listings(store), expected(next)) << "listed alike before and after the fill completes";
    }
    EXPECT_TRUE(store.listComplete());
    // The loop counts once more after its last save, so next - 1 is the number of the last dose. A
    // dose entered by both the save and the fill would make the count too high.
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list")), next - 1) << "each dose once";
}

TEST_F(ReportListTable, AnInterruptedFillGoesOnWhereItStoppedAtTheNextOpen)
{
    {
        ReportStore store;
        openPrevious(store, 25);
        bool complete = false;
        ASSERT_TRUE(store.fillListChunk(10, &complete));
        ASSERT_FALSE(complete);
    }
    // The fill goes from the newest id down: of 25 dispenses the first chunk of 10 takes 25 to 16,
    // and the next one takes ids below 16. The mark is kept in the file, so it outlasts the store
    // that wrote it.
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT below FROM dispense_list_fill")), 16);
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    EXPECT_FALSE(store.listComplete());
    // A dose saved before the fill resumes has an id above the mark, so the fill does not come to
    // it; the save itself must list it.
    saveInto(store, 26, 26);
    bool complete = false;
    while (!complete)
        ASSERT_TRUE(store.fillListChunk(10, &complete));
    EXPECT_TRUE(store.listComplete());
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list")), 26);
    EXPECT_EQ(listings(store), expected(26));
}

TEST_F(ReportListTable, TheBackgroundFillCompletesAndThePreviousProgramsSavesAreListed)
{
    ReportStore store;
    openPrevious(store, 20);
    ReportListFill::setBackgroundEnabled(true);
    // Opened once with the workers off and now again with them on, since it is the opening that
    // starts the fill.
    ASSERT_TRUE(store.open(folder));
    ReportListFill::waitForWorkers();
    EXPECT_TRUE(store.listComplete());
    EXPECT_EQ(listings(store), expected(20));

    previousProgramSaves(folder, 21);
    ReportStore::ListFilter all = filters().first();
    const QList<ReportRecord> listed = store.listPage(all, nullptr, -1);
    // Dispense 21 came through another connection while this store was open, and must be listed
    // without opening it again.
    ASSERT_EQ(listed.size(), 21);
    EXPECT_EQ(store.countListed(all), 21);

    // A change or a removal by another program follows as well.
    scalar(folder, QStringLiteral("UPDATE dispenses SET customer = 'Verdi', day = 45020 WHERE id = 5"));
    scalar(folder, QStringLiteral("DELETE FROM dispenses WHERE id = 6"));
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list WHERE id = 5")), 1);
    // The list holds the customer in small letters, which is how a filter can ignore case.
    // Dispense 5 was on day 45003, inside the days filter, and leaves it for 45020.
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list WHERE id = 5 AND day = 45020"
                                            " AND customer = 'verdi'")),
              1);
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispense_list WHERE id = 6")), 0);
    EXPECT_EQ(store.countListed(all), 20);
    // The day counts the dates-only count reads moved with the dispense and lost the removed one.
    for (const ReportStore::ListFilter &filter : filters())
        EXPECT_EQ(store.countListed(filter), store.listPage(filter, nullptr, -1).size())
            << filter.firstDay << "-" << filter.lastDay;
    // A dispense that changed its day must be taken off the old day's count and added to the new
    // one; otherwise this sum drifts from the number of dispenses.
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT SUM(dispenses) FROM dispense_days")),
              scalar(folder, QStringLiteral("SELECT COUNT(*) FROM dispenses")));
}

// The cc of a can the statistics read from the list is the one they read from the formula, and
// no stored bytes, however damaged, can make the list refuse a save.
TEST_F(ReportListTable, EachCansQuantityIsTheFormulasAndDamagedFormulasAreSavedAsNothing)
{
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    saveInto(store, 1, 3);
    // Bytes that are no JSON, JSON that is no object, another format number, and fields of the
    // wrong type. In the fifth only the last line has a number for its cc, which gives 2.5; in the
    // sixth the base counts 900 and the lines nothing.
    const QList<QByteArray> damaged = {
        QByteArray::fromHex("00ff10"), "not json", "[1, 2]", "{\"format\": 2, \"baseQuantityCc\": 5}",
        "{\"format\": 1, \"baseQuantityCc\": \"12\", \"lines\": [\"a\", 5, {\"cc\": \"x\"}, {\"cc\": 2.5}]}",
        "{\"format\": 1.0, \"baseQuantityCc\": 900, \"lines\": {\"cc\": 3}}"};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaged"));
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QByteArray &bytes : damaged) {
            q.prepare(QStringLiteral("INSERT INTO dispenses (day, time, job_number, customer, operator, formula)"
                                     " VALUES (45010, 0.5, 'D', '', '', ?)"));
            q.addBindValue(bytes);
            // The quantity is worked out during this insert, so an error raised over the bytes
            // would refuse the dispense itself.
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damaged"));
    QList<double> fromList;
    QList<double> fromFormulas;
    // The comma operator appends the value and then returns true, which keeps the visit going.
    ASSERT_TRUE(store.visitQuantities(44000, 46000, [&](qint32, int, double cc) { return fromList << cc, true; }));
    ASSERT_TRUE(store.visitFormulas(44000, 46000, [&](qint32, int, const QByteArray &bytes) {
        const Formula::CanQuantities in = Formula::canQuantitiesFromBytes(bytes);
        return fromFormulas << in.baseQuantityCc + in.colorantCc, true;
    }));
    ASSERT_EQ(fromList.size(), 3 + damaged.size());
    // Compared as lists, so both visits must also give the dispenses in the same order.
    EXPECT_EQ(fromList, fromFormulas);
    EXPECT_TRUE(fromList.contains(2.5)) << "a line's cc counts, a text where a number belongs does not";
    EXPECT_TRUE(fromList.contains(900.0)) << "format 1.0 is format 1; lines that are no list add nothing";
}

// A list table of the earlier shape (no cc per can) is made again and filled anew.
TEST_F(ReportListTable, AListTableOfTheEarlierShapeIsFilledAgain)
{
    {
        ReportStore first;
        ASSERT_TRUE(first.open(folder));
        saveInto(first, 1, 12);
    }
    // SQLite refuses to drop a column that a trigger still refers to, so the triggers go first.
    for (const char *statement : {"DROP TRIGGER dispense_list_insert", "DROP TRIGGER dispense_list_update",
                                  "DROP TRIGGER dispense_list_delete", "ALTER TABLE dispense_list DROP COLUMN can_cc"})
        scalar(folder, QString::fromLatin1(statement));
    // The statements above ran without a check of their result; this makes sure the column is
    // really gone before the test goes on.
    ASSERT_EQ(scalar(folder, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('dispense_list') WHERE name = 'can_cc'")), 0);
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    EXPECT_FALSE(store.listComplete());
    for (bool complete = false; !complete;)
        ASSERT_TRUE(store.fillListChunk(5, &complete)) << store.lastError().toStdString();
    EXPECT_EQ(listings(store), expected(12));
    // The day counts were already 12 before the table was made again. A second fill on top of them
    // would give 24, so they must start from nothing too.
    EXPECT_EQ(scalar(folder, QStringLiteral("SELECT SUM(dispenses) FROM dispense_days")), 12);
}

// A dose saved while the background fill commits its chunks is stored: the save takes the
// write lock before it reads, so a chunk committed between its look and its write cannot
// refuse it (the store answered "database is locked" and the dose went to the pending copy).
TEST_F(ReportListTable, ADoseSavedWhileTheFillWorksIsStored)
{
    ReportListFill::setBackgroundEnabled(true);
    int next = 1;
    for (int round = 0; round < 30; ++round) {
        {
            ReportStore first;
            ASSERT_TRUE(first.open(folder));
            saveInto(first, next, next + 40);
            next += 41;
        }
        // The workers must have finished before the tables are dropped from under them.
        ReportListFill::waitForWorkers();
        makePrevious(folder);
        ReportStore store;
        ASSERT_TRUE(store.open(folder)); // its fill starts in the background
        // Saved without waiting, so that the saves meet the chunks being committed. A refused save
        // fails the check in saveInto. The file grows by 44 dispenses a round, which gives later
        // fills more to do and the two more chances to meet.
        saveInto(store, next, next + 2);
        next += 3;
        ReportListFill::waitForWorkers();
    }
}

