/*
 * Orders three cans, presses STOP while the first is being poured, and checks that the counts
 * agree wherever the stop is shown: message box, day's records, status line, report list and
 * detail, statistics. stopAt() ties the click to the driver's own signal, so the stop lands at a
 * known line of a known can and the expected figures follow from the formula. Handlers for windows
 * are registered with whenOpened() before the menu action or button that opens them. The second
 * test repeats the stop with Italian texts and compares the wording.
 */
#include "Journey.h"

#include "dispensing/ui/Frm_DispenseProgress.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/report_store/ReportStore.h"
#include "reports/ui/Frm_RepDetail.h"
#include "reports/ui/Frm_Report.h"
#include "reports/ui/Frm_Statistics.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

namespace {

class Stop : public Journey
{
protected:
    // STOP in the dose window once the machine is about to pour that line of that can.
    void stopAt(int stopCan, int stopLine)
    {
        // stopAt() returns long before the signal comes, so the can and line are captured by
        // value. The driver is also the context object, so the connection ends with it.
        QObject::connect(app.driver.get(), &Driver::lineStarting, app.driver.get(), [this, stopCan, stopLine](int can, int line) {
            if (can != stopCan || line != stopLine)
                return;
            // The dose window is opened by the program and the test holds no pointer to it, so it
            // is looked up among the top-level windows at the moment of the signal; a hidden one
            // is passed over.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<Frm_DispenseProgress *>(top); progress && progress->isVisible()) {
                    step(QStringLiteral("dosing"));
                    progress->Cmd_Stop->click();
                }
        });
    }
};

// Three cans ordered, STOP while the first pours: the operator is told what the first can
// holds, and the history counts what was poured, not what was ordered.
TEST_F(Stop, StoppedDispenseCountsWhatWasPoured)
{
    Frm_Main &w = startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(w.standardSelection()->grid(), 2);
    const Formula formula = w.standardPanel()->currentFormula();
    ASSERT_EQ(formula.inCan().lineCount(), 2);
    // With the old number selected, the typed 3 replaces it instead of joining its digits.
    w.standardPanel()->cansField()->selectAll();
    type(w.standardPanel()->cansField(), QStringLiteral("3"));
    step(QStringLiteral("three-cans"));
    ASSERT_EQ(w.standardPanel()->currentFormula().numberOfCans(), 3);

    answerCustomer();
    stopAt(1, 2);
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("stopped"));
    const QStringList shown = messageTexts();
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    const QString stopMessage = shown.last();
    EXPECT_TRUE(stopMessage.contains(QStringLiteral("Cans dispensed completely: 0 of 3"))) << stopMessage.toStdString();
    const FormulaDb::ColorantLine first = formula.inCan().lines().at(0);
    const FormulaDb::ColorantLine second = formula.inCan().lines().at(1);
    // What the partial can holds, so that the operator can finish it by hand.
    EXPECT_TRUE(stopMessage.contains(QStringLiteral("Can 1"))) << stopMessage.toStdString();
    EXPECT_TRUE(stopMessage.contains(first.code)) << stopMessage.toStdString();
    // The second colorant has to be named too, although the stop came before it was poured.
    EXPECT_TRUE(stopMessage.contains(second.code)) << stopMessage.toStdString();

    const QList<ReportRecord> records = todaysRecords();
    // One record stands for the whole order of three cans, not one for each can.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().numberOfCans, 3);
    EXPECT_EQ(w.statusText(QStringLiteral("kLastDose")),
              QStringLiteral("Not completed: %1, 0 of 3 cans, job number %2").arg(records.first().title, records.first().jobNumber));

    // The report list marks it, and its detail says so.
    whenOpened<Frm_Report>([this](Frm_Report &report) {
        report.Btn_Calculate->click();
        // EXPECT and not ASSERT in these handlers: a failing ASSERT returns without a value, and
        // the lambda has to return an int.
        EXPECT_TRUE(QTest::qWaitFor([&] { return report.LB_List->model()->rowCount() >= 1; }));
        shoot(&report, QStringLiteral("report-searched"));
        const QAbstractItemModel *list = report.LB_List->model();
        const QString cans = list->index(0, 1).data().toString();
        EXPECT_TRUE(cans.contains(QStringLiteral("0 of 3"))) << "the list shows cans " << cans.toStdString();
        whenOpened<Frm_RepDetail>([](Frm_RepDetail &detail) {
            const QString text = detail.Txt_Detail->toPlainText();
            EXPECT_TRUE(text.contains(QStringLiteral("Stopped"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("0 of 3"))) << text.toStdString();
            detail.Cmd_Close->click();
            return int(QDialog::Accepted);
        });
        // The detail handler is already registered and the row is made current before the click
        // that opens the detail.
        report.LB_List->setCurrentIndex(list->index(0, 0));
        report.Btn_Detail->click();
        report.Cmd_Undo->click();
        return report.result();
    });
    w.menuAction(QStringLiteral("mnuReport"))->trigger();

    // The day's statistics: no can complete, and only the colorant that went into the first.
    whenOpened<Frm_Statistics>([this, first](Frm_Statistics &statistics) {
        QTableWidget *periods = statistics.Grd_Periods;
        // item() gives null for a cell that has not been filled, so the wait covers the cell as
        // well as the row.
        EXPECT_TRUE(QTest::qWaitFor([&] { return periods->rowCount() >= 1 && periods->item(0, 2); }));
        shoot(&statistics, QStringLiteral("statistics"));
        // The last row is taken as today's: with one row that is row 0.
        const int today = periods->rowCount() - 1;
        EXPECT_EQ(periods->item(today, 1)->text(), QStringLiteral("1"));
        EXPECT_EQ(periods->item(today, 2)->text(), QStringLiteral("0")) << "complete cans";
        // Only the first line's volume counts. It is turned from cc into litres with two decimals,
        // so 40 cc would read 0.04 in the locale's form.
        EXPECT_EQ(periods->item(today, 3)->text(), QLocale().toString(first.cc / 1000.0, 'f', 2)) << "litres poured";
        statistics.reject();
        return int(QDialog::Rejected);
    });
    w.menuAction(QStringLiteral("mnuStatistics"))->trigger();
}

