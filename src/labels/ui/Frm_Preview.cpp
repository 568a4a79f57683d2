/*
 * Draws a page through a callback onto a picture at 96 dots per inch and lets the operator print
 * it or save it as PDF. The constructor sizes the picture from the page layout, and the first show
 * event has redraw fill it. savePdf and print do not reuse that picture: they run the same
 * callback again on their own target, so it must be able to run more than once. The PDF uses the
 * page given to the constructor, while print goes through PrintPageWithDialog and takes the page
 * of the printer chosen there.
 */
#include "labels/ui/Frm_Preview.h"

#include "labels/PdfPage.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QString previewTitle()
{
    return Translate(27013, QStringLiteral("Preview"));
}

} // namespace

// Takes the shared printer's page as it is at this moment; a later switch of that printer does not
// change this window.
Frm_Preview::Frm_Preview(const QString &caption, PageDraw draw, QWidget *parent)
    : Frm_Preview(caption, std::move(draw), LabelPrinter::instance().pageLayout(), parent)
{
}

Frm_Preview::Frm_Preview(const QString &caption, PageDraw draw, const QPageLayout &page, QWidget *parent)
    : QDialog(parent), m_draw(std::move(draw)), m_page(page)
{
    setObjectName(QStringLiteral("Frm_Preview"));
    setModal(true);
    setWindowTitle(caption.isEmpty() ? previewTitle() : previewTitle() + QStringLiteral(" - ") + caption);

    Pic_Preview = new QLabel(this);
    Pic_Preview->setObjectName(QStringLiteral("Pic_Preview"));
    Pic_Scroll = new QScrollArea(this);
    Pic_Scroll->setObjectName(QStringLiteral("Pic_Scroll"));
    Pic_Scroll->setWidget(Pic_Preview);
    Pic_Scroll->setBackgroundRole(QPalette::Dark);
    Cmd_Print = new QPushButton(Translate(9623, QStringLiteral("Print")), this);
    Cmd_Print->setObjectName(QStringLiteral("Cmd_Print"));
    Cmd_Pdf = new QPushButton(Translate(27010, QStringLiteral("Save as PDF")), this);
    Cmd_Pdf->setObjectName(QStringLiteral("Cmd_Pdf"));
    Cmd_Close = new QPushButton(Translate(27012, QStringLiteral("Close")), this);
    Cmd_Close->setObjectName(QStringLiteral("Cmd_Close"));
    // Enter closes the window instead of printing. Buttons in a dialog are auto-default in Qt, so
    // the other two have that turned off, or they would take Enter while focused.
    Cmd_Close->setDefault(true);
    Cmd_Print->setAutoDefault(false);
    Cmd_Pdf->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Print);
    buttons->addWidget(Cmd_Pdf);
    buttons->addStretch();
    buttons->addWidget(Cmd_Close);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Pic_Scroll, 1);
    main->addLayout(buttons);

    // The printer draws within the page's printable area, from its corner: the picture is
    // that area in screen pixels, so offsets and the places of middle and right logos match.
    const QRect area = m_page.paintRectPixels(96);
    // Each side is at least 100 pixels, so an empty printable area still gives a picture that can
    // be painted on: 60 x 400 becomes 100 x 400.
    m_picture = QImage(area.size().expandedTo(QSize(100, 100)), QImage::Format_RGB32);
    // 96 dots per inch are 96 / 0.0254 = 3779.5 dots per metre, rounded up. Font sizes in points
    // depend on this: 12 points come out as 16 pixels.
    m_picture.setDotsPerMeterX(3780);
    m_picture.setDotsPerMeterY(3780);
    m_picture.fill(Qt::white);
    // The scroll area does not resize its widget by default, so the label has to be given the
    // picture's size here.
    Pic_Preview->resize(m_picture.size());
    // Leaves 60 pixels beside the picture, up to a width of 900: a picture 700 wide opens at 760,
    // one 1000 wide at 900 with scrolling.
    resize(qMin(m_picture.width() + 60, 900), 600);

    connect(Cmd_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Pdf, &QPushButton::clicked, this, [this] { trapFailure(ErrorTitle::RunTime, [this] { savePdf(); }); });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] { trapFailure(ErrorTitle::RunTime, [this] { print(); }); });
}

void Frm_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Drawn once when first shown: a page that asks the operator something while drawing
    // would otherwise ask again each time its question box hands the focus back.
    if (!m_drawn)
        redraw();
}

void Frm_Preview::redraw()
{
    // Set before drawing, so that a show event arriving while m_draw has a question box open does
    // not start a second drawing.
    m_drawn = true;
    m_picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is turned into a pixmap.
        QPainter painter(&m_picture);
        painter.setPen(Qt::black);
        // The picture already has 96 dots per inch, so one unit is one pixel both ways. The
        // callback's result is not used: whatever it managed to draw is shown.
        m_draw(painter, 1.0, 1.0, m_picture.width());
    }
    Pic_Preview->setPixmap(QPixmap::fromImage(m_picture));
}

bool Frm_Preview::savePdf()
{
    // A folder that does not exist would be offered as the file's name.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog picker(this, Translate(27010, QStringLiteral("Save as PDF")), folder);
    picker.setObjectName(QStringLiteral("PdfFilePicker"));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    picker.setDefaultSuffix(QStringLiteral("pdf"));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    if (!m_fileName.isEmpty())
        picker.selectFile(QDir(folder).filePath(m_fileName));
    if (ModalSeam::exec(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return false;
    QString target = picker.selectedFiles().first();
    // The picker adds its default suffix only to a name that has none, so "label.v2" arrives
    // unchanged and becomes "label.v2.pdf" here.
    if (!target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    QString error;
    if (!PdfPage::write(target, m_page, m_draw, &error)) {
        ShowMessage(Translate(27015, QStringLiteral("The PDF file could not be written:")) + QLatin1Char(' ') + error,
                    MsgStyle::Exclamation, previewTitle());
        return false;
    }
    return true;
}

bool Frm_Preview::print()
{
    return PrintPageWithDialog(
        this, m_draw, Translate(27014, QStringLiteral("No printer is installed and no PDF file was chosen: nothing was printed.")),
        Translate(27016, QStringLiteral("The page could not be printed.")), previewTitle());
}

bool PrintPageWithDialog(QWidget *parent, const LabelPrintBackend::PageDraw &draw, const QString &noPrinterText,
                         const QString &failedText, const QString &title, const QString &documentName)
{
    // Once choose() has run, this resets the shared printer on every way out, so the choice holds
    // for this print only.
    ChosenPrintTarget target;
    // Set before the dialog opens, on the printer the dialog works on; the reset afterwards drops
    // the name along with that printer.
    if (!documentName.isEmpty())
        LabelPrinter::instance().printer().setDocName(documentName);
    if (!target.choose(parent)) {
        // With a printer installed a cancel is the operator's own wish and needs no message.
        if (!LabelPrinter::hasPrinters())
            ShowMessage(noPrinterText, MsgStyle::Exclamation, title);
        return false;
    }
    if (LabelPrinter::instance().printPage(draw))
        return true;
    // The reset has not happened yet, so outputFileName() is still the file the operator chose. A
    // failed print to a file thus gets failedText even on a system without printers.
    ShowMessage(LabelPrinter::hasPrinters() || !LabelPrinter::instance().printer().outputFileName().isEmpty()
                    ? failedText
                    : noPrinterText,
                MsgStyle::Exclamation, title);
    return false;
}
