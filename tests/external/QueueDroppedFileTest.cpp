#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeDropped(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class QueueDroppedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.filePath(QStringLiteral("DispQueue"));
        ASSERT_TRUE(queue.open(folder)) << queue.lastError().toStdString();
        // A check that names the formula as told and refuses what starts with "BAD".
        queue.setFileCheck([this](const QByteArray &bytes, QString *name, int *cans, QString *error) {
            if (bytes.startsWith("BAD")) {
                *error = QStringLiteral("Not a formula file");
                return false;
            }
            *name = checkName;
            *cans = checkCans;
            return true;
        });
    }
    QString dropped(const char *name, const QByteArray &bytes)
    {
        const QString path = tmp.filePath(QLatin1String(name));
        writeDropped(path, bytes);
        return path;
    }
    QTemporaryDir tmp;
    QString folder;
    ZOR_DispenseQueue queue;
    QString checkName;
    int checkCans = 1;
};
} // namespace

// A file the check takes joins whole (up to the largest size), named after itself when the check
// finds no name, with at least one can and the time it came.
TEST_F(QueueDroppedFile, ATakenFileIsKeptWholeWithItsNameCansAndTime)
{
    QByteArray largest(int(ZOR_DispenseQueue::MaxFileSize), 'x');
    largest.replace(0, 4, "CODE");
    largest[largest.size() - 1] = 'Z';
    const double before = FormulaDb::toOleDate(QDateTime::currentDateTime());
    checkCans = 0;
    ASSERT_EQ(queue.importDropped(dropped("largest.txt", largest)), ZOR_DispenseQueue::Import::Added)
        << queue.lastError().toStdString();
    const double after = FormulaDb::toOleDate(QDateTime::currentDateTime());
    ASSERT_EQ(queue.count(), 1);
    const QueueEntry e = queue.entry(1);
    EXPECT_EQ(queue.fileData(e.number), largest);
    EXPECT_EQ(e.name, QStringLiteral("largest.txt"));
    EXPECT_EQ(e.cans, 1);
    EXPECT_GE(e.created, before);
    EXPECT_LE(e.created, after);
}

// What the queue does not take says why, is not reported as queued, and leaves nothing behind.
TEST_F(QueueDroppedFile, ARefusedFileSaysWhyAndIsNotQueued)
{
    const QString target = dropped("target.txt", "CODE=F1\n");
    const QString link = tmp.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    const struct {
        const char *what;
        QString path;
        QString error;
    } cases[] = {
        {"a link", link, QStringLiteral("Not a file: ") + link},
        {"a folder", folder, QStringLiteral("Not a file: ") + folder},
        {"too large", dropped("large.txt", QByteArray(int(ZOR_DispenseQueue::MaxFileSize) + 1, 'x')),
         QStringLiteral("Too large for a formula: ") + tmp.filePath(QStringLiteral("large.txt"))},
        {"no formula", dropped("bad.txt", "BAD"), QStringLiteral("Not a formula file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(queue.importDropped(c.path), ZOR_DispenseQueue::Import::Refused);
        EXPECT_EQ(queue.lastError(), c.error);
        EXPECT_FALSE(queue.importFile(c.path));
        EXPECT_EQ(queue.count(), 0);
    }
    ZOR_DispenseQueue again;
    ASSERT_TRUE(again.open(folder));
    EXPECT_EQ(again.count(), 0);
}

// The entry the next completion counts against is the one taken, and none once it is done or let go.
TEST_F(QueueDroppedFile, TheCurrentEntryIsTheOneTakenAndNoneAfterIt)
{
    checkCans = 2;
    ASSERT_TRUE(queue.importFile(dropped("a.txt", "A")));
    ASSERT_TRUE(queue.importFile(dropped("b.txt", "B")));
    EXPECT_EQ(queue.currentPosition(), 0);
    ASSERT_TRUE(queue.take(2)) << queue.lastError().toStdString();
    EXPECT_EQ(queue.currentPosition(), 2);
    EXPECT_FALSE(queue.take(3));
    EXPECT_EQ(queue.currentPosition(), 2);
    queue.release();
    EXPECT_EQ(queue.currentPosition(), 0);
    EXPECT_EQ(queue.takeNext(), 1);
    EXPECT_EQ(queue.currentPosition(), 1);
    ASSERT_TRUE(queue.remove(2));

    // Done: the emptied queue numbers again from 1, and the new entry waits to be taken.
    queue.dispensed(2);
    EXPECT_EQ(queue.count(), 0);
    ASSERT_TRUE(queue.compact());
    ASSERT_TRUE(queue.importFile(dropped("c.txt", "C")));
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.currentPosition(), 0);
    queue.dispensed(2);
    EXPECT_EQ(queue.count(), 1) << "cans of another dispense counted against an entry nobody took";
    EXPECT_EQ(queue.takeNext(), 1);
}

// A formula of no database (made by hand) is queued as the text of a formula file, under its
// title, with its cans, its id value and the time it was put aside; another station reads the same.
TEST_F(QueueDroppedFile, AFormulaOfNoDatabaseIsQueuedAsItsText)
{
    Formula formula;
    formula.setCode(QStringLiteral("HAND-1"));
    formula.setNumberOfCans(2);
    formula.setIdValue(4242);
    const double before = FormulaDb::toOleDate(QDateTime::currentDateTime());
    ASSERT_TRUE(queue.add(formula)) << queue.lastError().toStdString();
    const double after = FormulaDb::toOleDate(QDateTime::currentDateTime());

    ZOR_DispenseQueue again;
    ASSERT_TRUE(again.open(folder));
    ASSERT_EQ(again.count(), 1);
    const QueueEntry e = again.entry(1);
    EXPECT_EQ(e.kind, QueueEntry::External);
    EXPECT_EQ(e.fileName, QStringLiteral("Formula.txt"));
    EXPECT_EQ(e.name, formula.title());
    EXPECT_FALSE(e.name.isEmpty());
    EXPECT_EQ(e.cans, 2);
    EXPECT_EQ(e.idValue, 4242);
    EXPECT_GE(e.created, before);
    EXPECT_LE(e.created, after);
    EXPECT_EQ(again.fileData(e.number), ZOR_ExtFormula::standardText(formula));
}

// A new entry takes its place by priority among what another program queued, and the intake
// forgets the files it took a month ago.
TEST_F(QueueDroppedFile, ANewEntryIsPlacedByPriorityAndOldIntakeRecordsGo)
{
    const double monthAgo = FormulaDb::toOleDate(QDateTime::currentDateTime()) - 31;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-program"));
        other.setDatabaseName(folder + QStringLiteral("/Queue.db"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO entries (kind, name, priority) VALUES (2, 'Whenever', -1)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO intake (name, identity, taken) VALUES ('old.txt', 'x', %1)")
                               .arg(monthAgo, 0, 'f', 6)));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("queue-program"));
    ASSERT_TRUE(queue.reload());
    ASSERT_TRUE(queue.importFile(dropped("new.txt", "N")));
    ASSERT_EQ(queue.count(), 2);
    EXPECT_EQ(queue.entry(1).name, QStringLiteral("new.txt"));
    EXPECT_EQ(queue.entry(2).name, QStringLiteral("Whenever"));

    QSqlDatabase look = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue-look"));
    look.setDatabaseName(folder + QStringLiteral("/Queue.db"));
    ASSERT_TRUE(look.open());
    QSqlQuery q(look);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM intake ORDER BY name")));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, QStringList {QStringLiteral("new.txt")});
    q.finish();
    look.close();
    look = {};
    QSqlDatabase::removeDatabase(QStringLiteral("queue-look"));
}
