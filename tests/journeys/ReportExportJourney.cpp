/*
 * Doses two colours for two customers and exports the day's report list twice, as CSV and as a
 * workbook. The expected rows are built from the report store itself, joined with the formulas of
 * the day's records, and then looked for in the exported files. The CSV is checked field by field;
 * the workbook is unpacked with the unzip tool, which has to be installed, and is checked for its
 * number of rows and for the texts it contains. Each export opens the report window afresh, with
 * the file picker answered from inside the report's own handler.
 */
#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/report_store/ReportStore.h"
#include "reports/ui/Frm_Report.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

namespace {

class ReportExport : public Journey
{
protected:
    // Doses the colour of that row of Ocean Blues in that many cans, for the customer.
    void dose(int row, int cans, const QString &customer)
    {
        Frm_Main &w = window();
        pick(w.standardSelection()->grid(), row);
        // Selected first so that the typed number replaces the count shown and is not added to its
        // digits.
        w.standardPanel()->cansField()->selectAll();
        type(w.standardPanel()->cansField(), QString::number(cans));
        answerCustomer(customer);
        click(w.standardPanel()->doseButton());
        step(QStringLiteral("dosed"));
    }

    // Tools > Report, Search, then the export into target, answered in the file picker.
    void exportList(const QString &target)
    {
        whenOpened<Frm_Report>([this, target](Frm_Report &report) {
            // The whole day, every customer.
            report.Cbo_Customer->clearEditText();
            report.Btn_Calculate->click();
            // Waits for two rows because the test doses twice before exporting; an export started
            // earlier could miss one.
            EXPECT_TRUE(QTest::qWaitFor([&] { return report.LB_List->model()->rowCount() >= 2; }));
            shoot(&report, QStringLiteral("report-searched"));
            whenOpened<QFileDialog>([target](QFileDialog &picker) {
                // The second filter is the CSV one, while a workbook is exported with the filter
                // the picker starts with.
                if (target.endsWith(QStringLiteral(".csv")))
                    picker.selectNameFilter(picker.nameFilters().value(1));
                // The folder is set apart from the name, so the name field gets only "day.csv" and
                // not the full path.
                picker.setDirectory(QFileInfo(target).absolutePath());
                // The operator types the name into the picker's name field.
                auto *name = picker.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                EXPECT_TRUE(name);
                if (name)
                    name->setText(QFileInfo(target).fileName());
                // What the picker's Save button does.
                QMetaObject::invokeMethod(&picker, "accept");
                // accept() is not public in QFileDialog, hence the call by name above. It runs at
                // once in the same thread, so the result is already set here.
                return picker.result();
            });
            report.btn_ExportReport->click();
            report.Cmd_Undo->click();
            return report.result();
        });
        window().menuAction(QStringLiteral("mnuReport"))->trigger();
        step(QStringLiteral("exported"));
    }

    // What the store holds for today: one expected row per colorant line of each can.
    struct Expected
    {
        QString jobNumber;
        QString customer;
        int can;
        QString code;
        double dispensedCc;
    };
    QList<Expected> expectedRows()
    {
        // Amounts come from the store's cans and colorant codes from the record's formula, as the
        // two are joined by line number.
        QList<Expected> rows;
        ReportStore store;
        EXPECT_TRUE(store.open(app.paths.reportFolder()));
        for (const ReportRecord &record : todaysRecords()) {
            const QList<FormulaDb::ColorantLine> lines = record.formula().inCan().lines();
            for (const ReportCan &can : store.cans(record.id))
                for (const ReportLine &line : can.lines)
                    rows.append({record.jobNumber, record.customer, can.number, lines.value(line.line - 1).code,
                                 line.dispensedCc});
        }
        return rows;
    }
};

// Two dispenses of the day exported from the report list, as CSV and as a workbook: each file
// holds one row per colorant line of each can, with its job, customer, colorant and amount.
TEST_F(ReportExport, ExportedListHoldsEveryPouredLine)
{
    startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    dose(2, 2, QStringLiteral("Rossi"));
    dose(0, 1, QStringLiteral("Ferri"));
    const QList<Expected> expected = expectedRows();
    // Row 2 has two colorants and goes into two cans, row 0 has one colorant in one can: 2 * 2 + 1
    // = 5 rows.
    ASSERT_EQ(expected.size(), 2 * 2 + 1);

    const QString csv = app.paths.TmpPath + QStringLiteral("/day.csv");
    exportList(csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no CSV was written";
    // The file ends its rows with CR LF; the empty piece after the last one is dropped so that it
    // does not count as a row.
    QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One heading row and the five poured lines make six.
    ASSERT_EQ(rows.size(), 1 + expected.size()) << rows.join(QLatin1Char('\n')).toStdString();
    rows.removeFirst();
    for (const Expected &e : expected) {
        // Three decimals with a point, whatever the locale, because QString::number does not
        // follow it.
        const QString cc = QString::number(e.dispensedCc, 'f', 3);
        // Fields are taken by position counted from 0, and value() gives an empty text if a row is
        // too short. The plain split requires that no field contains a semicolon itself.
        const bool found = std::any_of(rows.cbegin(), rows.cend(), [&](const QString &row) {
            const QStringList f = row.split(QLatin1Char(';'));
            return f.value(3) == e.jobNumber && f.value(4) == e.customer && f.value(9) == QString::number(e.can)
                   && f.value(11) == e.code && f.value(13) == cc;
        });
        EXPECT_TRUE(found) << "no row for " << e.jobNumber.toStdString() << " can " << e.can << " " << e.code.toStdString()
                           << " " << cc.toStdString() << " in\n" << rows.join(QLatin1Char('\n')).toStdString();
    }
    // The last message shown has to name the file that was written.
    EXPECT_TRUE(messageTexts().last().contains(csv)) << messageTexts().last().toStdString();

    const QString xlsx = app.paths.TmpPath + QStringLiteral("/day.xlsx");
    exportList(xlsx);
    QProcess unzip;
    // A workbook is a zip archive; -p writes the one named entry to standard output, so nothing is
    // unpacked to disk.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // The space after "<row" keeps other tags that begin with the same letters out of the count.
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 1 + expected.size());
    // Cell texts can be kept in a shared table apart from the sheet, so that entry is read as
    // well. The process object can be started again once it has finished.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    // Joined so that a text is found whether it stands in the sheet or in the shared table. This
    // shows only that it occurs somewhere; which values belong together in a row is checked on the
    // CSV.
    const QString workbook = sheet + strings;
    for (const Expected &e : expected)
        EXPECT_TRUE(workbook.contains(e.jobNumber) && workbook.contains(e.code)) << e.jobNumber.toStdString();
}

} // namespace
