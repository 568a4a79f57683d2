// What the next start makes of a dose the station handed to the machine but did not finish
// recording: each branch of the recovery, with the dose cut where a kill would cut it.

#include "DispenseFixture.h"


#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/DispenseRecovery.h"
#include "dispensing/RecordDispense.h"
#include "outside/driver/Driver.h"
#include "outside/report_store/ReportStore.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Another program holding the report store in a write transaction: every save is refused
// (busy) until it lets go.
class StoreLock
{
public:
    explicit StoreLock(const QString &reportFolder)
    {
        {
            ReportStore created;
            created.open(reportFolder);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(reportFolder + QStringLiteral("Report.db"));
        if (!db.open())
            return;
        QSqlQuery q(db);
        held = q.exec(QStringLiteral("BEGIN EXCLUSIVE")) && q.exec(QStringLiteral("INSERT INTO reference VALUES ('x', 'y')"));
    }
    ~StoreLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    bool held = false;

private:
    static QString name() { return QStringLiteral("recovery_test_lock"); }
};

class DispenseRecoveryTest : public DispenseFixture
{
protected:
    QString reportFolder() const { return app.paths.DataPath + QStringLiteral("Report/"); }

    // The road as far as a kill right after the pour would let it get: the journal written,
    // the machine dosed, nothing recorded.
    QString pourWithoutRecording(Formula &formula)
    {
        formula.setJobNumber(DispenseRoad::NextJobNumber(app));
        DriverFormula &driverFormula = app.driver->cFormula();
        DispenseRoad::fillDriverFormula(driverFormula, formula, true);
        driverFormula.DoseId = QStringLiteral("dose-%1").arg(++doses);
        DispenseJournal journal(reportFolder());
        DispenseJournal::Entry entry;
        entry.doseId = driverFormula.DoseId;
        entry.jobNumber = formula.jobNumber();
        entry.formulaBytes = formula.toBytes();
        entry.startedOle = FormulaDb::toOleDate(clock.now());
        entry.cans = formula.numberOfCans();
        entry.customer = app.config->CurrentCustomer;
        EXPECT_TRUE(journal.begin(entry));
        driverFormula.Dose();
        journal.noteCans(driverFormula.cReport());
        return driverFormula.DoseId;
    }

    QList<ReportRecord> records()
    {
        ReportStore store;
        EXPECT_TRUE(store.open(reportFolder()));
        return store.queryByDates(0, 1000000, QString());
    }

    double dispensedCc(const ReportRecord &record)
    {
        ReportStore store;
        EXPECT_TRUE(store.open(reportFolder()));
        double cc = 0.0;
        for (const ReportCan &can : store.cans(record.id))
            for (const ReportLine &line : can.lines)
                cc += line.dispensedCc;
        return cc;
    }

    QStringList journals() const
    {
        return QDir(DispenseJournal::folderFor(reportFolder())).entryList({QStringLiteral("*.ini")}, QDir::Files);
    }

    int doses = 0;
};

} // namespace

TEST_F(DispenseRecoveryTest, TheRecordKeepsTheDosesOwnTimeCustomerAndJobNumber)
{
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    Formula formula = firstFormula(2);
    pourWithoutRecording(formula);
    const QString job = formula.jobNumber();

    // The next start is later, for another customer, with the job counter moved on.
    clock.setNow(QDateTime(QDate(2024, 6, 15), QTime(8, 5, 0)));
    app.config->CurrentCustomer = QStringLiteral("Bianchi");
    DispenseRoad::NextJobNumber(app);
    EXPECT_TRUE(RecoverInterruptedDispense(app));

    const QList<ReportRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].jobNumber, job);
    EXPECT_EQ(stored[0].customer, QStringLiteral("Rossi"));
    EXPECT_EQ(FormulaDb::fromOleDate(double(stored[0].date) + stored[0].time),
              QDateTime(QDate(2024, 6, 14), QTime(10, 30, 0)));
    EXPECT_GT(dispensedCc(stored[0]), 0.0);
    EXPECT_TRUE(journals().isEmpty());
}

// A kill between the store's save and the end of the record: the record is there once,
// whatever the clock did meanwhile, and what follows the store is finished.
TEST_F(DispenseRecoveryTest, ADoseAlreadyStoredIsNotStoredTwiceAndItsFilesAreWritten)
{
    Formula formula = firstFormula(1);
    const QString doseId = pourWithoutRecording(formula);
    {
        RecordOptions options;
        options.uid = doseId;
        int cans = 0;
        ReportHeader header =
            DispenseRecord::buildHeader(app, formula, &app.driver->cFormula(), true, &cans, options);
        // The clock was set back an hour between the hand-over and the save.
        header.time -= 1.0 / 24.0;
        ReportStore store;
        ASSERT_TRUE(store.open(reportFolder()));
        ASSERT_TRUE(store.save(header));
    }
    const QString lastDispense = reportFolder() + QStringLiteral("LastDispense.txt");
    ASSERT_FALSE(QFile::exists(lastDispense));

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    EXPECT_EQ(records().size(), 1);
    EXPECT_TRUE(QFile::exists(lastDispense));
    EXPECT_EQ(logText().count(QStringLiteral("EndFormula")), 1);
    EXPECT_TRUE(journals().isEmpty());

    // A second start finds nothing left to do.
    EXPECT_FALSE(RecoverInterruptedDispense(app));
    EXPECT_EQ(records().size(), 1);
}

