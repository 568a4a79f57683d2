/*
 * Runs the report store on real folders: dispenses built by one helper are saved, then read back
 * by dates, by job number or straight from the SQLite file. Much of it follows one path: a store
 * that is locked or closed refuses a save, the dispense goes to a JSON copy in the Pending folder,
 * and the next good open takes the copy in and clears it. Other tests cover the reasons an open
 * fails, the recovery from a damaged file, and the exporter that puts sale documents in an Outbox
 * folder. Where a test opens the file itself, its connection and query must be out of scope before
 * the connection name is removed.
 */
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a dispense with the given number of cans, numbered from 1, each with two lines that
// differ only in their line number. The uid is not set here: save gives the header one, even when
// it refuses the dispense.
ReportHeader header(const QString &job, const QString &customer, qint32 day, int cans = 1)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F-") + job);
    h.jobNumber = job;
    h.customer = customer;
    h.date = day;
    h.time = 0.5;
    h.operatorName = QStringLiteral("Anna");
    for (int c = 1; c <= cans; ++c) {
        ReportCan can{c, {}};
        ReportLine line;
        line.can = c;
        line.line = 1;
        line.colorantId = 3;
        line.requiredCc = 2.0;
        line.dispensedCc = 1.5;
        // The differences agree with the amounts above: 1.5 - 2.0 = -0.5 cc, and -0.5 of 2.0 is
        // -25 percent.
        line.difference = -0.5;
        line.differencePercent = -25.0;
        can.lines << line;
        ReportLine second = line;
        second.line = 2;
        can.lines << second;
        h.cans << can;
    }
    return h;
}

} // namespace

// The three dispenses lie on days 45450, 45451 and 45460, so the date ranges below can test both
// ends and the gap between them.
TEST(ReportStore, SavesAndAnswersTheDateAndJobQueries)
{
    QTemporaryDir dir;
    ReportStore store;
    ASSERT_TRUE(store.open(dir.path() + QStringLiteral("/Report"))) << store.lastError().toStdString();
    // The loop takes each header by value because save writes to the header it is given, and the
    // elements of an initializer list are const.
    for (ReportHeader h : {header(QStringLiteral("0012-0001-0624"), QStringLiteral("Rossi"), 45450, 2),
                           header(QStringLiteral("0012-0002-0624"), QStringLiteral("Bianchi"), 45451),
                           header(QStringLiteral("0012-0003-0624"), QStringLiteral("rossi"), 45460)})
        ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();

    // Both ends of the range count: the dispenses of 45450 and 45451 are found.
    EXPECT_EQ(store.queryByDates(45450, 45451, QString()).size(), 2);
    // The range covers all three days, so only the customer leaves Bianchi out, and "rossi" must
    // match "Rossi".
    EXPECT_EQ(store.queryByDates(45450, 45460, QStringLiteral("Rossi")).size(), 2) << "customer ignores case";
    // The range starts one day after the second dispense and ends one day before the third.
    EXPECT_EQ(store.queryByDates(45452, 45459, QString()).size(), 0);

    const QList<ReportRecord> job = store.queryByJobNumber(QStringLiteral("0012-0001-0624"));
    ASSERT_EQ(job.size(), 1);
    EXPECT_EQ(job[0].customer, QStringLiteral("Rossi"));
    EXPECT_EQ(job[0].formula().code(), QStringLiteral("F-0012-0001-0624"));
    // A record carries no cans; they are fetched separately by the id of the record.
    const QList<ReportCan> cans = store.cans(job[0].id);
    ASSERT_EQ(cans.size(), 2);
    EXPECT_EQ(cans[1].number, 2);
    EXPECT_EQ(cans[1].lines.size(), 2);
    EXPECT_EQ(cans[1].lines[1].differencePercent, -25.0);

    // This has to be looked at while the store is open, since SQLite normally deletes the -wal
    // file when the last connection closes.
    QFile wal(dir.path() + QStringLiteral("/Report/Report.db-wal"));
    EXPECT_TRUE(wal.exists()) << "the store runs in WAL mode";
}

