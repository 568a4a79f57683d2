/*
 * Drives the report window as an operator would, against a real report store in a temporary
 * folder. The tests save dispenses, set the filters, click the buttons and then look at the rows
 * listed, the messages shown and the Class_ReportArgs through which the window hands back a chosen
 * dispense. Modal dialogs are answered by a handler given to ModalSeam, and messages are collected
 * by ScriptedMessageBox, so nothing waits for a person. A search runs on the click of
 * Btn_Calculate, or at once when the window is opened with a job number, so changed filters need a
 * click before the list is checked. The last test works on a shop database server and is skipped
 * without one.
 */
#include "station/Application.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "reports/Class_ReportArgs.h"
#include "reports/ReportLabels.h"
#include "reports/ReportDates.h"
#include "reports/ui/Frm_RepDetail.h"
#include "reports/ui/Frm_Report.h"
#include "reports/ui/ReportListModel.h"
#include "settings/Class_Config.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/TestShopServer.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "widgets/MyTextBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Gives each test its own archive of three dispenses and an Application whose paths lead to it.
// The current application, the modal handler and the remembered dates live outside the fixture, so
// TearDown resets them; otherwise one test's state would reach the next.
class FrmReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first: folder() is built from this path, and both the exporter and the store
        // below use it.
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        app.config = std::make_unique<Class_Config>();
        app.config->ManageCustomer = true;
        app.reportExporter = std::make_unique<ReportAdvExporter>(folder());
        Application::setCurrent(&app);
        ReportDates::reset();
        ReportStore store;
        ASSERT_TRUE(store.open(folder()));
        // The days decide the order of the list, since all three have the same time. The last
        // dispense has no formula lines, which makes it the one that cannot be dispensed again.
        save(store, QStringLiteral("J-1"), QStringLiteral("Rossi"), 45450, true);
        save(store, QStringLiteral("J-2"), QStringLiteral("Bianchi"), 45451, true);
        save(store, QStringLiteral("J-3"), QStringLiteral("Rossi"), 45460, false);
    }
    void TearDown() override
    {
        // A handler captures locals of its test by reference, so it must not outlive the test.
        ModalSeam::setHandler({});
        Application::setCurrent(nullptr);
        ReportDates::reset();
    }

    QString folder() const { return app.paths.DataPath + QStringLiteral("Report/"); }

    // The days are OLE day numbers, as FormulaDb::fromOleDate reads them. Without lines only the
    // formula is empty: the dispense still has one can with one dispensed line, so its detail has
    // something to show.
    static void save(ReportStore &store, const QString &job, const QString &customer, qint32 day, bool withLines)
    {
        ReportHeader h;
        h.formula.setCode(QStringLiteral("F ") + job);
        if (withLines)
            h.formula.editInCan().addLine({3, QStringLiteral("KX"), 1.0, 1.2});
        h.jobNumber = job;
        h.customer = customer;
        h.date = day;
        h.time = 0.25;
        ReportLine line;
        line.can = line.line = 1;
        line.dispensedCc = 1.0;
        h.cans << ReportCan{1, {line}};
        ASSERT_TRUE(store.save(h));
    }

    // Changes the two date boxes only; the list follows at the next click on Btn_Calculate.
    static void setDates(Frm_Report &w, qint32 first, qint32 last)
    {
        w.DT_From->setDate(FormulaDb::fromOleDate(first).date());
        w.DT_To->setDate(FormulaDb::fromOleDate(last).date());
    }

    // Gives the rows read so far, in list order. For a long list that is fewer than the search
    // found, until the other pages have been fetched.
    static QStringList jobsListed(const Frm_Report &w)
    {
        QStringList jobs;
        for (const ReportRecord &r : w.list().records())
            jobs << r.jobNumber;
        return jobs;
    }

    // Members are destroyed in reverse order, so the application goes before the temporary folder
    // its files are in.
    QTemporaryDir tmp;
    ScriptedMessageBox box;
    Application app;
};

