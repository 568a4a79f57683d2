/*
 * Asks for a target file, has the exporter write the listed dispenses to it, and tells the
 * operator how it ended. run() leads through these steps in order, using lastFolder() for the
 * picker's start and makeProgress() for the window that shows progress and takes the Cancel. The
 * only state kept between runs is the last chosen folder, which lasts as long as the program runs.
 */
#include "reports/ui/ReportExportRun.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "reports/ReportList.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace ReportExportRun {

namespace {
// Empty until a target has been chosen; lastFolder() then answers the home folder.
QString g_lastFolder;
}

QString lastFolder()
{
    return g_lastFolder.isEmpty() ? QDir::homePath() : g_lastFolder;
}

std::unique_ptr<QProgressDialog> makeProgress(QWidget *owner)
{
    const QString caption = Translate(648, QStringLiteral("Excel/Csv report exportation"));
    auto progress = std::make_unique<QProgressDialog>(caption, Translate(22004, QStringLiteral("Cancel")), 0, 100, owner);
    progress->setObjectName(QStringLiteral("ExportProgress"));
    progress->setWindowTitle(caption);
    progress->setWindowModality(Qt::WindowModal);
    // In milliseconds: an export expected to finish sooner shows no window.
    progress->setMinimumDuration(300);
    // The dialog squeezes its Cancel button below a finger's height when the caption gets
    // less than a quarter of the window; a third more height keeps the button whole.
    progress->setMinimumHeight(progress->sizeHint().height() * 4 / 3);
    return progress;
}

// Answers true only for a written file. Leaving the picker without a choice ends quietly, while
// the later outcomes each show a message.
bool run(QWidget *owner, ReportAdvExporter &exporter, const ReportList &listed, const QString &storeNumber)
{
    const QString caption = Translate(648, QStringLiteral("Excel/Csv report exportation"));
    const QString xlsxFilter = Translate(22043, QStringLiteral("Excel workbook")) + QStringLiteral(" (*.xlsx)");
    const QString csvFilter = Translate(22044, QStringLiteral("CSV text")) + QStringLiteral(" (*.csv)");
    QFileDialog picker(owner, caption, lastFolder() + QStringLiteral("/Report.xlsx"));
    picker.setObjectName(QStringLiteral("ExportFilePicker"));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setNameFilters({xlsxFilter, csvFilter});
    picker.setDefaultSuffix(QStringLiteral("xlsx"));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    if (ModalSeam::exec(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return false;
    QString target = picker.selectedFiles().first();
    if (!target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
        && !target.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        target += picker.selectedNameFilter() == csvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    // Remembered before the export starts, so the folder is offered again even if the export fails
    // or is cancelled.
    g_lastFolder = QFileInfo(target).absolutePath();

    const std::unique_ptr<QProgressDialog> shown = makeProgress(owner);
    QProgressDialog &progress = *shown;
    // A list without an open store has nothing to export from; its own error text tells why.
    if (!listed.store()) {
        ShowMessage(Translate(22047, QStringLiteral("The report could not be exported:")) + QStringLiteral("\r\n")
                        + listed.error(),
                    MsgStyle::Exclamation, caption);
        return false;
    }
    // Takes the store and the filter from the list itself, so the export follows the query on
    // screen and is not limited to the rows already read. The callback keeps the maximum at 1 or
    // more, as Qt shows a range of 0 to 0 as a busy bar, and handles events so that Cancel can be
    // noticed between its calls.
    const ReportListExport::Result result = exporter.exportListed(
        0, *listed.store(), listed.filter(), storeNumber, target, [&progress](qint64 done, qint64 total) {
            progress.setMaximum(int(qMax<qint64>(1, total)));
            progress.setValue(int(qMin(done, total)));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    // Hides the progress window before the outcome is told; the object itself lives until run()
    // returns.
    progress.reset();
    switch (result) {
    case ReportListExport::Result::Written:
        ShowMessage(Translate(22045, QStringLiteral("The report was exported to")) + QStringLiteral("\r\n") + target
                        + QStringLiteral("\r\n")
                        + Translate(28301, QStringLiteral("Dispenses exported (the ones listed):")) + QLatin1Char(' ')
                        + QString::number(listed.total()),
                    MsgStyle::Information, caption);
        return true;
    case ReportListExport::Result::Cancelled:
        ShowMessage(Translate(22046, QStringLiteral("The export was cancelled; no file was written.")),
                    MsgStyle::Information, caption);
        return false;
    case ReportListExport::Result::Failed:
        ShowMessage(Translate(22047, QStringLiteral("The report could not be exported:")) + QStringLiteral("\r\n")
                        + exporter.lastError(),
                    MsgStyle::Exclamation, caption);
        return false;
    }
    // Reached only by a value outside the cases above, which counts as not written.
    return false;
}

} // namespace ReportExportRun
