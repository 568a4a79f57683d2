/*
 * Checks what a queue reads from its SQLite file Queue.db when another connection wrote it. The
 * tests change the file through a second, separately named connection and then look at what open
 * or reload makes of it. A queue's list is what it last read, so rows added behind its back show
 * only after a reload or a new open. Connection names are shared by the whole process, so each
 * helper connection is removed again before its test ends.
 */
#include "outside/dispense_queue/ZOR_DispenseQueue.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The store is shared by the stations of a folder and by programs that queue formulas straight
// into it: whatever one writes, another reads back whole, in the order the station shows.
TEST(QueueStoreRead, EntriesWrittenByAnotherProgramComeBackWholeInPriorityOrder)
{
    QTemporaryDir tmp;
    ZOR_DispenseQueue queue;
    ASSERT_TRUE(queue.open(tmp.path())) << queue.lastError().toStdString();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-writer"));
        other.setDatabaseName(tmp.filePath(QStringLiteral("Queue.db")));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // The rows go in with priorities 0, 5 and 5 and must come out as 5, 5, 0. Of the two at 5
        // the one inserted first, which also has the lower created value, stays ahead.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO entries (kind, name, priority, cans, dosed_cans, comment, created, expiry, formula_id,"
            " can_id, selections, file_name, id_value) VALUES"
            " (1, 'Back door', 0, 4, 1, 'rear entrance', 46000.5, 46010.25, 77, 5,"
            "  '[{\"id\":\"3\",\"name\":\"Gloss\"}]', 'door.txt', 900),"
            " (2, 'Urgent', 5, 1, 0, '', 46001, 0, 0, 0, '[]', 'urgent.txt', 0),"
            " (0, 'Also urgent', 5, 2, 0, '', 46002, 0, 0, 0, '[]', '', 0)")))
            << q.lastError().text().toStdString();
        other.close();
    }
    // The block above has ended by now: Qt warns when a connection is removed while a QSqlDatabase
    // handle to it is still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("queue-writer"));

    // The queue still has its empty list here, so there is no position 9. The refused call comes
    // before the reload so that the check of lastError covers an error being cleared.
    EXPECT_FALSE(queue.remove(9));
    ASSERT_TRUE(queue.reload());
    EXPECT_TRUE(queue.lastError().isEmpty()) << "a good read clears the last failure";
    ASSERT_EQ(queue.count(), 3);
    EXPECT_EQ(queue.entry(1).name, QStringLiteral("Urgent"));
    EXPECT_EQ(queue.entry(2).name, QStringLiteral("Also urgent"));
    EXPECT_EQ(queue.entry(3).name, QStringLiteral("Back door"));
    EXPECT_EQ(queue.entry(1).kind, QueueEntry::External);
    EXPECT_EQ(queue.entry(1).fileName, QStringLiteral("urgent.txt"));
    EXPECT_EQ(queue.entry(1).priority, 5);

    // This row has cans 4, dosed_cans 1, formula_id 77 and can_id 5, all different, so two of
    // these columns read in each other's place would show.
    const QueueEntry e = queue.entry(3);
    EXPECT_EQ(e.kind, QueueEntry::Custom);
    EXPECT_EQ(e.priority, 0);
    EXPECT_EQ(e.cans, 4);
    EXPECT_EQ(e.dosedCans, 1);
    EXPECT_EQ(e.comment, QStringLiteral("rear entrance"));
    EXPECT_DOUBLE_EQ(e.created, 46000.5);
    EXPECT_DOUBLE_EQ(e.expiry, 46010.25);
    EXPECT_EQ(e.formulaId, 77);
    EXPECT_EQ(e.canId, 5);
    ASSERT_EQ(e.selections.size(), 1);
    EXPECT_EQ(e.selections.first().id, QStringLiteral("3"));
    EXPECT_EQ(e.selections.first().name, QStringLiteral("Gloss"));
    EXPECT_EQ(e.fileName, QStringLiteral("door.txt"));
    EXPECT_EQ(e.idValue, 900);
}

namespace {
// Runs the statements in order on a connection of its own and skips the rest after the first
// failure. SQLite creates a missing file on opening, so this also works before any queue has made
// the store.
bool execOn(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-admin"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements)
            ok = ok && q.exec(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("queue-admin"));
    return ok;
}
} // namespace

// A store a newer program wrote is left as it is, not read with the wrong columns nor stamped older.
TEST(QueueStoreRead, AStoreOfANewerProgramIsRefusedAndLeftAsItIs)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("Queue.db"));
    // No queue has opened this folder yet, so the file has a version but no tables, and the
    // refusal has to come from the number.
    ASSERT_TRUE(execOn(file, {QStringLiteral("PRAGMA user_version = 7")}));
    ZOR_DispenseQueue queue;
    EXPECT_FALSE(queue.open(tmp.path()));
    EXPECT_TRUE(queue.lastError().contains(QStringLiteral("newer program"))) << queue.lastError().toStdString();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-look"));
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    q.finish();
    db.close();
    // This handle lives as long as the test, not in a block of its own, so it is emptied by hand
    // before the connection is removed.
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("queue-look"));
}

// The queue folder is a setting: opening another one reads that folder's store, not the old one.
TEST(QueueStoreRead, OpeningAnotherFolderReadsItsStore)
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    {
        // This queue only creates the store in b, giving the INSERT below an entries table to
        // write to.
        ZOR_DispenseQueue first;
        ASSERT_TRUE(first.open(b));
    }
    ASSERT_TRUE(execOn(b + QStringLiteral("/Queue.db"),
                       {QStringLiteral("INSERT INTO entries (kind, name) VALUES (2, 'In b')")}));
    ZOR_DispenseQueue queue;
    ASSERT_TRUE(queue.open(a));
    EXPECT_EQ(queue.count(), 0);
    ASSERT_TRUE(queue.open(b)) << queue.lastError().toStdString();
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.entry(1).name, QStringLiteral("In b"));
    EXPECT_EQ(queue.folder(), b);
}

// Another station in the middle of writing the store does not keep this one from reading it.
TEST(QueueStoreRead, AStationReadsWhileAnotherWrites)
{
    QTemporaryDir tmp;
    ZOR_DispenseQueue queue;
    ASSERT_TRUE(queue.open(tmp.path()));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-busy"));
        other.setDatabaseName(tmp.filePath(QStringLiteral("Queue.db")));
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // In SQLite's rollback-journal mode this lock would keep readers out; in WAL mode they go
        // on reading the last committed state. The reload must therefore succeed and count 0,
        // without the uncommitted row.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO entries (kind, name) VALUES (2, 'Not yet')")));
        EXPECT_TRUE(queue.reload()) << queue.lastError().toStdString();
        EXPECT_EQ(queue.count(), 0);
        q.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("queue-busy"));
}