// A second connection holds the write lock, so the save fails and the dispense waits in the
// pending folder until a later open can write it.
TEST(ReportStore, LockedStoreKeepsTheDispenseAndStoresItOnTheNextOpen)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    {
        // A first open and close creates the file and its tables, which the locking connection
        // needs for its insert.
        ReportStore store;
        ASSERT_TRUE(store.open(folder));
    }
    const QString locker = QStringLiteral("report_locker");
    {
        // The inner block ends the life of the connection and its query before removeDatabase,
        // which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // In WAL mode an exclusive transaction keeps other writers out but still lets them read.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO reference VALUES ('x', 'y')")));

        ReportStore store;
        // The result is left unchecked on purpose: whether the open succeeds under the lock does
        // not matter here, only that the save then fails.
        store.open(folder);
        ReportHeader h = header(QStringLiteral("J-1"), QString(), 45000);
        EXPECT_FALSE(store.save(h));
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_EQ(store.pendingCount(), 1);
        // The rollback drops the x/y row and gives up the lock, so the open after this block can
        // write.
        q.exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(locker);

    // No call asks for the waiting dispense to be stored; opening the store is enough.
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    EXPECT_EQ(store.pendingCount(), 0);
    const QList<ReportRecord> records = store.queryByJobNumber(QStringLiteral("J-1"));
    ASSERT_EQ(records.size(), 1);
    // value(0) gives an empty can when the list is empty, so a missing can fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(store.cans(records[0].id).value(0).lines.size(), 2);
}

// Storing a pending copy and deleting it are two steps, and a stop between them leaves a copy of a
// dispense already stored. The test puts such a copy back and expects one record, not two.
TEST(ReportStore, PendingCopyStoredOnceEvenWhenItOutlivedItsStoring)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportHeader h = header(QStringLiteral("J-7"), QString(), 45000);
    {
        // The store refuses (not open): the copy goes to the pending folder.
        ReportStore refusing;
        // Opening creates the folder, and closing makes the next save refuse; the store still
        // knows where its pending folder is after the close.
        ASSERT_TRUE(refusing.open(folder));
        refusing.close();
        EXPECT_FALSE(refusing.save(h));
        EXPECT_TRUE(refusing.keptPending());
        // The uid is given at the refused save, so the header and its pending copy name the same
        // dispense.
        EXPECT_FALSE(h.uid.isEmpty());
    }
    const QString pendingFolder = folder + QStringLiteral("Pending/");
    const QStringList files = QDir(pendingFolder).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The copy is put outside the report folder because the next open removes the pending one.
    QFile::copy(pendingFolder + files[0], dir.path() + QStringLiteral("/copy.json"));
    {
        ReportStore store;
        ASSERT_TRUE(store.open(folder));
        EXPECT_EQ(store.pendingCount(), 0);
    }
    // The program died after storing the copy and before deleting it: the copy is back.
    ASSERT_TRUE(QFile::copy(dir.path() + QStringLiteral("/copy.json"), pendingFolder + files[0]));
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    // A copy whose dispense is already stored is cleared like any other, or it would be tried
    // again at each open.
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_EQ(store.queryByJobNumber(QStringLiteral("J-7")).size(), 1);
    // This header still has the uid from the refused save, so the store knows the dispense,
    // reports success and adds no row.
    EXPECT_TRUE(store.save(h)) << "the same dispense saved again is already there";
    EXPECT_EQ(store.queryByJobNumber(QStringLiteral("J-7")).size(), 1);
}

// A failed save leaves two cases for the caller to tell apart: a copy waits in the pending folder,
// or nothing was written at all. keptPending gives the answer.
TEST(ReportStore, SaysWhenNotEvenThePendingCopyCouldBeWritten)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    store.close();
    // A file where the pending folder should be: the copy cannot be written.
    QFile blocker(folder + QStringLiteral("Pending"));
    // Opening for writing creates the file, and a folder of the same name can then no longer be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportHeader h = header(QStringLiteral("J-8"), QString(), 45000);
    EXPECT_FALSE(store.save(h));
    EXPECT_FALSE(store.keptPending());
}

