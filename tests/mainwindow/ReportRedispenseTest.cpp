#include "mainwindow/MainWindowFixture.h"

#include "app/ui/ProgramWiring.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shortcuts/ShortcutTable.h"
#include "reports/ui/Frm_JobNumber.h"
#include "reports/ui/Frm_Report.h"
#include "support/DemoStation.h"
#include "widgets/MyTextBox.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

class ReportRedispenseTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // Cleared before the base teardown, because a handler may hold references to locals of a
        // finished test.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }

    // A past dispense of the first demo formula, in three cans, for a customer.
    Formula storeDispense(const QString &job)
    {
        Formula formula = DemoStation::firstFormula(*app.db);
        formula.setNumberOfCans(3);
        ReportHeader h;
        h.formula = formula;
        h.jobNumber = job;
        h.customer = QStringLiteral("Rossi");
        h.date = 45450;
        ReportLine line;
        line.can = line.line = 1;
        h.cans << ReportCan{1, {line}};
        ReportStore store;
        // EXPECT is used because the fatal ASSERT macros need a function returning void. DataPath
        // is joined without a separator, so it must already end in one.
        EXPECT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report/")));
        EXPECT_TRUE(store.save(h));
        return formula;
    }

    // Answers the report window by choosing its first row for dispensing.
    static int chooseFirstRow(QDialog &dialog)
    {
        // Being static, this can serve as a handler by itself or be called from a larger one.
        // Dialogs other than the report are rejected.
        auto *report = qobject_cast<Frm_Report *>(&dialog);
        if (!report)
            return int(QDialog::Rejected);
        EXPECT_EQ(report->TabFilter->currentIndex(), 1);
        // With no row to choose the dialog is rejected, so a report that finds nothing shows up in
        // the caller as a missing formula.
        if (report->LB_List->model()->rowCount() == 0)
            return int(QDialog::Rejected);
        report->LB_List->setCurrentIndex(report->LB_List->model()->index(0, 0));
        QTest::mouseClick(report->Btn_Dispense, Qt::LeftButton);
        return report->result();
    }
};

TEST_F(ReportRedispenseTest, ChosenDispenseComesBackInTheCustomTabWithOneCanAndItsCustomer)
{
    app.config->ManageCustomer = true;
    // The customer confirmed for the last dose is not the re-dispensed one's: asked again.
    app.config->KeepCustomerChecked = true;
    const Formula stored = storeDispense(QStringLiteral("J-77"));
    Frm_Main w(app);
    app.config->JobNumber = QStringLiteral("J-76"); // the last dose's, not the re-dispense's
    ModalSeam::setHandler(&chooseFirstRow);
    w.ShowReport(QStringLiteral("J-77"));
    EXPECT_EQ(w.selectedTab(), 2);
    ASSERT_TRUE(w.customPanel()->hasFormula());
    const Formula shown = w.customPanel()->currentFormula();
    EXPECT_EQ(shown.title(), stored.title());
    EXPECT_EQ(shown.numberOfCans(), 1);
    EXPECT_EQ(shown.inCan().lineCount(), stored.inCan().lineCount());
    EXPECT_EQ(app.config->CurrentCustomer, QStringLiteral("Rossi"));
    EXPECT_FALSE(app.config->KeepCustomerChecked);
    EXPECT_TRUE(w.leftButton(4)->text().contains(QStringLiteral("Rossi"))) << w.leftButton(4)->text().toStdString();
    EXPECT_EQ(app.config->JobNumber, QString());
}

// Without customers managed, the station's customer stays whoever it was.
TEST_F(ReportRedispenseTest, AnUnmanagedCustomerStaysAfterARedispense)
{
    app.config->ManageCustomer = false;
    storeDispense(QStringLiteral("J-78"));
    Frm_Main w(app);
    app.config->CurrentCustomer = QStringLiteral("Bianchi");
    ModalSeam::setHandler(&chooseFirstRow);
    w.ShowReport(QStringLiteral("J-78"));
    ASSERT_EQ(w.selectedTab(), 2);
    ASSERT_TRUE(w.customPanel()->hasFormula());
    EXPECT_EQ(app.config->CurrentCustomer, QStringLiteral("Bianchi"));
}