TEST_F(FrmReportTest, FiltersByDatesAndCustomerOrByJobNumber)
{
    Class_ReportArgs args;
    Frm_Report w(app, args);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(w.TabFilter->currentIndex(), 0);
    EXPECT_EQ(w.btn_ExportReport->text(), QStringLiteral("Excel/Csv report exportation"));
    EXPECT_FALSE(w.btn_ExportReport->isHidden());

    // All rows run on one window, so each sets both dates and the customer and inherits nothing
    // from the row before. Both ends of the range count: 45450 to 45460 finds the dispenses of the
    // first and of the last day. The empty search stands last because the status text is checked
    // after the loop.
    const struct
    {
        const char *name;
        qint32 first, last;
        const char *customer;
        QStringList jobs;
    } cases[] = {
        {"every customer", 45450, 45460, "", {QStringLiteral("J-1"), QStringLiteral("J-2"), QStringLiteral("J-3")}},
        {"one customer, any case", 45450, 45460, "rossi", {QStringLiteral("J-1"), QStringLiteral("J-3")}},
        {"one day", 45451, 45451, "", {QStringLiteral("J-2")}},
        {"nothing found", 45000, 45001, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setDates(w, c.first, c.last);
        w.Cbo_Customer->setCurrentText(QString::fromLatin1(c.customer));
        QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
        EXPECT_EQ(jobsListed(w), c.jobs);
        EXPECT_EQ(w.LB_List->model()->rowCount(), c.jobs.size());
        EXPECT_EQ(ReportDates::firstDay(), c.first) << "the dates are remembered, found or not";
    }
    EXPECT_FALSE(w.Lbl_Status->text().isEmpty()) << "an empty result is said";
    EXPECT_TRUE(box.calls().isEmpty());

    // The dates are still 45000 to 45001 from the last row, yet the dispense of day 45451 is
    // found: a job number search ignores the dates, and upper or lower case as well.
    w.TabFilter->setCurrentIndex(1);
    w.Text_JobNumber->setText(QStringLiteral("j-2"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(jobsListed(w), QStringList{QStringLiteral("J-2")});
    const QAbstractItemModel *rows = w.LB_List->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("F J-2"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(rows->index(0, 4).data().toString(), QStringLiteral("Standard"));

    w.Text_JobNumber->setText(QStringLiteral("NO-SUCH-JOB"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(w.LB_List->model()->rowCount(), 0);
}

TEST_F(FrmReportTest, LongListArrivesAPageAtATimeInOrderAndAFarRowCanBeChosen)
{
    // Saved out of the list's order (later times first, days in turn), so that a page that
    // followed the store's ids instead of (day, time) would repeat or skip dispenses.
    const int count = 2 * ReportList::PageSize + 50;
    {
        ReportStore store;
        ASSERT_TRUE(store.open(folder()));
        for (int i = 0; i < count; ++i) {
            ReportHeader h;
            h.formula.setCode(QStringLiteral("P-%1").arg(i));
            h.formula.editInCan().addLine({3, QStringLiteral("KX"), 1.0, 1.2});
            h.jobNumber = QStringLiteral("P-%1").arg(i);
            h.date = 45500 + i % 3;
            // The time falls as i grows, from 0.1 down to just above 0, so within a day the
            // dispense saved last is listed first.
            h.time = double(count - i) / (10.0 * count);
            ASSERT_TRUE(store.save(h));
        }
    }
    // Day by day, and within a day from the highest i down. Seven dispenses would give P-6, P-3,
    // P-0, then P-4, P-1, then P-5, P-2. The fixture's own three are on earlier days, outside the
    // dates searched.
    QStringList expected;
    for (int day = 0; day < 3; ++day)
        for (int i = count - 1; i >= 0; --i)
            if (i % 3 == day)
                expected << QStringLiteral("P-%1").arg(i);

    Class_ReportArgs args;
    Frm_Report w(app, args);
    w.resize(900, 600);
    // The window is shown so that the list gets a real size and its scroll bar a range to move
    // through.
    w.show();
    setDates(w, 45500, 45502);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    QAbstractItemModel *rows = w.LB_List->model();
    EXPECT_EQ(rows->rowCount(), ReportList::PageSize) << "only the first page is read";
    EXPECT_TRUE(w.Lbl_Status->text().endsWith(QString::number(count))) << "the count is of every dispense found";

    // Scrolling to the end of the rows read brings the next page, until none is left.
    for (int page = 0; page < 5 && rows->rowCount() < count; ++page) {
        // Lets the view lay out the rows just added; before that the scroll bar's maximum would
        // still be that of the shorter list. Two rounds are enough if each brings a page, and the
        // limit of five makes a list that stops growing fail instead of loop for ever.
        QCoreApplication::processEvents();
        w.LB_List->verticalScrollBar()->setValue(w.LB_List->verticalScrollBar()->maximum());
    }
    ASSERT_EQ(rows->rowCount(), count);
    EXPECT_EQ(jobsListed(w), expected);

    // A far row, chosen on a fresh search, is read on the spot with its formula.
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    ASSERT_EQ(rows->rowCount(), ReportList::PageSize);
    // Lies in the third page, which the fresh search has not read. The last day ends with P-8,
    // P-5, P-2, so this row is P-8.
    const int far = count - 3;
    // The row has to be in the model before index() can give a valid index for it.
    ASSERT_TRUE(w.listModel()->fetchUpTo(far));
    w.LB_List->setCurrentIndex(rows->index(far, 0));
    QTest::mouseClick(w.Btn_Dispense, Qt::LeftButton);
    EXPECT_TRUE(args.DispenseRequired);
    EXPECT_EQ(args.ReportFormula.jobNumber, expected[far]);
    EXPECT_EQ(args.ReportFormula.formula().code(), expected[far]);
    // Rows run from 0 to count - 1, so count itself is already one too far.
    EXPECT_FALSE(w.listModel()->fetchUpTo(count)) << "no row past the last";
}

TEST_F(FrmReportTest, DatesOutOfOrderAreRefusedAndTheListStays)
{
    Class_ReportArgs args;
    Frm_Report w(app, args);
    setDates(w, 45450, 45460);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    ASSERT_EQ(w.LB_List->model()->rowCount(), 3);
    // The same two days exchanged. The refused search must leave the rows of the good one, and the
    // first day remembered must stay 45450, not become 45460.
    setDates(w, 45460, 45450);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(w.LB_List->model()->rowCount(), 3);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("The first date is after the last date."));
    EXPECT_EQ(ReportDates::firstDay(), 45450);
}

TEST_F(FrmReportTest, OpenedOnAJobNumberListsItAtOnceAndRemembersTheDates)
{
    // Remembered before the window is made, because the window takes its dates from there as it
    // opens.
    ReportDates::remember(45450, 45452);
    Class_ReportArgs args;
    args.JobNumber = QStringLiteral("J-3");
    // Set on purpose, so that the check after the window opens shows it being cleared and not
    // merely never set.
    args.DispenseRequired = true;
    Frm_Report w(app, args);
    EXPECT_FALSE(args.DispenseRequired) << "cleared as the window loads";
    EXPECT_EQ(w.TabFilter->currentIndex(), 1);
    EXPECT_EQ(w.Text_JobNumber->Text(), QStringLiteral("J-3"));
    // This dispense is on day 45460, outside the remembered 45450 to 45452, so the job number
    // alone has found it.
    EXPECT_EQ(jobsListed(w), QStringList{QStringLiteral("J-3")});
    EXPECT_EQ(w.DT_From->date(), FormulaDb::fromOleDate(45450).date());
    EXPECT_EQ(w.DT_To->date(), FormulaDb::fromOleDate(45452).date());
}

TEST_F(FrmReportTest, ColumnsOfUnusedFeaturesAreHidden)
{
    // Set before the window is created; the columns and the customer box are checked right after,
    // with no search made.
    app.config->ManageCustomer = false;
    Class_ReportArgs args;
    Frm_Report w(app, args);
    EXPECT_TRUE(w.LB_List->isColumnHidden(3));
    EXPECT_TRUE(w.LB_List->isColumnHidden(2)) << "no operator login in use";
    EXPECT_TRUE(w.Cbo_Customer->isHidden());
    // With columns 2 and 3 hidden the first one is 520 wide.
    EXPECT_EQ(w.LB_List->columnWidth(0), 260 + 140 + 120);
}

TEST_F(FrmReportTest, DetailAndDispenseNeedARowAndAFormulaWithLines)
{
    app.config->ManageCustomer = false;
    Class_ReportArgs args;
    Frm_Report w(app, args);
    setDates(w, 45450, 45460);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    int opened = 0;
    QString detail;
    // Counts any modal dialog, so that "nothing opened" can be checked too. The detail text is
    // copied here, while the dialog is still open.
    ModalSeam::setHandler([&](QDialog &dialog) {
        ++opened;
        if (auto *d = qobject_cast<Frm_RepDetail *>(&dialog))
            detail = d->Txt_Detail->toPlainText();
        return int(QDialog::Accepted);
    });
    // The search leaves no row chosen, so neither button may open a dialog or ask for a dispense.
    QTest::mouseClick(w.Btn_Detail, Qt::LeftButton);
    QTest::mouseClick(w.Btn_Dispense, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(args.DispenseRequired);

    w.LB_List->setCurrentIndex(w.LB_List->model()->index(2, 0)); // J-3: no colorant lines
    QTest::mouseClick(w.Btn_Detail, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(detail.startsWith(QStringLiteral("F J-3\nJob number: J-3\n")));
    // The same row gives a detail but no dispense: the detail needs only the record, the dispense
    // a formula with lines. The refusal is a message, and the args stay untouched.
    QTest::mouseClick(w.Btn_Dispense, Qt::LeftButton);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("Unable to load the formula"));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Warning"));
    EXPECT_FALSE(args.DispenseRequired);

    w.LB_List->setCurrentIndex(w.LB_List->model()->index(0, 0));
    QTest::mouseClick(w.Btn_Dispense, Qt::LeftButton);
    EXPECT_TRUE(args.DispenseRequired);
    EXPECT_EQ(args.ReportFormula.jobNumber, QStringLiteral("J-1"));
    // The archive does hold a customer for this dispense; it is left out because ManageCustomer is
    // off.
    EXPECT_TRUE(args.ReportFormula.customer.isEmpty()) << "customers are not managed";
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

TEST_F(FrmReportTest, DamagedStoreIsSaidAndTheWindowStaysUsable)
{
    // SQLite keeps recent changes in the -wal and -shm files beside the database. They go too, so
    // that nothing of the old archive is left and only the damaged file is met.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(folder() + QStringLiteral("Report.db") + QLatin1String(suffix));
    QFile damaged(folder() + QStringLiteral("Report.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    // Closing writes the buffered bytes to disk before the window reads the file.
    damaged.close();
    Class_ReportArgs args;
    Frm_Report w(app, args);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(w.LB_List->model()->rowCount(), 0);
    // One message for the window's opening and the search together, not one for each.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("The report archive cannot be read:")));
    EXPECT_TRUE(w.Btn_Calculate->isEnabled());
    QFile after(folder() + QStringLiteral("Report.db"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray(4096, 'x')) << "the window never changes the store";
}

TEST_F(FrmReportTest, ExportWritesExactlyTheDispensesListed)
{
    // Differs from the customer searched for below, so an export that followed the current
    // customer instead of the list would write other jobs.
    app.config->CurrentCustomer = QStringLiteral("Rossi");
    Class_ReportArgs args;
    Frm_Report w(app, args);
    EXPECT_FALSE(w.Lbl_ExportNote->isHidden()) << "the window says what the export writes";
    const QString target = tmp.path() + QStringLiteral("/listed.csv");
    // Answers the file picker with the target path; any other dialog is rejected.
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *picker = qobject_cast<QFileDialog *>(&dialog)) {
            picker->selectFile(target);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    // Reads the file as it is now: lines end in CR LF, the first holds the headings, and the job
    // number is the fourth field, so "a;b;c;J-2;d" gives J-2.
    const auto exportedJobs = [&] {
        QStringList jobs;
        const QStringList lines = QString::fromUtf8(TestFiles::read(target)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString &line : lines.mid(1))
            jobs << line.section(QLatin1Char(';'), 3, 3);
        return jobs;
    };

    // Another customer than the current one, and then a job number: the file follows the list.
    setDates(w, 45450, 45460);
    w.Cbo_Customer->setCurrentText(QStringLiteral("Bianchi"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    ASSERT_EQ(jobsListed(w), QStringList{QStringLiteral("J-2")});
    QTest::mouseClick(w.btn_ExportReport, Qt::LeftButton);
    EXPECT_EQ(exportedJobs(), QStringList{QStringLiteral("J-2")});

    w.TabFilter->setCurrentIndex(1);
    w.Text_JobNumber->setText(QStringLiteral("J-3"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    QTest::mouseClick(w.btn_ExportReport, Qt::LeftButton);
    // The second export goes to the same path and replaces the file: the job of the first export
    // is no longer in it.
    EXPECT_EQ(exportedJobs(), QStringList{QStringLiteral("J-3")});
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_TRUE(box.calls()[1].text.endsWith(QStringLiteral("Dispenses exported (the ones listed): 1")));

    // Nothing listed: nothing written, and the operator is told why.
    w.Text_JobNumber->setText(QStringLiteral("NO-SUCH-JOB"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    // Removes the file of the export before, so that a file found afterwards could only be a new
    // one.
    QFile::remove(target);
    QTest::mouseClick(w.btn_ExportReport, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_EQ(box.calls()[2].style, MsgStyle::Exclamation);
}

TEST_F(FrmReportTest, DetailSaysWhenTheCansCannotBeRead)
{
    Class_ReportArgs args;
    Frm_Report w(app, args);
    setDates(w, 45450, 45460);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    // The rows are now in the model, so one can still be chosen after the file is spoilt; the cans
    // are read only when the detail is asked for.
    ASSERT_EQ(w.LB_List->model()->rowCount(), 3);
    // The archive goes bad between the search and the detail.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(folder() + QStringLiteral("Report.db") + QLatin1String(suffix));
    TestFiles::write(folder() + QStringLiteral("Report.db"), QByteArray(4096, 'x'));
    QString detail;
    // Starts as true, so the false expected at the end can only come from the button of a detail
    // dialog that really opened.
    bool printable = true;
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *d = qobject_cast<Frm_RepDetail *>(&dialog)) {
            detail = d->Txt_Detail->toPlainText();
            printable = d->Cmd_PrintLabel->isEnabled();
        }
        return int(QDialog::Accepted);
    });
    w.LB_List->setCurrentIndex(w.LB_List->model()->index(0, 0));
    QTest::mouseClick(w.Btn_Detail, Qt::LeftButton);
    // The failure is said twice, in a message and in the detail text itself, so the detail does
    // not pass for a dispense without cans.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("The cans of this dispense cannot be read")));
    EXPECT_TRUE(detail.contains(QStringLiteral("The cans of this dispense cannot be read"))) << detail.toStdString();
    EXPECT_FALSE(printable);
}

TEST_F(FrmReportTest, LabelsPrintedAgainCarryTheJobNumberOfTheDispense)
{
    // The smallest layout, one row with one info, so the label holds a single text to check.
    TestFiles::write(tmp.path() + QStringLiteral("/main/Layout/StandardLabel.INI"),
                     "[General]\r\nNRows=1\r\n[R1]\r\nNInfo=1\r\n[R1I1]\r\neInfo=18\r\n");
    app.config->LayoutNameStd = QStringLiteral("StandardLabel.INI");
    // Unlike the job number of the dispense, so the label shows which of the two was used.
    app.config->JobNumber = QStringLiteral("J-NOW");
    LabelContext station;
    station.mainPath = tmp.path() + QStringLiteral("/main");
    // A plain pointer: the configuration still belongs to app, which has to outlive the context.
    station.config = app.config.get();
    ReportStore store;
    ASSERT_TRUE(store.open(folder()));
    const QList<ReportRecord> records = store.queryByJobNumber(QStringLiteral("J-1"));
    ASSERT_EQ(records.size(), 1);
    bool complete = false;
    const QList<Class_Label> labels = ReportLabels::labels(records[0], store.cans(records[0].id), station, &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(labels.size(), 1);
    ASSERT_EQ(labels[0].Count(), 1);
    // Item and Info count from 1, unlike the list of labels, which counts from 0.
    EXPECT_EQ(labels[0].Item(1).Info(1).PrintText, QStringLiteral("J-1"));
    EXPECT_EQ(app.config->JobNumber, QStringLiteral("J-NOW")) << "the station's number is left as it was";
}

} // namespace

namespace {

// Saves a dispense that names its station, with no cans and no customer. It serves both the local
// archive and the shop's, since it only needs a store already opened. A failed save ends this
// helper, not the test that called it.
void saveAt(ReportStore &store, const QString &station, const QString &job, qint32 day)
{
    ReportHeader h;
    h.formula.setCode(QStringLiteral("F ") + job);
    h.jobNumber = job;
    h.date = day;
    h.station = station;
    ASSERT_TRUE(store.save(h)) << store.lastError().toStdString();
}

// The position in this list is the index the tests choose by; "All stations" is expected at 0.
QStringList stationEntries(const Frm_Report &w)
{
    QStringList entries;
    for (int i = 0; i < w.Cbo_Station->count(); ++i)
        entries << w.Cbo_Station->itemText(i);
    return entries;
}

} // namespace

// A station's own history of one station offers no choice; where two stations' dispenses meet
// the box lists them and keeps the dates query to the one chosen.
TEST_F(FrmReportTest, TheStationBoxAppearsWhereStationsMeetAndFiltersTheDates)
{
    Class_ReportArgs args;
    {
        // The fixture's dispenses name no station, so there is nothing to choose between.
        Frm_Report w(app, args);
        EXPECT_TRUE(w.Cbo_Station->isHidden());
    }
    {
        ReportStore store;
        ASSERT_TRUE(store.open(folder()));
        saveAt(store, QStringLiteral("Counter"), QStringLiteral("S-1"), 45455);
        saveAt(store, QStringLiteral("Back room"), QStringLiteral("S-2"), 45455);
    }
    // A new window, made after the two dispenses were saved, because the entries are checked
    // without a search.
    Frm_Report w(app, args);
    ASSERT_FALSE(w.Cbo_Station->isHidden());
    // Sorted by name, not by saving: "Back room" was saved second and stands first.
    EXPECT_EQ(stationEntries(w), (QStringList{QStringLiteral("All stations"), QStringLiteral("Back room"),
                                              QStringLiteral("Counter")}));
    // One day on which the fixture saved nothing, so only the two station dispenses can be listed.
    setDates(w, 45455, 45455);
    const struct
    {
        int entry;
        QStringList jobs;
    } cases[] = {{0, {QStringLiteral("S-1"), QStringLiteral("S-2")}},
                 {1, {QStringLiteral("S-2")}},
                 {2, {QStringLiteral("S-1")}}};
    for (const auto &c : cases) {
        w.Cbo_Station->setCurrentIndex(c.entry);
        QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
        EXPECT_EQ(jobsListed(w), c.jobs) << c.entry;
    }
    // A job number is the shop's: its search looks at every station.
    w.Cbo_Station->setCurrentIndex(2);
    // The box is left on "Counter" while the job searched for was saved by "Back room"; it is
    // found all the same.
    w.TabFilter->setCurrentIndex(1);
    w.Text_JobNumber->setText(QStringLiteral("S-2"));
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(jobsListed(w), QStringList{QStringLiteral("S-2")});
}

TEST_F(FrmReportTest, TheShopsHistoryOffersItsStationsEvenWithOne)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    const ShopDbSettings server = ShopDbSettings::fromConnectionLine(line);
    // The window gets its connection from the configuration, so the settings of the fresh database
    // are copied there before one is opened.
    Class_Config &c = *app.config;
    c.ShopDatabaseEnabled = true;
    c.ShopDatabaseHost = server.host;
    c.ShopDatabasePort = server.port;
    c.ShopDatabaseDbName = server.dbName;
    c.ShopDatabaseUser = server.user;
    c.ShopDatabaseStation = QStringLiteral("Counter");
    // Saves as another station of the same shop would: the same server, but its own station name
    // and its own pending folder, such as pending-Counter. The store is closed when the call
    // returns, before a window reads the history.
    const auto saveAs = [&](const QString &station, const QString &job) {
        ShopDbSettings shop = server;
        shop.station = station;
        ReportStore store;
        ASSERT_TRUE(store.openShop(tmp.path() + QStringLiteral("/pending-") + station, shop)) << store.lastError().toStdString();
        saveAt(store, station, job, 45455);
    };
    Class_ReportArgs args;
    saveAs(QStringLiteral("Counter"), QStringLiteral("P-1"));
    {
        Frm_Report w(app, args);
        EXPECT_FALSE(w.Cbo_Station->isHidden());
        // One station is enough for the box to show here, while the local archive hides it when no
        // stations are named.
        EXPECT_EQ(stationEntries(w), (QStringList{QStringLiteral("All stations"), QStringLiteral("Counter")}));
    }
    saveAs(QStringLiteral("Window"), QStringLiteral("P-2"));
    // Opened after the second station has saved, so its box offers both.
    Frm_Report w(app, args);
    EXPECT_EQ(stationEntries(w),
              (QStringList{QStringLiteral("All stations"), QStringLiteral("Counter"), QStringLiteral("Window")}));
    setDates(w, 45455, 45455);
    // Entry 2 is "Window", after "All stations" and "Counter", although this window runs as
    // "Counter": a station can look at another's dispenses.
    w.Cbo_Station->setCurrentIndex(2);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(jobsListed(w), QStringList{QStringLiteral("P-2")});
    w.Cbo_Station->setCurrentIndex(0);
    QTest::mouseClick(w.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(jobsListed(w), (QStringList{QStringLiteral("P-1"), QStringLiteral("P-2")}));
}