// Plain open only reports the damage and leaves the file where it is; openOrRecover moves it
// aside, starts a new store and takes in the pending dispenses.
TEST(ReportStore, DamagedStoreIsSetAsideAndANewOneTakesThePendingDispenses)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    {
        ReportStore refusing;
        ASSERT_TRUE(refusing.open(folder));
        refusing.close();
        ReportHeader h = header(QStringLiteral("J-9"), QString(), 45000);
        EXPECT_FALSE(refusing.save(h));
    }
    // The -wal and -shm files go too, so that nothing left from the old database is applied to the
    // file written below. The empty suffix stands for Report.db itself.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(folder + QStringLiteral("Report.db") + QLatin1String(suffix));
    QFile damaged(folder + QStringLiteral("Report.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A SQLite file begins with a fixed header text, so a file filled with x is not taken for a
    // database.
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();

    ReportStore plain;
    EXPECT_FALSE(plain.open(folder));
    EXPECT_FALSE(plain.isOpen());
    EXPECT_EQ(plain.openFailure(), ReportStore::OpenFailure::Damaged);
    plain.close();

    ReportStore store;
    QString aside;
    // aside receives the full path of the file that was moved.
    ASSERT_TRUE(store.openOrRecover(folder, &aside)) << store.lastError().toStdString();
    EXPECT_TRUE(aside.startsWith(folder + QStringLiteral("Report-damaged-")));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(8192, 'x')) << "the damaged file is kept as it was";
    EXPECT_TRUE(store.lastError().isEmpty());
    // The dispense was refused before the damage, so it existed only as a pending copy, and the
    // new store has taken it in.
    EXPECT_EQ(store.queryByJobNumber(QStringLiteral("J-9")).size(), 1);
    EXPECT_EQ(store.pendingCount(), 0);

    // A healthy store is never moved.
    ReportStore again;
    // aside still holds the path from the first recovery, so finding it empty also shows that the
    // call clears it.
    ASSERT_TRUE(again.openOrRecover(folder, &aside));
    EXPECT_TRUE(aside.isEmpty());
}

// A file with a higher schema version than the store knows is not opened, and the message says
// why.
TEST(ReportStore, NewerStoreIsRefused)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("report_newer");
    {
        // SQLite creates a missing file but not a missing folder, so the folder is made first.
        QDir().mkpath(dir.path() + QStringLiteral("/Report"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.path() + QStringLiteral("/Report/Report.db"));
        ASSERT_TRUE(db.open());
        // user_version is a number SQLite keeps in the file for the application's own use; the
        // store compares it with its own version.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    ReportStore store;
    EXPECT_FALSE(store.open(dir.path() + QStringLiteral("/Report")));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("newer")));
}

// A missing folder name is no folder: the store must not be started at the root instead.
TEST(ReportStore, EmptyFolderNameIsRefused)
{
    ReportStore store;
    EXPECT_FALSE(store.open(QString()));
    EXPECT_EQ(store.openFailure(), ReportStore::OpenFailure::Folder);
}

TEST(ReportAdvExporter, SendsSaleDocumentsOnlyWhenEnabled)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    // The exporter is made before its folder and settings file exist. The same object later
    // answers true, so the setting is read again when asked and not kept from the start.
    ReportAdvExporter exporter(folder);
    EXPECT_FALSE(exporter.isEnabled());
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(IniFile::write(folder + QStringLiteral("AdvExporter.ini"), QStringLiteral("Exporter"),
                               QStringLiteral("Enabled"), QStringLiteral("-1")));
    EXPECT_TRUE(exporter.isEnabled());

    SaleDocument doc(QStringLiteral("Mixora_POS"));
    // The job number becomes part of the file name, and this one would lead out of the Outbox
    // folder if used as it stands.
    doc.setField(QStringLiteral("jobNumber"), QStringLiteral("../0012/0001"));
    doc.addCan(QStringLiteral("BC1"), 1);
    doc.addLine(QStringLiteral("KX"), 1, 1, 1.2, 1.2);
    ASSERT_TRUE(exporter.send(doc)) << exporter.lastError().toStdString();
    EXPECT_TRUE(exporter.lastSentFile().startsWith(folder + QStringLiteral("Outbox/Mixora_POS-")));
    // Both dots and each slash become an underscore: "../0012/0001" turns into "___0012_0001".
    EXPECT_TRUE(exporter.lastSentFile().endsWith(QStringLiteral("-___0012_0001.json")));
    // "Outbox/" is 7 characters long, so what remains is the bare file name.
    EXPECT_FALSE(exporter.lastSentFile().mid(folder.size() + 7).contains(QLatin1Char('/')));
    QFile file(exporter.lastSentFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    // A missing key or element gives an undefined value here, which ends as an empty string and
    // fails the comparison without a crash.
    EXPECT_EQ(json.value(QStringLiteral("cans")).toArray().at(0).toObject().value(QStringLiteral("barcode")).toString(),
              QStringLiteral("BC1"));
}