TEST_F(ReportRedispenseTest, SelectionNoLongerInTheDatabaseStillLoads)
{
    Formula formula = DemoStation::firstFormula(*app.db);
    QList<FormulaDb::SelectionEntry> entries = formula.selections();
    ASSERT_FALSE(entries.isEmpty());
    // An id expected to match nothing stands for a selection deleted since the dispense. Only the
    // first entry is changed; the others keep their ids.
    entries.first().id = 987654;
    formula.setSelections(entries);
    Frm_Main w(app);
    ASSERT_TRUE(w.DispenseFromReport(formula));
    EXPECT_EQ(w.customPanel()->currentFormula().numberOfCans(), 1);
    // Not refreshed by id; like any formula from outside it is then matched by code and name.
    for (const FormulaDb::SelectionEntry &entry : w.currentFormula().selections())
        EXPECT_NE(entry.id, 987654);
}

// A past dispense in a can the product is no longer sold in: the operator who chose it is
// told it cannot be loaded, and nothing comes back to the custom tab.
TEST_F(ReportRedispenseTest, ADispenseWhoseCanIsGoneIsToldAndNotLoaded)
{
    QJsonObject json = DemoStation::firstFormula(*app.db).toJson();
    json.insert(QStringLiteral("selectedCan"), 0);
    bool ok = false;
    const Formula formula = Formula::fromJson(json, &ok);
    ASSERT_TRUE(ok);
    ASSERT_LE(formula.selectedCan(), 0);
    Frm_Main w(app);
    EXPECT_FALSE(w.DispenseFromReport(formula));
    EXPECT_FALSE(w.customPanel()->hasFormula());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("Unable to load the formula"));
}

TEST_F(ReportRedispenseTest, ManageLogKeyAsksTheJobNumberAndOpensItsReport)
{
    storeDispense(QStringLiteral("J-5-1"));
    // Command place 9 belongs to the F9 key sent below.
    app.config->Shortcut->setCommand(9, ShortcutTable::ManageLog);
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    QStringList seen;
    ModalSeam::setHandler([&](QDialog &dialog) {
        seen << dialog.objectName();
        if (auto *ask = qobject_cast<Frm_JobNumber *>(&dialog)) {
            // Both the underscore and the apostrophe turn into "-", which gives the stored J-5-1.
            // If they did not, the report would have no row and the custom panel would stay empty.
            ask->Text_JobNumber->setText(QStringLiteral("J_5'1")); // a scanner's signs become "-"
            return int(QDialog::Accepted);
        }
        return chooseFirstRow(dialog);
    });
    // The release alone is sent, as that is the event the shortcut acts on. sendEvent delivers it
    // directly, so both dialogs have been answered when it returns.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Frm_JobNumber"), QStringLiteral("Frm_Report")}));
    EXPECT_TRUE(w.customPanel()->hasFormula());
    EXPECT_TRUE(w.menuAction(QStringLiteral("mnuReport"))->isEnabled());
}

// In command mode a formula from another program is dosed at once and answered; a past
// dispense brought back by the operator is neither: nobody sent it.
TEST_F(ReportRedispenseTest, CommandModeNeitherDosesNorAnswersARedispense)
{
    QTemporaryDir tmp;
    app.config->ExtCmdEnable = true;
    app.config->ExtCmdVerySilentMode = false;
    app.config->ExtCmdPath = tmp.path() + QStringLiteral("/");
    app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
    const QString reply = app.config->ExtCmdPath + app.config->ExtCmdOutputFileName;
    // The reply file exists beforehand, so finding it afterwards shows that bringing back a
    // dispense did not clear it away as the start of a new order.
    QFile previous(reply);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("[RESULT]\r\n");
    previous.close();
    Frm_Main w(app);
    ASSERT_TRUE(w.DispenseFromReport(DemoStation::firstFormula(*app.db)));
    EXPECT_TRUE(w.customPanel()->hasFormula());
    EXPECT_EQ(w.selectedTab(), 2);
    EXPECT_TRUE(QFile::exists(reply)) << "another program's reply file stays as it was";
    EXPECT_FALSE(app.markers.processingHeld());
    EXPECT_TRUE(w.isEnabled());
}

} // namespace