// The first attempt went to the pending folder (the store was locked) and the program died
// before it forgot its journal: the pending copy and the recovery are the same record.
TEST_F(DispenseRecoveryTest, ADoseKeptPendingIsRecordedOnce)
{
    Formula formula = firstFormula(1);
    const QString doseId = pourWithoutRecording(formula);
    {
        StoreLock lock(reportFolder());
        ASSERT_TRUE(lock.held);
        RecordOptions options;
        options.uid = doseId;
        int cans = 0;
        EXPECT_FALSE(RecordDispense(app, formula, &app.driver->cFormula(), true, cans, options));
        ReportStore probe;
        probe.open(reportFolder());
        EXPECT_EQ(probe.pendingCount(), 1);
    }

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    EXPECT_EQ(records().size(), 1);
    EXPECT_TRUE(journals().isEmpty());
}

TEST_F(DispenseRecoveryTest, ADamagedJournalIsSetAsideAndTheMachinesMemoryIsRecorded)
{
    Formula formula = firstFormula(2);
    pourWithoutRecording(formula);
    const double poured = [&] {
        double cc = 0.0;
        const DriverReport &report = app.driver->cFormula().cReport();
        for (int c = 1; c <= report.Count(); ++c)
            for (int l = 1; l <= report.Item(c).Count(); ++l)
                cc += report.Item(c).Item(l).QuantityCC;
        return cc;
    }();
    ASSERT_EQ(journals().size(), 1);
    const QString file = DispenseJournal::folderFor(reportFolder()) + journals().first();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
        f.seek(0);
        f.write(bytes);
    }
    // A new run: the machine's memory comes back from its own files.
    app.driver->CloseConnection();
    ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(QDir(DispenseJournal::folderFor(reportFolder()) + QStringLiteral("Damaged")).entryList(QDir::Files).size(), 1);
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_TRUE(box.calls().last().text.contains(QStringLiteral("damaged dispense journal")));
    const QList<ReportRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].jobNumber.isEmpty()) << "the formula's details are lost with the journal";
    EXPECT_NEAR(dispensedCc(stored[0]), poured, 1e-6);
    EXPECT_TRUE(logText().contains(QStringLiteral("JournalDamaged")));
}

TEST_F(DispenseRecoveryTest, AMachineThatForgotTheDoseLeavesTheJournalsNotes)
{
    Formula first = firstFormula(1);
    pourWithoutRecording(first);
    // The machine has dosed something else since (another program, a manual command).
    Formula other = firstFormula(1);
    DriverFormula &driverFormula = app.driver->cFormula();
    DispenseRoad::fillDriverFormula(driverFormula, other, true);
    driverFormula.DoseId = QStringLiteral("not-the-station's");
    driverFormula.Dose();

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    const QList<ReportRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].jobNumber, first.jobNumber());
    EXPECT_GT(dispensedCc(stored[0]), 0.0);
}

// The store refuses and not even its pending copy can be written: the dose stays in its
// journal while the station goes on dosing, and the next start records it.
TEST_F(DispenseRecoveryTest, ADoseTheStoreRefusedSurvivesTheNextDoseOfTheRun)
{
    const QString blocker = reportFolder() + QStringLiteral("Pending");
    Formula refused = firstFormula(1);
    {
        StoreLock lock(reportFolder());
        ASSERT_TRUE(lock.held);
        QFile block(blocker);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        int cans = 0;
        DispenseFormula(app, refused, true, cans, false);
    }
    QFile::remove(blocker);
    EXPECT_EQ(records().size(), 0);
    ASSERT_EQ(journals().size(), 1);

    Formula next = firstFormula(1);
    int cans = 0;
    EXPECT_TRUE(DispenseFormula(app, next, true, cans, false));
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(journals().size(), 1) << "the refused dose's journal outlives the next dose";

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    QStringList jobs;
    for (const ReportRecord &record : records())
        jobs << record.jobNumber;
    jobs.sort();
    QStringList expected{refused.jobNumber(), next.jobNumber()};
    expected.sort();
    EXPECT_EQ(jobs, expected);
    EXPECT_TRUE(journals().isEmpty());
}