// A dispense kept aside while the store refused it is stored on the next open with every fact
// it had: the pending copy loses nothing of the header, its cans or their lines.
TEST(ReportStore, APendingCopyKeepsEveryFactOfTheDispense)
{
    // The facts set below differ from what the helper gives, so one lost on the way through the
    // JSON copy shows as a wrong value.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Report/");
    ReportHeader h = header(QStringLiteral("J-9"), QStringLiteral("Rossi"), 45001, 2);
    h.formula.setDescription(QStringLiteral("Sand"));
    h.formula.setCustom(true);
    h.rulesNumber = 4;
    h.time = 0.625;
    h.manualFormula = true;
    h.levelName = QStringLiteral("Supervisor");
    h.extra = 7.5;
    h.station = QStringLiteral("Counter 2");
    // The second line of the second can is changed, so a copy that kept only the first can or
    // line, or mixed them up, would be noticed.
    ReportLine &line = h.cans[1].lines[1];
    // The grams differ from the cc amounts, so a swap of the two would show.
    line.requiredGrams = 2.6;
    line.dispensedGrams = 1.9;
    line.byScale = true;
    line.toDose = true;
    line.leftUndosed = true;
    for (int i = 0; i < 4; ++i)
        line.extra[i] = 10.0 + i;
    {
        ReportStore refusing;
        ASSERT_TRUE(refusing.open(folder));
        refusing.close();
        EXPECT_FALSE(refusing.save(h));
        ASSERT_TRUE(refusing.keptPending());
    }
    ReportStore store;
    ASSERT_TRUE(store.open(folder));
    const QList<ReportRecord> records = store.queryByJobNumber(QStringLiteral("J-9"));
    ASSERT_EQ(records.size(), 1);
    const ReportRecord &r = records.front();
    EXPECT_EQ(r.customer, QStringLiteral("Rossi"));
    EXPECT_EQ(r.operatorName, QStringLiteral("Anna"));
    EXPECT_EQ(r.levelName, QStringLiteral("Supervisor"));
    EXPECT_EQ(r.date, 45001);
    EXPECT_DOUBLE_EQ(r.time, 0.625);
    EXPECT_TRUE(r.manualFormula);
    EXPECT_EQ(r.station, QStringLiteral("Counter 2"));
    EXPECT_EQ(r.formula().description(), QStringLiteral("Sand"));
    EXPECT_TRUE(r.isCustom);
    EXPECT_TRUE(store.contains(h.uid));
    {
        // Facts no listing shows, yet other programs read them from the file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pending_facts"));
        db.setDatabaseName(folder + QStringLiteral("Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT rules_number, extra FROM dispenses")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 4);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 7.5);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pending_facts"));
    bool ok = false;
    // ok tells a failed read from a dispense that has no cans.
    const QList<ReportCan> cans = store.cans(r.id, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(cans.size(), 2);
    EXPECT_EQ(cans[1].number, 2);
    ASSERT_EQ(cans[1].lines.size(), 2);
    const ReportLine &back = cans[1].lines[1];
    EXPECT_EQ(back.can, 2);
    EXPECT_EQ(back.line, 2);
    EXPECT_EQ(back.colorantId, 3);
    EXPECT_DOUBLE_EQ(back.requiredCc, 2.0);
    EXPECT_DOUBLE_EQ(back.requiredGrams, 2.6);
    EXPECT_DOUBLE_EQ(back.dispensedCc, 1.5);
    EXPECT_DOUBLE_EQ(back.dispensedGrams, 1.9);
    EXPECT_DOUBLE_EQ(back.difference, -0.5);
    EXPECT_DOUBLE_EQ(back.differencePercent, -25.0);
    EXPECT_TRUE(back.byScale);
    EXPECT_TRUE(back.toDose);
    EXPECT_TRUE(back.leftUndosed);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(back.extra[i], 10.0 + i) << i;
}
