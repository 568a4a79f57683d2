#include "external/QueueIntake.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/ext_formula/ExtFormulaFormat.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/Formula.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The window's check: a dropped file must be a formula file.
void installStandardCheck(ZOR_DispenseQueue &queue)
{
    // The check also supplies what the entry shows: CODE=F1 becomes its name and CANS=3 the number
    // of cans it waits for. When parsing fails, name and cans stay unset and the parser's text is
    // left in error.
    queue.setFileCheck([](const QByteArray &bytes, QString *name, int *cans, QString *error) {
        ExtFormulaData data;
        if (!ExtFormulaFormat::standard().parse(bytes, data, error))
            return false;
        *name = data.code;
        *cans = data.cans;
        return true;
    });
}

const QByteArray formulaText = "CODE=F1\nBASE=IM-P\nCAN=1 L\nCANS=3\nCOLORANT=WT;1\n";
} // namespace

class DispenseQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.filePath(QStringLiteral("DispQueue"));
        intake = folder + QStringLiteral("/DBExtToProcess");
        // Creates the queue folder and the intake below it in one call, so both exist before the
        // queue is opened.
        ASSERT_TRUE(QDir().mkpath(intake));
        ASSERT_TRUE(queue.open(folder)) << queue.lastError().toStdString();
        installStandardCheck(queue);
    }
    // Declared before queue and so destroyed after it: the folder is deleted once the queue object
    // is gone.
    QTemporaryDir tmp;
    QString folder;
    QString intake;
    ZOR_DispenseQueue queue;
};

TEST_F(DispenseQueueTest, EntryStaysUntilAllItsCansAreDispensed)
{
    writeFile(intake + QStringLiteral("/a.txt"), formulaText);
    ASSERT_TRUE(queue.importFile(intake + QStringLiteral("/a.txt"))) << queue.lastError().toStdString();
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.entry(1).kind, QueueEntry::External);
    EXPECT_EQ(queue.entry(1).name, QStringLiteral("F1"));
    EXPECT_EQ(queue.fileData(queue.entry(1).number), formulaText);

    // dispensed takes no position and counts against the current entry, so that is chosen first.
    // Positions start at 1.
    queue.setCurrentPosition(1);
    queue.dispensed(0); // nothing dosed: nothing changes
    queue.dispensed(2);
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.entry(1).dosedCans, 2);

    // The store, not the memory, holds the state: another station reading it sees the same.
    ZOR_DispenseQueue again;
    ASSERT_TRUE(again.open(folder));
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.entry(1).dosedCans, 2);

    // 2 + 1 reaches the 3 cans of the formula, and the entry leaves the queue.
    queue.dispensed(1);
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(queue.compact());
    // This object still holds the list it read when two cans were dosed; reload fetches the state
    // from the store.
    ASSERT_TRUE(again.reload());
    EXPECT_EQ(again.count(), 0);
}

TEST_F(DispenseQueueTest, IntakeTakesFormulasAndNothingOutsideItsFolder)
{
    writeFile(intake + QStringLiteral("/good.txt"), formulaText);
    // The literal is split because \x would otherwise take the E as another hex digit. The length
    // of 7 keeps the zero bytes, at which a plain C string would end.
    writeFile(intake + QStringLiteral("/garbage.bin"), QByteArray("\x7f" "ELF\0\0\x01", 7));
    writeFile(intake + QStringLiteral("/empty.txt"), QByteArray());
    writeFile(tmp.filePath(QStringLiteral("outside.txt")), formulaText);
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("outside.txt")), intake + QStringLiteral("/link.txt")));

    // Of the eight names one may pass. Two fail by content, three point out of the folder by path,
    // one is a link to a file outside, and one does not exist.
    const QStringList names = {QStringLiteral("good.txt"), QStringLiteral("garbage.bin"), QStringLiteral("empty.txt"),
                               QStringLiteral("../outside.txt"), tmp.filePath(QStringLiteral("outside.txt")),
                               QStringLiteral(".."), QStringLiteral("link.txt"), QStringLiteral("missing.txt")};
    const QueueIntake::Result result = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.refused.size(), names.size() - 1);
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.entry(1).fileName, QStringLiteral("good.txt"));

    // Imported files go; refused formula files wait in "Refused"; whatever lies outside stays untouched.
    EXPECT_FALSE(QFile::exists(intake + QStringLiteral("/good.txt")));
    EXPECT_FALSE(QFile::exists(intake + QStringLiteral("/garbage.bin")));
    // These are garbage.bin and empty.txt, the two refused names that stand for real files inside
    // the intake.
    EXPECT_EQ(QDir(intake + QStringLiteral("/Refused")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("outside.txt"))));
    // Asks about the link itself, since QFile::exists would follow it to its target.
    EXPECT_TRUE(QFileInfo(intake + QStringLiteral("/link.txt")).isSymLink());
}

