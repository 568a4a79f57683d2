/*
 * Draws a few words at fixed places on one A4 page with Qt's PDF writer, then reads the file back
 * and compares page size, word boxes, line grouping and off-page text with what was drawn. It ends
 * with the failing cases: a page that does not exist and a missing file.
 */
#include "support/PdfReadBack.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The reader the printout tests stand on: what it says of a page drawn at known places.
TEST(PdfReadBack, GivesPageSizeWordsOnTheirLinesAndWhatFallsOffThePage)
{
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("known.pdf"));
    {
        // The block closes before the file is read: the painter is destroyed first, then the
        // writer, so the PDF is complete on disk.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, and without margins the origin is the
        // sheet's corner, so the drawn coordinates compare directly with the boxes read back.
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(12);
        painter.setFont(font);
        painter.drawText(QPointF(72, 100), QStringLiteral("Total"));
        // One point lower than "Total", yet expected on the same line.
        painter.drawText(QPointF(300, 101), QStringLiteral("12.50"));
        painter.drawText(QPointF(72, 140), QStringLiteral("Base line"));
        // Starting at 580 on a page about 595 points wide leaves 15 points, too few for this word.
        painter.drawText(QPointF(580, 180), QStringLiteral("Outside"));
    }

    const PdfReadBack::Document read = PdfReadBack::read(pdf);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.pages.size(), 1);
    const PdfReadBack::Page &page = read.pages.first();
    EXPECT_NEAR(page.size.width(), 595, 1);
    EXPECT_NEAR(page.size.height(), 842, 1);

    const PdfReadBack::Word *total = page.find(QStringLiteral("Total"));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->box.left(), 72, 2);
    // y grows downwards and 100 is the baseline, so the top of the box must be smaller.
    EXPECT_LT(total->box.top(), 100);
    EXPECT_GT(total->box.bottom(), 95);
    EXPECT_EQ(page.lineTexts().mid(0, 2), (QStringList{QStringLiteral("Total 12.50"), QStringLiteral("Base line")}));
    ASSERT_EQ(page.outside().size(), 1);
    EXPECT_TRUE(page.outside().first().text.startsWith(QStringLiteral("Ou")));
    EXPECT_EQ(page.find(QStringLiteral("Outside")), nullptr);
    EXPECT_TRUE(page.text.contains(QStringLiteral("Base line")));

    EXPECT_TRUE(PdfReadBack::savePng(pdf, 0, tmp.filePath(QStringLiteral("known.png")), 50));
    // Pages count from 0, so index 1 is past the only page.
    EXPECT_FALSE(PdfReadBack::savePng(pdf, 1, tmp.filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(PdfReadBack::read(tmp.filePath(QStringLiteral("missing.pdf"))).ok());
}
