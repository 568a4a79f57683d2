/*
 * Draws labels in the preview window, saves and prints them as PDF, and checks that the preview
 * has the size of the area that prints. Frm_Preview does not know the label: it calls a function
 * with a painter, two scales and a width, and that function passes them to Class_Label, which must
 * have loaded its formula first. LabelPrinter holds one printer for all tests, so the fixture
 * resets it after each. Modal dialogs are answered by a handler set on ModalSeam, so no user is
 * needed.
 */
#include "LabelFixture.h"

#include "station/Class_ParForm.h"
#include "labels/ui/Frm_Labels.h"
#include "labels/ui/Frm_Preview.h"
#include "labels/ui/LabelPrinter.h"
#include "labels/ui/PrintLabelCommand.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QFileDialog>
#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Share of pixels whose grey differs clearly between two pictures of the same size.
double differingShare(const QImage &a, const QImage &b)
{
    // Pictures of different size count as wholly different, which also keeps the loop from reading
    // pixels outside the second one.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    // A pixel counts only when its grey, 0 to 255, is off by more than 64: 200 against 150 is
    // ignored, 200 against 120 counts. Slight differences in edge smoothing therefore do not add
    // up.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return double(differing) / (qint64(a.width()) * a.height());
}

} // namespace

class LabelPreview : public LabelFixture
{
protected:
    void SetUp() override
    {
        LabelFixture::SetUp();
        installLabelPrinter();
        writeLayout({{"DejaVu Sans", 12, {{0, "Mixora"}, {23, ""}}},
                     {"DejaVu Sans", 9, {{9, ""}}},
                     {"DejaVu Sans", 9, {{1, ""}, {7, "20"}, {17, ""}}},
                     {"IDAutomationHC39M", 20, {{19, ""}}}});
    }
    void TearDown() override
    {
        // The handlers hold references to locals of a test body that has ended by now, so none may
        // stay behind for a later dialog.
        ModalSeam::setHandler({});
        LabelPrinter::instance().resetTarget();
        LabelPrintBackend::install(nullptr);
        DriverPrintLabel::setPrinter(nullptr);
    }
};

TEST_F(LabelPreview, PreviewOfTheFixtureFormulaMatchesTheGoldenPicture)
{
    // The picture is of this page whatever the machine's printers and paper locale: an A4
    // portrait page of the default target, drawn in DejaVu Sans (installed with the build's
    // packages) and a barcode symbol that needs no font.
    QPrinter &target = LabelPrinter::instance().printer();
    target.setPageSize(QPageSize(QPageSize::A4));
    target.setPageOrientation(QPageLayout::Portrait);
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    // The function refers to label, which is declared before the preview and so outlives it.
    Frm_Preview preview(QString(), [&label](QPainter &painter, double ux, double uy, double width) {
        return label.drawLabel(painter, ux, uy, width);
    });
    preview.redraw();
    // Only the top left corner is compared, and both pictures are brought to the same format
    // without transparency before their greys are read.
    const QImage picture = preview.picture().copy(0, 0, 500, 300).convertToFormat(QImage::Format_RGB32);
    const QString golden = QStringLiteral(MIXORA_SOURCE_DIR "/tests/labels/golden/preview.png");
    // With the variable set, the new picture replaces the golden one and is then read back, so
    // such a run compares the picture with itself.
    if (qEnvironmentVariableIsSet("MIXORA_UPDATE_GOLDEN"))
        picture.save(golden);
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // Of the 150000 pixels in the 500 by 300 corner, fewer than 750 may differ.
    EXPECT_LT(differingShare(picture, expected), 0.005);
}