// A dose stopped in its first can that the store refuses outright: its journal, all that is
// left of it until the next start, holds what that unfinished can got.
TEST_F(DispenseRecoveryTest, AStoppedDoseTheStoreRefusedKeepsItsUnfinishedCanInTheJournal)
{
    const QString blocker = reportFolder() + QStringLiteral("Pending");
    Formula formula = firstFormula(1);
    double poured = 0.0;
    QObject::connect(app.driver.get(), &Driver::lineDosed, app.driver.get(), [&](int, int, double dosed) {
        if (poured == 0.0) {
            poured = dosed;
            app.driver->StopDosage();
        }
    });
    // No store to open (a folder where its file goes) and no room for its pending copy.
    ASSERT_TRUE(QDir().mkpath(reportFolder() + QStringLiteral("Report.db")));
    TestFiles::write(blocker, "in the way");
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans, false));
    ASSERT_GT(poured, 0.0);
    const QList<DispenseJournal::Found> found = DispenseJournal(reportFolder()).pending();
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(found.first().entry.has_value());
    const DriverReport &noted = found.first().entry->cansDone;
    ASSERT_EQ(noted.Count(), 1);
    ASSERT_GE(noted.Item(1).Count(), 1);
    EXPECT_NEAR(noted.Item(1).Item(1).QuantityCC, poured, 1e-9);
}

// A shop station whose server does not answer and whose pending copy cannot be written
// either: the operator hears plainly that the dose was not recorded, not that it waits.
TEST_F(DispenseRecoveryTest, AShopDoseNeitherStoredNorKeptIsToldAsNotRecorded)
{
    useAnAbsentShopServer();
    ASSERT_TRUE(QDir().mkpath(reportFolder()));
    TestFiles::write(reportFolder() + QStringLiteral("Pending"), "in the way");
    Formula formula = firstFormula(1);
    int cans = 0;
    DispenseFormula(app, formula, true, cans, false);
    QStringList texts;
    for (const auto &call : box.calls())
        texts << call.text;
    EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("This dispense was NOT recorded in the report")))
        << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(journals().size(), 1);
}

// The store refuses the recovered record and not even its pending copy can be written: the
// journal is the dose's only trace and stays for the next start, which records it once.
TEST_F(DispenseRecoveryTest, ARecoveryTheStoreRefusesKeepsItsJournalUntilTheRecordExists)
{
    Formula formula = firstFormula(1);
    pourWithoutRecording(formula);
    const QString blocker = reportFolder() + QStringLiteral("Pending");
    {
        StoreLock lock(reportFolder());
        ASSERT_TRUE(lock.held);
        QFile block(blocker);
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
        EXPECT_TRUE(RecoverInterruptedDispense(app));
        EXPECT_EQ(journals().size(), 1);
    }
    QFile::remove(blocker);
    EXPECT_EQ(records().size(), 0);

    EXPECT_TRUE(RecoverInterruptedDispense(app));
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first().jobNumber, formula.jobNumber());
    EXPECT_TRUE(journals().isEmpty());
}

// A record the store refused but kept as its pending copy is safe: the journal goes, so that
// no later start files the dose again beside the copy that waits.
TEST_F(DispenseRecoveryTest, ADoseKeptPendingForgetsItsJournal)
{
    Formula formula = firstFormula(1);
    {
        StoreLock lock(reportFolder());
        ASSERT_TRUE(lock.held);
        int cans = 0;
        EXPECT_TRUE(DispenseFormula(app, formula, true, cans, false));
        EXPECT_TRUE(journals().isEmpty());
        ReportStore probe;
        EXPECT_EQ((probe.open(reportFolder()), probe.pendingCount()), 1);
    }
    EXPECT_FALSE(RecoverInterruptedDispense(app));
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first().jobNumber, formula.jobNumber());
}

// A silent dose (a command of another program) killed while it poured: the machine keeps no
// report of it, and the history still shows the can it partly tinted, with what was asked.
TEST_F(DispenseRecoveryTest, ASilentDoseCutWhileItPouredIsRecordedAsInterrupted)
{
    Formula formula = firstFormula(1);
    formula.setJobNumber(DispenseRoad::NextJobNumber(app));
    DispenseJournal journal(reportFolder());
    DispenseJournal::Entry entry;
    entry.doseId = QStringLiteral("silent-1");
    entry.jobNumber = formula.jobNumber();
    entry.formulaBytes = formula.toBytes();
    entry.startedOle = FormulaDb::toOleDate(clock.now());
    entry.cans = 1;
    entry.silent = true;
    ASSERT_TRUE(journal.begin(entry));

    RecoverInterruptedDispense(app);
    const QList<ReportRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().jobNumber, formula.jobNumber());
    EXPECT_TRUE(stored.first().formula().note().contains(QStringLiteral("amounts poured are unknown")))
        << stored.first().formula().note().toStdString();
    ReportStore store;
    ASSERT_TRUE(store.open(reportFolder()));
    const QList<ReportCan> cans = store.cans(stored.first().id);
    ASSERT_EQ(cans.size(), 1);
    ASSERT_EQ(cans.first().lines.size(), formula.inCan().lines().size());
    for (const ReportLine &line : cans.first().lines) {
        EXPECT_GT(line.requiredCc, 0.0);
        EXPECT_TRUE(line.leftUndosed);
    }
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_FALSE(RecoverInterruptedDispense(app)) << "recorded once";
    EXPECT_EQ(records().size(), 1);
}
