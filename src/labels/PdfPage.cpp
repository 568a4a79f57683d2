/*
 * Draws one page into an in-memory PDF and hands the bytes to AtomicFile once the draw callback
 * has succeeded.
 */
#include "labels/PdfPage.h"

#include "outside/utilities/AtomicFile.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

bool PdfPage::write(const QString &path, const QPageLayout &page, const LabelPrintBackend::PageDraw &draw,
                    QString *error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(page);
        writer.setCreator(QStringLiteral("Mixora"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Cannot draw the PDF page.");
            return false;
        }
        // 1200 / 96 gives 12.5 device units per 96-dpi pixel, used for both axes.
        const double unitsPerPixel = Resolution / 96.0;
        const double width = page.paintRectPixels(Resolution).width();
        drawn = draw(painter, unitsPerPixel, unitsPerPixel, width);
        painter.end();
    }
    // A false result leaves before the file write, so a failed drawing does not touch the target
    // path.
    if (!drawn) {
        if (error)
            *error = QStringLiteral("The page could not be drawn.");
        return false;
    }
    return AtomicFile::write(path, buffer.data(), error);
}
