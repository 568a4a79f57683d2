#pragma once

#include "labels/LabelPrintBackend.h"

#include <QDialog>
#include <QImage>
#include <QPageLayout>

class QLabel;
class QPushButton;
class QScrollArea;

// Shows a page (a label, a price sheet) as it will print, on a picture the size of the
// printer's page, and prints it or saves it as a PDF file from there.
class Frm_Preview : public QDialog
{
    Q_OBJECT
public:
    using PageDraw = LabelPrintBackend::PageDraw;
    // The page of the current printer.
    Frm_Preview(const QString &caption, PageDraw draw, QWidget *parent = nullptr);
    // The page that the printing will use, which a layout's own printer may decide.
    Frm_Preview(const QString &caption, PageDraw draw, const QPageLayout &page, QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    // Draws the page anew on the picture.
    void redraw();
    // The name "Save as PDF" offers (no folder); empty offers none.
    void setFileName(const QString &name) { m_fileName = name; }
    // Asks for a file and writes the page there as PDF; false when cancelled or failed.
    bool savePdf();
    // Prints through the system's print dialog (a printer or a PDF file).
    bool print();

    QScrollArea *Pic_Scroll = nullptr;
    QLabel *Pic_Preview = nullptr;
    QPushButton *Cmd_Print = nullptr;
    QPushButton *Cmd_Pdf = nullptr;
    QPushButton *Cmd_Close = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageDraw m_draw;
    QPageLayout m_page;
    QImage m_picture;
    QString m_fileName;
    bool m_drawn = false;
};

// Prints a page through the system's print dialog. When the operator chooses neither a
// printer nor a file and the system has no printer, says that nothing could print
// (noPrinterText). documentName names the print job (and the file a print to PDF offers).
// False when nothing printed.
bool PrintPageWithDialog(QWidget *parent, const LabelPrintBackend::PageDraw &draw, const QString &noPrinterText,
                         const QString &failedText, const QString &title, const QString &documentName = QString());