TEST_F(LabelPreview, PreviewSavesThePageAsPdfAndPrintsThroughTheDialog)
{
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    Frm_Preview preview(QStringLiteral("test"), [&label](QPainter &painter, double ux, double uy, double width) {
        return label.drawLabel(painter, ux, uy, width);
    });
    const QString saved = tmp.filePath(QStringLiteral("saved"));
    const QString printed = tmp.filePath(QStringLiteral("printed.pdf"));
    // One handler serves both calls: savePdf brings up the file dialog and print the print dialog.
    // The name picked for saving has no ending, and the check below expects ".pdf" to have been
    // added.
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *picker = qobject_cast<QFileDialog *>(&dialog))
            picker->selectFile(saved);
        else if (auto *print = qobject_cast<QPrintDialog *>(&dialog))
            print->printer()->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(preview.savePdf());
    EXPECT_TRUE(TestFiles::read(saved + QStringLiteral(".pdf")).startsWith("%PDF"));
    EXPECT_TRUE(preview.print());
    EXPECT_TRUE(TestFiles::read(printed).startsWith("%PDF"));
    // The printer is shared, so a file name left on it would send the next print to the same file.
    EXPECT_TRUE(LabelPrinter::instance().printer().outputFileName().isEmpty()) << "the choice ends with the print";
}

TEST_F(LabelPreview, PrintLabelOffersTheDialogAndSaysNoPrinterWhenNothingIsChosen)
{
    const QString pdf = tmp.filePath(QStringLiteral("label.pdf"));
    bool chooseFile = true;
    int dialogs = 0;
    // The copies dialog is confirmed by its own button and not counted; whatever else opens must
    // be a print dialog. Since chooseFile is held by reference, changing it later makes the same
    // handler cancel.
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *copies = qobject_cast<Frm_Labels *>(&dialog)) {
            copies->Cmd_Ok->click();
            return int(QDialog::Accepted);
        }
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        EXPECT_NE(print, nullptr);
        ++dialogs;
        if (!chooseFile || !print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    Formula formula = firstFormula();
    formula.setNumberOfCans(1);
    RunPrintLabelCommand(app, formula, nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(TestFiles::read(pdf).startsWith("%PDF"));

    // The message expected below appears only on a machine without printers, so the rest is
    // skipped elsewhere.
    if (LabelPrinter::hasPrinters())
        GTEST_SKIP() << "this machine has a printer";
    ScriptedMessageBox box;
    chooseFile = false;
    RunPrintLabelCommand(app, formula, nullptr);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("No printer is installed: the label cannot be printed."));
}

// The printer draws from the corner of the printable area: the preview is that area, so a
// right or middle logo and the offsets stand on screen where they stand on paper.
TEST_F(LabelPreview, ThePreviewIsThePrintableAreaOfThePageThatPrints)
{
    QPrinter &printer = LabelPrinter::instance().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("unused.pdf")));
    // Margins are left, top, right, bottom. A6 landscape is 148 by 105 mm, which leaves 120 by 81
    // mm, about 453 by 306 pixels at 96 per inch. A preview of the whole sheet would be about 559
    // by 397 and fail.
    const QPageLayout page(QPageSize(QPageSize::A6), QPageLayout::Landscape, QMarginsF(20, 12, 8, 12), QPageLayout::Millimeter);
    ASSERT_TRUE(printer.setPageLayout(page));
    const QSize area = printer.pageLayout().paintRectPixels(96).size();

    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    label.PrinterName = QStringLiteral("No such printer");
    label.PrinterOrientation = 1;
    const QPageLayout printed = LabelPrinter::instance().pageLayoutFor(label.PrinterName, label.PrinterOrientation);
    EXPECT_EQ(printed.orientation(), QPageLayout::Landscape) << "a printer that is not installed changes nothing";
    // Records the width handed to the drawing function, since the picture's size alone would not
    // show which width the logos are placed on.
    double drawnWidth = 0;
    Frm_Preview preview(QString(), [&](QPainter &painter, double ux, double uy, double width) {
        drawnWidth = width;
        return label.drawLabel(painter, ux, uy, width);
    }, printed);
    preview.redraw();
    EXPECT_EQ(preview.picture().size(), area);
    EXPECT_EQ(drawnWidth, area.width()) << "right and middle logos are placed on the width that prints";
}
