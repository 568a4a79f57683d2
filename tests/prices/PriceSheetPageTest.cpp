/*
 * Prints price sheets to PDF files and reads them back, so the checks are made on the words and
 * positions that ended up on the page. A sheet is built from fixed amounts by BuildPriceSheet and
 * drawn by PriceSheetPage::paint, which gets its painter either from a QPrinter or from
 * PdfPage::write. What PdfReadBack returns is then searched for whole lines, for words outside the
 * page and for the column the amounts form. The last test needs no drawing and checks only the
 * file name made from a formula.
 */
#include "labels/LabelFixture.h"

#include "labels/PdfPage.h"
#include "prices/PriceSheet.h"
#include "prices/PriceSheetPage.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

using PriceSheetPrint = LabelFixture;

// The VAT and the total are handed in, not worked out here: 12.40 + 3.72 = 16.12, 22% of it is
// 3.55, together 19.67. Only the discount lines are left to BuildPriceSheet: 10% of 19.67 is 1.97,
// which leaves 17.70. expectAmountsBesideTheirLabels has these figures written into it, so the two
// must change together.
PriceSheetPage samplePage(const Formula &formula, int pointSize)
{
    PriceAmounts a;
    a.basePrice = 12.4f;
    a.colorantPrice = 3.72f;
    a.vatPercent = 22;
    a.vatAmount = 3.55f;
    a.totalPrice = 19.67f;
    // QString::number writes a decimal point under any locale, so the expected texts hold on every
    // machine. Two fixed decimals also hide the float's error: 12.4f is a little under 12.4 and
    // still prints as 12.40.
    a.format = [](double v) -> QString { return QString::number(v, 'f', 2) + QStringLiteral(" €"); };
    PriceSheetPage page;
    page.header = PriceSheetPage::headerFor(formula, QStringLiteral("Paint Corner"), QDate(2024, 6, 14));
    page.sheet = BuildPriceSheet(0, a, {}, {10}).price;
    page.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    page.font.setPointSize(pointSize);
    return page;
}

// Each label's amount on its line, right of it, all inside the page.
void expectAmountsBesideTheirLabels(const PdfReadBack::Page &page)
{
    const QStringList lines = page.lineTexts();
    // QStringList::contains compares whole lines, so an amount that slipped to the next line, or a
    // label with other text beside it, fails here.
    for (const char *expected : {"Base 12.40 €", "Components 3.72 €", "+ 22% 3.55 €", "Total 19.67 €", "- 10% 1.97 €",
                                 "Total 17.70 €"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << " not in " << lines.join(QStringLiteral(" | ")).toStdString();
    // The message is evaluated only when the check fails, so first() is not reached on an empty
    // list.
    EXPECT_TRUE(page.outside().isEmpty()) << page.outside().first().text.toStdString();
    // The amounts stand in one column, right-aligned.
    QList<double> rights;
    // The format puts a space before the currency sign, which makes the sign a word of its own;
    // its right edge is the right edge of the amount.
    for (const PdfReadBack::Word &word : page.words)
        if (word.text == QStringLiteral("€"))
            rights << word.box.right();
    // One sign for each of the six expected lines. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(rights.size(), 6);
    for (double right : rights)
        EXPECT_NEAR(right, rights.first(), 1.0);
}

// The same sheet at the resolutions printers have: the page reads the same at each, the
// amounts never beyond the edge (the old tab expansion put them at x = 542 of 595).
TEST_F(PriceSheetPrint, AmountsStandBesideTheirLabelsAtEveryResolution)
{
    const Formula formula = firstFormula();
    const PriceSheetPage sheet = samplePage(formula, 10);
    // The signature is the one PdfPage::write calls, so the same drawing serves the printer loop
    // and the saved page below; paint needs only the width, and takes the height from the device.
    const auto draw = [&sheet](QPainter &painter, double, double, double width) {
        sheet.paint(painter, width, painter.device()->height());
        return true;
    };
    // Left edges can be compared across resolutions only because they are read back in the page's
    // units: in printer dots the one at 1200 dpi would be over 16 times the one at 72.
    QList<double> totals;
    for (const int dpi : {72, 96, 150, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        const QString pdf = tmp.filePath(QStringLiteral("sheet-%1.pdf").arg(dpi));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        {
            // The painter's end completes the PDF, so it has to go out of scope before the file is
            // read.
            QPainter painter(&printer);
            draw(painter, 1, 1, printer.pageLayout().paintRectPixels(dpi).width());
        }
        const PdfReadBack::Document read = PdfReadBack::read(pdf);
        // Stops here on an unreadable file, before the first page is taken from the list.
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        const PdfReadBack::Page &page = read.pages.first();
        expectAmountsBesideTheirLabels(page);
        const QStringList lines = page.lineTexts();
        EXPECT_EQ(lines.first(), formula.title());
        EXPECT_TRUE(lines.contains(QStringLiteral("Can: ") + formula.inCan().can().description));
        EXPECT_TRUE(lines.contains(QStringLiteral("Date: ") + QLocale().toString(QDate(2024, 6, 14), QLocale::ShortFormat)));
        totals << page.find(QStringLiteral("Total"))->box.left();
        // For a person to look at: <build>/printouts/.
        const QString shown = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../printouts"));
        QDir().mkpath(shown);
        PdfReadBack::savePng(pdf, 0, shown + QStringLiteral("/price-sheet-%1dpi.png").arg(dpi), 80);
    }
    for (double left : totals)
        EXPECT_NEAR(left, totals.first(), 2.0) << "the page looks the same at every resolution";

    // The page a preview saves goes through the same drawing.
    const QString saved = tmp.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(PdfPage::write(saved, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)), draw));
    expectAmountsBesideTheirLabels(PdfReadBack::read(saved).pages.first());
}

// A sheet whose font (touch mode's, say) would run past a small page is made smaller.
TEST_F(PriceSheetPrint, ASheetTooLargeForThePageIsMadeSmaller)
{
    // In a typical fixed-width font a character at 40 points is about 24 points wide, so the 17
    // characters of the components line need about 408, while A6 less its margins leaves about
    // 270.
    const PriceSheetPage sheet = samplePage(firstFormula(), 40);
    const QString pdf = tmp.filePath(QStringLiteral("small.pdf"));
    ASSERT_TRUE(PdfPage::write(pdf, QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5)),
                               [&sheet](QPainter &painter, double, double, double width) {
                                   sheet.paint(painter, width, painter.device()->height());
                                   return true;
                               }));
    expectAmountsBesideTheirLabels(PdfReadBack::read(pdf).pages.first());
}