// The same stop at an Italian station: the message, the status line and the report list say
// it in Italian.
TEST_F(Stop, ItalianStationSaysTheStopInItalian)
{
    // The language is set before the program starts, so that the texts compared below come out in
    // Italian.
    speak(QStringLiteral("Italian"));
    Frm_Main &w = startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(w.standardSelection()->grid(), 2);
    w.standardPanel()->cansField()->selectAll();
    type(w.standardPanel()->cansField(), QStringLiteral("3"));
    answerCustomer();
    stopAt(1, 2);
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("stopped"));
    ASSERT_FALSE(messageTexts().isEmpty());
    const QString stopMessage = messageTexts().last();
    EXPECT_TRUE(stopMessage.contains(QStringLiteral("Barattoli erogati completamente: 0 di 3"))) << stopMessage.toStdString();
    EXPECT_TRUE(stopMessage.contains(QStringLiteral("Il barattolo 1 contiene finora:"))) << stopMessage.toStdString();
    // Only the beginning is compared, since the rest of the line carries the title and job number
    // of this run.
    EXPECT_TRUE(w.statusText(QStringLiteral("kLastDose")).startsWith(QStringLiteral("Non completato: ")))
        << w.statusText(QStringLiteral("kLastDose")).toStdString();

    whenOpened<Frm_Report>([this](Frm_Report &report) {
        report.Btn_Calculate->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return report.LB_List->model()->rowCount() >= 1; }));
        shoot(&report, QStringLiteral("report-searched"));
        // The whole cell is compared here, so the mark for an interrupted job is checked along
        // with the count.
        EXPECT_EQ(report.LB_List->model()->index(0, 1).data().toString(), QStringLiteral("0 di 3, interrotta"));
        report.Cmd_Undo->click();
        return report.result();
    });
    w.menuAction(QStringLiteral("mnuReport"))->trigger();
}

} // namespace
