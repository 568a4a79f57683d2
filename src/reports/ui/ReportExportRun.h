#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QProgressDialog;
class QWidget;
class ReportAdvExporter;
class ReportList;

// The export as the operator runs it: the target file is chosen, the rows are written
// behind a progress window that can cancel, and the outcome is told.
namespace ReportExportRun {

// Writes exactly the dispenses the report list shows, from the store it lists them from;
// answers whether a file was written.
bool run(QWidget *owner, ReportAdvExporter &exporter, const ReportList &listed, const QString &storeNumber);

// The window the rows are written behind, with its Cancel.
std::unique_ptr<QProgressDialog> makeProgress(QWidget *owner);

// The folder the file picker opens first (the last used one).
QString lastFolder();

} // namespace ReportExportRun
