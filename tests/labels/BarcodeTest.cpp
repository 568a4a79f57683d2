/*
 * Draws labels with a barcode row onto pictures, reads them back with the zbar scanner and
 * compares the symbology and text found with what went in. barcodeRow builds such a row, printAt
 * draws the label at a chosen resolution, and scan turns the picture into a list of decoded
 * symbols. One test takes the longer road from a layout file through LoadFormula and PrintLabel,
 * and another covers a text that cannot be encoded.
 */
#include "LabelFixture.h"

#include "labels/BarcodeSymbol.h"

#include <QImage>
#include <QPainter>

#include <zbar.h>

namespace {

struct Decoded
{
    QString symbology;
    QString text;
};

// Reads every barcode on a picture, as a shop scanner would.
QList<Decoded> scan(const QImage &picture)
{
    using namespace zbar; // zbar.h puts its C interface there when compiled as C++
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads its lines to a multiple of four bytes, while zbar expects them packed: a picture
    // 385 pixels wide has lines of 388 bytes, of which 385 are copied here.
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    // No cleanup handler is given, so zbar does not own the bytes; pixels must stay alive and
    // unchanged until the image is destroyed.
    zbar_image_set_data(image, pixels.constData(), unsigned(pixels.size()), nullptr);
    zbar_scan_image(scanner, image);
    QList<Decoded> found;
    // The symbols belong to the image, so their text is copied into QStrings before it is
    // destroyed.
    for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
        found.append({QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))),
                      QString::fromUtf8(zbar_symbol_get_data(s))});
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// The font name is what makes this row a barcode: IsBarcodeFont accepts it.
LabelRow barcodeRow(const QString &text)
{
    LabelRow row;
    row.FontName = QStringLiteral("IDAutomationHC39M");
    row.FontSize = 20;
    LabelInfo item;
    item.Value = text;
    row.infos.append(item);
    return row;
}

// Draws the label at a printer's resolution (dots per inch), as the printer would get it.
QImage printAt(Class_Label &label, int dpi)
{
    // A layout unit is 1/96 inch, so 300 dpi gives 3.125 pixels per unit and a page of 1200 x 600
    // pixels; 96 dpi gives 1 and 384 x 192.
    const double unitsPerPixel = dpi / 96.0;
    QImage page(int(4 * dpi), int(2 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    EXPECT_TRUE(label.drawLabel(painter, unitsPerPixel, unitsPerPixel, page.width()));
    return page;
}

} // namespace

class LabelBarcode : public LabelFixture
{
};

TEST_F(LabelBarcode, PrintedSymbolsDecodeBackToTheirText)
{
    struct Case
    {
        const char *name;
        const char *start;
        const char *end;
        const char *printed;
        const char *symbology;
        const char *decoded;
    };
    // The printed text includes the framing, the decoded text does not. In the EAN-13 row the last
    // digit is the check digit: the first twelve, weighted 1 and 3 in turn, sum to 89, and 1 more
    // makes 90.
    const Case cases[] = {
        {"framed with stars is Code 39", "*", "*", "*MIX-1234*", "CODE-39", "MIX-1234"},
        {"stars around lower case fall to Code 128", "*", "*", "*job 77*", "CODE-128", "job 77"},
        {"no framing and 13 digits is EAN-13", "", "", "4006381333931", "EAN-13", "4006381333931"},
        {"no framing and other text is Code 128", "", "", "Mixora/42", "CODE-128", "Mixora/42"},
        {"other framing texts frame Code 128", "[", "]", "[A1b2]", "CODE-128", "A1b2"},
    };
    for (const Case &c : cases) {
        for (const int dpi : {96, 300}) {
            Class_Label label(context());
            label.BarcodeSettings.StrInit = QString::fromLatin1(c.start);
            label.BarcodeSettings.StrEnd = QString::fromLatin1(c.end);
            label.Add(barcodeRow(QString::fromLatin1(c.printed)));
            const QList<Decoded> found = scan(printAt(label, dpi));
            // Stops the test here, since at(0) below needs a found symbol.
            ASSERT_EQ(found.size(), 1) << c.name << " at " << dpi << " dpi";
            EXPECT_EQ(found.at(0).symbology, QString::fromLatin1(c.symbology)) << c.name;
            EXPECT_EQ(found.at(0).text, QString::fromLatin1(c.decoded)) << c.name;
        }
    }
}

TEST_F(LabelBarcode, StoreNumberOfABarcodeRowBecomesCode39AndTheDateStaysText)
{
    writeLayout({{"IDAutomationHC39M", 24, {{19, ""}, {1, ""}}}});
    Formula formula = firstFormula();
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(formula, false));
    // The framing was not set, so the default stars surround the fixture's store number.
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QStringLiteral("*1234*"));
    QImage page(600, 300, QImage::Format_RGB32);
    ASSERT_TRUE(label.PrintLabel(page));
    const QList<Decoded> found = scan(page);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).text, QStringLiteral("1234"));
}

TEST_F(LabelBarcode, TextNoSymbologyHoldsIsPrintedWithTheReasonAndTheLabelGoesOn)
{
    const BarcodeSymbol symbol = BarcodeSymbol::encode(QStringLiteral("Preis 5 €"), false);
    EXPECT_FALSE(symbol.isValid());
    EXPECT_FALSE(symbol.error().isEmpty());
    EXPECT_FALSE(BarcodeSymbol::encode(QString(), true).isValid());

    Class_Label label(context());
    // Without framing the text goes the Code 128 way, as "Mixora/42" does above, and the euro sign
    // does not fit there.
    label.BarcodeSettings.StrInit.clear();
    label.BarcodeSettings.StrEnd.clear();
    label.Add(barcodeRow(QStringLiteral("Preis 5 €")));
    LabelRow next;
    next.FontName = QStringLiteral("DejaVu Sans");
    next.infos.append(LabelInfo{0, QStringLiteral("next row"), {}, {}});
    label.Add(next);
    QImage page(600, 300, QImage::Format_RGB32);
    // A row that cannot be encoded does not fail the label: the page counts as printed, though no
    // symbol is on it.
    ASSERT_TRUE(label.PrintLabel(page));
    EXPECT_TRUE(scan(page).isEmpty());
    EXPECT_EQ(label.Item(2).Info(1).PrintText, QStringLiteral("next row"));
}
