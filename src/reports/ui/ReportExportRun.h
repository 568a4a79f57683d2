#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QProgressDialog;
class QWidget;
class ReportAdvExporter;

// The export as the operator runs it: the target file is chosen, the rows are written
// behind a progress window that can cancel, and the outcome is told.
namespace ReportExportRun {

// Answers whether a file was written.
bool run(QWidget *owner, ReportAdvExporter &exporter, qint32 firstDay, qint32 lastDay, const QString &storeNumber,
         const QString &customer);

// The window the rows are written behind, with its Cancel.
std::unique_ptr<QProgressDialog> makeProgress(QWidget *owner);

// The folder the file picker opens first (the last used one).
QString lastFolder();

} // namespace ReportExportRun
