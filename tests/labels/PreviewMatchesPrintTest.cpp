/*
 * Checks that a label's preview and its printout agree by turning both into PDF files and
 * comparing the text read back. The fixture sets up the printer, the layouts and a customer; a
 * dialog handler makes an opened preview save itself, while the shared printer is pointed at a
 * file. One printed label then serves as the reference for its own preview and for the layout
 * editor's preview and test print. The handler and the printer's target are shared state, so each
 * is set before the output it is meant to catch.
 */
#include "LabelFixture.h"

#include "labels/LabelLayouts.h"
#include "labels/ui/Frm_Layout.h"
#include "labels/ui/Frm_Preview.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "station/Class_ParForm.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>

namespace {

// A printed line and where it starts, in points.
struct Printed
{
    // The two lists run in parallel: starts.at(i) is the top left corner of the first word of
    // lines.at(i).
    QStringList lines;
    QList<QPointF> starts;
};

// Only the first page is read. A file that cannot be read records a failure but does not stop the
// test.
Printed readBack(const QString &pdf)
{
    const PdfReadBack::Document read = PdfReadBack::read(pdf);
    EXPECT_TRUE(read.ok()) << read.error.toStdString();
    Printed printed;
    // Without this return, first() below would be called on an empty list.
    if (read.pages.isEmpty())
        return printed;
    printed.lines = read.pages.first().lineTexts();
    for (const QList<PdfReadBack::Word> &line : read.pages.first().lines())
        printed.starts << line.first().box.topLeft();
    return printed;
}

// Positions may differ by up to one point in each direction; the text must match exactly.
void expectSame(const Printed &preview, const Printed &print)
{
    // Must stop here on a mismatch, because the loop uses the preview's indexes on the print's
    // lists. It leaves only this function, so the calling test goes on.
    ASSERT_EQ(preview.lines, print.lines);
    for (qsizetype i = 0; i < preview.starts.size(); ++i) {
        EXPECT_NEAR(preview.starts.at(i).x(), print.starts.at(i).x(), 1.0) << print.lines.at(i).toStdString();
        EXPECT_NEAR(preview.starts.at(i).y(), print.starts.at(i).y(), 1.0) << print.lines.at(i).toStdString();
    }
}

class PreviewMatchesPrint : public LabelFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below use the paths and configuration it provides.
        LabelFixture::SetUp();
        installLabelPrinter();
        ASSERT_EQ(seedDefaultLayouts(QStringLiteral(MIXORA_SOURCE_DIR "/data"), app.paths.MainPath), 4);
        app.config->CurrentCustomer = QStringLiteral("Rossi Decorators");
        LabelPrinter::instance().printer().setPageSize(QPageSize(QPageSize::A4));
    }
    void TearDown() override
    {
        // The handler and the label printer outlive a single test, so both are reset here to keep
        // this test's files and answers out of the next one.
        ModalSeam::setHandler({});
        LabelPrinter::instance().resetTarget();
        LabelPrintBackend::install(nullptr);
        DriverPrintLabel::setPrinter(nullptr);
    }

    // Saves whichever preview opens as a PDF file, as its "Save as PDF" does.
    void savePreviewsTo(const QString &pdf)
    {
        // The handler holds its own copy of the path because it runs after this function has
        // returned. It serves two dialogs: a preview is told to save, and a file picker gets the
        // path selected.
        ModalSeam::setHandler([pdf](QDialog &dialog) {
            if (auto *picker = qobject_cast<QFileDialog *>(&dialog))
                picker->selectFile(pdf);
            else if (auto *preview = qobject_cast<Frm_Preview *>(&dialog))
                EXPECT_TRUE(preview->savePdf());
            return int(QDialog::Accepted);
        });
    }
    // The target stays in force until changed, so call this before each print that needs its own
    // file.
    void printTo(const QString &pdf)
    {
        LabelPrinter::instance().printer().setOutputFormat(QPrinter::PdfFormat);
        LabelPrinter::instance().printer().setOutputFileName(pdf);
    }
};

// One label, drawn by its preview and by the printer, reads the same line by line and stands
// in the same places; so does the layout editor's preview and test print of the formula the
// operator has chosen (its samples said "Can: 1 Lt" where the label said "Can: 100").
TEST_F(PreviewMatchesPrint, PreviewAndPrintOfOneLabelAreTheSameText)
{
    const Formula formula = firstFormula();
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(formula, false));
    const QString previewed = tmp.filePath(QStringLiteral("previewed.pdf"));
    savePreviewsTo(previewed);
    // The label is captured by reference and must live as long as the preview that draws it.
    Frm_Preview preview(QString(), [&label](QPainter &painter, double ux, double uy, double width) {
        return label.drawLabel(painter, ux, uy, width);
    });
    ModalSeam::exec(preview);
    const QString printed = tmp.filePath(QStringLiteral("printed.pdf"));
    printTo(printed);
    ASSERT_TRUE(label.PrintLabel());
    const Printed print = readBack(printed);
    expectSame(readBack(previewed), print);
    // Two blank pages would also compare as equal, so the reference must hold some text.
    ASSERT_FALSE(print.lines.isEmpty());
    EXPECT_EQ(print.lines.first(), formula.code() + QLatin1Char(' ') + formula.description());
    EXPECT_TRUE(print.lines.contains(QStringLiteral("Customer: Rossi Decorators")));

    Class_ParForm standardMode;
    Frm_Layout editor(app, standardMode);
    editor.editor().setFormula(formula);
    editor.Cbo_File->setCurrentIndex(editor.editor().indexOf(QStringLiteral("StandardLabel.INI")));
    const QString editorPreview = tmp.filePath(QStringLiteral("editor-preview.pdf"));
    // Replaces the earlier handler, so the editor's preview goes to its own file.
    savePreviewsTo(editorPreview);
    editor.preview();
    const QString editorPrint = tmp.filePath(QStringLiteral("editor-print.pdf"));
    printTo(editorPrint);
    editor.testPrint();
    expectSame(readBack(editorPreview), print);
    expectSame(readBack(editorPrint), print);

    const QString shown = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../printouts"));
    QDir().mkpath(shown);
    // The images are a by-product outside the temporary folder; their results are not checked.
    PdfReadBack::savePng(previewed, 0, shown + QStringLiteral("/label-preview.png"), 100);
    PdfReadBack::savePng(printed, 0, shown + QStringLiteral("/label-print.png"), 100);
}

} // namespace