TEST_F(DispenseQueueTest, EntriesKeepTheirOrderAndAreRemovedByPosition)
{
    for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
        writeFile(intake + QLatin1Char('/') + QLatin1String(name), formulaText);
        ASSERT_TRUE(queue.importFile(intake + QLatin1Char('/') + QLatin1String(name)));
    }
    EXPECT_EQ(queue.entry(1).fileName, QStringLiteral("1.txt"));
    EXPECT_EQ(queue.entry(3).fileName, QStringLiteral("3.txt"));
    ASSERT_TRUE(queue.remove(2));
    EXPECT_EQ(queue.count(), 2);
    EXPECT_EQ(queue.entry(2).fileName, QStringLiteral("3.txt"));
    // After the removal 3.txt moved up to position 2, so position 3 is past the end.
    EXPECT_FALSE(queue.remove(3));
}

// A file is deleted only after its entry is committed. A store that cannot be written (here:
// another station holds the write lock past the busy time-out) leaves every file of the pass
// for the next one; a pass cut short between commit and delete never queues a file twice.
TEST_F(DispenseQueueTest, IntakeDeletesOnlyWhatTheStoreCommittedAndNeverQueuesTwice)
{
    writeFile(intake + QStringLiteral("/a.txt"), formulaText);
    writeFile(intake + QStringLiteral("/b.txt"), formulaText);
    const QStringList names = {QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    {
        // The inner scope destroys both the connection object and the query before removeDatabase,
        // which needs the connection to be out of use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-station"));
        other.setDatabaseName(folder + QStringLiteral("/Queue.db"));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would wait for the first
        // write and block nobody.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        const QueueIntake::Result busy = QueueIntake::importFiles(queue, intake, names);
        EXPECT_EQ(busy.imported, 0);
        EXPECT_EQ(busy.retry, names);
        EXPECT_FALSE(busy.error.isEmpty());
        EXPECT_TRUE(busy.refused.isEmpty()) << "a busy store is no fault of the file";
        EXPECT_EQ(queue.count(), 0);
        EXPECT_TRUE(QFile::exists(intake + QStringLiteral("/a.txt")));
        EXPECT_TRUE(QFile::exists(intake + QStringLiteral("/b.txt")));
        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-station"));

    // Committed, then the station died before deleting: the next pass only deletes.
    ASSERT_EQ(queue.importDropped(intake + QStringLiteral("/a.txt")), ZOR_DispenseQueue::Import::Added);
    // a.txt is already queued and adds nothing, b.txt is new: one import, two entries. Both files
    // hold the same bytes, so equal content alone does not make a file a repeat.
    const QueueIntake::Result next = QueueIntake::importFiles(queue, intake, names);
    EXPECT_EQ(next.imported, 1);
    EXPECT_TRUE(next.retry.isEmpty());
    EXPECT_EQ(queue.count(), 2);
    EXPECT_TRUE(QDir(intake).entryList(QDir::Files).isEmpty());
    ZOR_DispenseQueue again;
    ASSERT_TRUE(again.open(folder));
    EXPECT_EQ(again.count(), 2);
}

// A formula another program hands over joins the queue under its file's own name (the folder
// is no part of it), with its cans and the time it came, and keeps the program's own text when
// asked to (else the station's standard text of the formula); another station reads the same.
TEST_F(DispenseQueueTest, AFormulaFromAnotherProgramKeepsItsFileItsCansAndItsText)
{
    const QString orders = tmp.filePath(QStringLiteral("orders"));
    ASSERT_TRUE(QDir().mkpath(orders));
    const QByteArray own = "CODE=F7\nCANS=3\n; the program's own remark\n";
    writeFile(orders + QStringLiteral("/order.txt"), own);
    Formula formula;
    formula.setNumberOfCans(3);
    const double before = FormulaDb::toOleDate(QDateTime::currentDateTime());
    ASSERT_TRUE(queue.addExternal(QStringLiteral("C:/somewhere/order.txt"), orders, true, formula));
    formula.setCode(QStringLiteral("F8"));
    ASSERT_TRUE(queue.addExternal(QStringLiteral("order.txt"), orders, false, formula));
    const double after = FormulaDb::toOleDate(QDateTime::currentDateTime());

    ZOR_DispenseQueue again;
    ASSERT_TRUE(again.open(folder));
    ASSERT_EQ(again.count(), 2);
    for (int position : {1, 2}) {
        SCOPED_TRACE(position);
        const QueueEntry e = again.entry(position);
        EXPECT_EQ(e.kind, QueueEntry::External);
        EXPECT_EQ(e.fileName, QStringLiteral("order.txt"));
        EXPECT_EQ(e.cans, 3);
        EXPECT_GE(e.created, before);
        EXPECT_LE(e.created, after);
    }
    EXPECT_EQ(again.entry(1).name, QStringLiteral("order.txt")) << "a formula without a name is named after its file";
    EXPECT_EQ(again.entry(2).name, QStringLiteral("F8"));
    EXPECT_EQ(again.fileData(again.entry(1).number), own);
    EXPECT_EQ(again.fileData(again.entry(2).number), ZOR_ExtFormula::standardText(formula));
}
