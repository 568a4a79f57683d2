/*
 * Prints labels and sheets through one shared QPrinter, handing each page's drawing function a
 * painter and the scale to draw at. selectPrinter and chooseTarget change that printer in place,
 * while resetTarget replaces the object, so a reference taken from printer() must not be kept
 * across a reset. ChosenPrintTarget ties the reset to the end of a scope. DriverLabelPrinterImpl
 * turns what the driver hands over into layouts and prints them, or starts an outside program for
 * RTF labels. installLabelPrinter has to run before either is reached through its hook.
 */
#include "labels/ui/LabelPrinter.h"

#include "labels/Class_Label.h"
#include "labels/LabelDispenseNotice.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QInputDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

LabelPrinter::LabelPrinter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

LabelPrinter &LabelPrinter::instance()
{
    // Created on the first call, which must come after the QApplication exists, since a QPrinter
    // needs it.
    static LabelPrinter printer;
    return printer;
}

bool LabelPrinter::hasPrinters()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool LabelPrinter::isInstalled(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &n) { return n.compare(wanted, Qt::CaseInsensitive) == 0; });
}

bool LabelPrinter::selectPrinter(const QString &name, int orientation)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        if (info.printerName().compare(name, Qt::CaseInsensitive) == 0) {
            // Back to native output first, in case the printer was last set to write a PDF file.
            m_printer->setOutputFormat(QPrinter::NativeFormat);
            m_printer->setPrinterName(info.printerName());
            // 2 is landscape; any other value, 0 included, prints portrait.
            m_printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        }
    }
    // No match leaves the current printer untouched.
    return false;
}

QPageLayout LabelPrinter::pageLayoutFor(const QString &name, int orientation) const
{
    const QString wanted = name.trimmed();
    // An empty name skips the search and ends, like an unknown one, with the current printer's
    // page; the orientation asked for plays no part then.
    const QList<QPrinterInfo> printers = wanted.isEmpty() ? QList<QPrinterInfo>() : QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : printers) {
        if (info.printerName().compare(wanted, Qt::CaseInsensitive) == 0) {
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            return printer.pageLayout();
        }
    }
    return m_printer->pageLayout();
}

bool LabelPrinter::chooseTarget(QWidget *parent)
{
    // The dialog writes the operator's choice straight into the shared printer, where it stays
    // until resetTarget or another selection.
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return ModalSeam::exec(dialog) == QDialog::Accepted;
}

void LabelPrinter::resetTarget()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
}

ChosenPrintTarget::~ChosenPrintTarget()
{
    if (m_chosen)
        LabelPrinter::instance().resetTarget();
}

bool ChosenPrintTarget::choose(QWidget *parent)
{
    // Set before the dialog opens, so that a cancelled dialog is followed by a reset too.
    m_chosen = true;
    return LabelPrinter::instance().chooseTarget(parent);
}

bool LabelPrinter::printPage(const PageDraw &draw)
{
    // Without a printer begin() fails even though the printer object claims to be valid.
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;
    // Drawing is measured in pixels of 1/96 inch: at 600 dots per inch the factor is 6.25, so 16
    // pixels cover 100 printer dots.
    const double unitsPerPixel = m_printer->resolution() / 96.0;
    // The width is passed in printer dots, not in the 96 dpi pixels above.
    const double width = m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width();
    const bool drawn = draw(painter, unitsPerPixel, unitsPerPixel, width);
    painter.end();
    return drawn;
}

std::optional<QString> LabelPrinter::askText(const QString &prompt, const QString &title)
{
    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    // A cancel gives no value at all, while an accepted empty box gives an empty string; callers
    // can tell the two apart.
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

bool DriverLabelPrinterImpl::printCanLabels(const DriverPrintLabel &labels, int can, const DriverReport &report)
{
    if (labels.UseRTF) {
        // For RTF the result tells only whether the program started, not whether a label came out.
        const bool started = LabelProcess::start(labels.RtfExeFullPath,
                                                 {QStringLiteral("-d"), QStringLiteral("Mixora_POS"), QStringLiteral("-m"),
                                                  labels.RtfModelFullPath, QStringLiteral("-p"), labels.RtfDataFullPath});
        if (!started)
            LabelDispenseNotice::failed();
        return started;
    }
    // The station hands either whole layouts or their rows; rows make one layout.
    QList<Class_Label> layouts;
    Class_Label rows;
    for (const QVariant &item : labels.labels()) {
        if (item.canConvert<Class_Label>())
            layouts.append(item.value<Class_Label>());
        else if (item.canConvert<LabelRow>())
            rows.Add(item.value<LabelRow>());
    }
    // Loose rows are printed last, as one layout: a layout followed by two rows makes two labels.
    if (rows.Count() > 0)
        layouts.append(rows);
    bool printed = true;
    for (Class_Label &layout : layouts) {
        layout.LoadReportOnLabel(report, can);
        // PrintLabel() stands before the &&, so one failed label does not keep the later ones from
        // printing.
        printed = layout.PrintLabel() && printed;
    }
    // One notice is given, however many labels failed.
    if (!printed)
        LabelDispenseNotice::failed();
    return printed;
}

void installLabelPrinter()
{
    // Static, because the hook keeps only a pointer to it and may be called long after this
    // function returns.
    static DriverLabelPrinterImpl driverPrinter;
    LabelPrintBackend::install(&LabelPrinter::instance());
    DriverPrintLabel::setPrinter(&driverPrinter);
}
