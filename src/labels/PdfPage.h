#pragma once

#include "labels/LabelPrintBackend.h"

#include <QPageLayout>
#include <QString>

// One page drawn into a PDF file, as it would come out of the printer: the same drawing
// call, the same page, device units of the PDF's resolution. The file is written whole
// or not at all.
namespace PdfPage {
constexpr int Resolution = 1200;
bool write(const QString &path, const QPageLayout &page, const LabelPrintBackend::PageDraw &draw,
           QString *error = nullptr);
}
