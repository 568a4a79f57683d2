#pragma once

#include "labels/LabelPrintBackend.h"

#include <QImage>
#include <QPainter>

// The station's label printer for tests that only need to know how many pages were printed:
// each page is drawn on a small picture and counted; a printer question is answered empty.
class CountingLabelPrinter : public LabelPrintBackend
{
public:
    CountingLabelPrinter() { install(this); }
    ~CountingLabelPrinter() override { install(nullptr); }
    bool selectPrinter(const QString &, int) override { return false; }
    bool printPage(const PageDraw &draw) override
    {
        QImage page(400, 300, QImage::Format_RGB32);
        QPainter painter(&page);
        ++pages;
        return draw(painter, 1, 1, page.width());
    }
    std::optional<QString> askText(const QString &, const QString &) override { return QString(); }
    int pages = 0;
};