// The GST sheet's own header and its separator lines: the lines become rules, each amount
// stands beside its label and currency.
TEST_F(PriceSheetPrint, GstSheetKeepsItsLinesAndAmounts)
{
    // The expected amounts have a decimal point and no format function is given in this test, so
    // the default locale is set to C while the sheet is built and drawn.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    PriceAmounts a;
    a.basePrice = 12.5f;
    a.colorantPrice = 3.25f;
    a.subTotalPrice = 15.75f;
    a.vatPercent = 6;
    a.gstPrice = 0.95f;
    a.totalPrice = 16.7f;
    a.roundedTotalPrice = 16.7f;
    PriceSheetHeader h;
    h.product = QStringLiteral("Interior Matt");
    h.canSize = QStringLiteral("1 L");
    PriceSheetPage page;
    page.sheet = BuildPriceSheet(1, a, h, {}).price;
    page.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    page.font.setPointSize(10);
    const QString pdf = tmp.filePath(QStringLiteral("gst.pdf"));
    ASSERT_TRUE(PdfPage::write(pdf, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8)),
                               [&page](QPainter &painter, double, double, double width) {
                                   page.paint(painter, width, painter.device()->height());
                                   return true;
                               }));
    const PdfReadBack::Page read = PdfReadBack::read(pdf).pages.first();
    const QStringList lines = read.lineTexts();
    for (const char *expected : {"Kestrel Coatings", "Product: Interior Matt", "Base PRICE: RM 12.5", "Colorants PRICE: RM 3.25",
                                 "GST Amount: RM 0.95 GST 6%", "Rounded total: RM 16.7"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << " not in " << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(read.text.contains(QStringLiteral("---"))) << "separators are drawn as rules";
    EXPECT_TRUE(read.outside().isEmpty());
    QLocale::setDefault(previous);
    PdfReadBack::savePng(pdf, 0, QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../printouts/price-sheet-gst.png")), 100);
}

// Characters that file names cannot hold are replaced one for one: the slash, the colon, both
// quotes and the question mark each become an underscore, while spaces stay. With no names there
// is no title, and the dash before "Prices" goes too.
TEST_F(PriceSheetPrint, FileNameComesFromTheFormula)
{
    Formula formula = firstFormula();
    EXPECT_EQ(PriceSheetPage::fileNameFor(formula), formula.title() + QStringLiteral(" - Prices.pdf"));
    formula.setNames({QStringLiteral("Ref 7/8: \"a\"?")});
    EXPECT_EQ(PriceSheetPage::fileNameFor(formula), QStringLiteral("Ref 7_8_ _a__ - Prices.pdf"));
    formula.setNames({});
    EXPECT_EQ(PriceSheetPage::fileNameFor(formula), QStringLiteral("Prices.pdf"));
}

} // namespace
