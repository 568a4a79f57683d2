/*
 * Doses a standard colour, chooses one of the shop's own formulas in the custom tab, then takes
 * the earlier dispense back from the report and doses it again. The point is the state of the
 * custom tab afterwards: its panel must hold the past dispense while its list highlights nothing.
 * The second dose is then checked at the machine and in the day's records. The own formula is
 * saved before the program starts, and customer answers are prepared before each dose click.
 */
#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "reports/ui/Frm_Report.h"
#include "support/DemoStation.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace {

class Redispense : public Journey
{
};

// A colour dosed this morning is dosed again from the report: it comes back in the custom
// tab, where the shop's own formula chosen before is no longer highlighted, and DOSE doses it.
TEST_F(Redispense, PastDispenseComesBackAsTheOnlyCurrentFormula)
{
    Formula own = DemoStation::firstFormula(*app.db);
    own.addKey(QStringLiteral("Bianchi"));
    ASSERT_TRUE(own.saveAsCustom(*app.db, false));

    Frm_Main &w = startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(w.standardSelection()->grid(), 1);
    // Kept as a copy, since the id and description are still needed after the selection has moved
    // on.
    const FormulaDb::LevelRow dosed = *highlightedStandard();
    answerCustomer(QStringLiteral("Rossi"));
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed-in-the-morning"));

    // The tab widget counts from 0 and selectedTab() from 1, so index 1 here is the tab that is
    // expected as 2 after the report.
    w.tabs()->setCurrentIndex(1);
    ZOR_CustomFormulaSel *custom = w.customSelection();
    ASSERT_GT(custom->model()->rowCount(), 0);
    pick(custom->grid(), 0);
    step(QStringLiteral("own-formula-chosen"));
    // Confirms the starting point: without an own formula really chosen, the later check for a
    // leftover highlight would pass for nothing.
    ASSERT_EQ(w.customPanel()->currentFormula().id(), own.id());

    whenOpened<Frm_Report>([this](Frm_Report &report) {
        report.Btn_Calculate->click();
        // The rows may arrive after the click has returned, so the handler waits for the first one
        // before choosing it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return report.LB_List->model()->rowCount() >= 1; }));
        shoot(&report, QStringLiteral("report-searched"));
        // The morning's dose is the only one so far, so row 0 is that dispense. It has to be
        // current before Btn_Dispense is clicked.
        report.LB_List->setCurrentIndex(report.LB_List->model()->index(0, 0));
        report.Btn_Dispense->click();
        return report.result();
    });
    w.menuAction(QStringLiteral("mnuReport"))->trigger();
    step(QStringLiteral("back-from-the-report"));
    EXPECT_EQ(w.selectedTab(), 2);
    const Formula shown = w.customPanel()->currentFormula();
    EXPECT_EQ(shown.id(), dosed.id);
    EXPECT_EQ(shown.numberOfCans(), 1);
    // A null row means that nothing is highlighted, which is the wanted outcome.
    if (const FormulaDb::CustomRow *row = custom->model()->rowAt(custom->grid()->currentRow()))
        ADD_FAILURE() << "the custom list still highlights formula " << row->id << " beside the past dispense";

    answerCustomer();
    click(w.customPanel()->doseButton());
    step(QStringLiteral("dosed-again"));
    EXPECT_TRUE(machineFormula().Names.contains(dosed.description))
        << machineFormula().Names.join(QStringLiteral(" - ")).toStdString();
    const QList<ReportRecord> records = todaysRecords();
    // Guards the last() calls below, and shows that the second dose added a record and did not
    // replace the first.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.last().formula().id(), dosed.id);
    // No name is passed to answerCustomer() this time, yet the new record is expected to carry the
    // customer of the first one.
    EXPECT_EQ(records.last().customer, QStringLiteral("Rossi"));
}

} // namespace
