/*
 * Draws a filled layout and sends it to the printer or to a preview picture. PrintLabel starts the
 * template program when UseRTF is set; otherwise it selects the printer and has the installed
 * backend call drawLabel. The preview overload runs the same drawLabel at a scale of 1. drawLabel
 * goes through the rows, sets the texts known only at print time, and gives each row's joined text
 * to a RowWriter, which moves one Pen shared by all rows. Texts that come from the formula must
 * already be in the items.
 */
#include "labels/Class_Label.h"

#include "outside/driver/Driver.h"

#include "labels/BarcodeSymbol.h"
#include "labels/LabelDispenseNotice.h"
#include "labels/LabelFormat.h"
#include "labels/LabelPrintBackend.h"
#include "outside/messages/Messages.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/TextUtil.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

using TextUtil::CrLf;

// Where the pen stands on the device, as the printing of the rows moves it.
struct Pen
{
    // Both values are in device units. y is the top of the current line, not its baseline, which
    // is why the drawing code adds the font's ascent.
    double x = 0;
    double y = 0;
};

// How one row puts its text on the device. A row in a barcode font prints its framed texts
// as real symbols (this platform has no barcode fonts) and the rest in a readable font.
struct RowWriter
{
    // The painter and the pen are references into drawLabel, so each row's writer carries on where
    // the previous row stopped.
    QPainter &painter;
    QFont font;
    QFontMetricsF metrics;
    Pen &pen;
    double left;
    double ux;
    double uy;
    const BarcodeSettings *framing = nullptr; // set for a barcode row
    QFont textFont;

    // With endLast false the pen stays behind the last line, which lets a tab continue on the same
    // line. With true it moves to the start of the next line. An empty text returns at once, so a
    // row without text takes no height.
    void print(const QString &text, bool endLast)
    {
        if (text.isEmpty())
            return;
        const QStringList lines = text.split(CrLf);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                pen.x = left;
            const double height = framing ? printBarcodeLine(lines.at(i)) : printText(lines.at(i), font, metrics);
            if (i + 1 < lines.size() || endLast) {
                pen.y += height;
                pen.x = left;
            }
        }
    }

    // Moves the pen only sideways and returns the line height. print decides whether to move down,
    // because a line may be made of several parts.
    double printText(const QString &line, const QFont &f, const QFontMetricsF &m)
    {
        painter.setFont(f);
        painter.drawText(QPointF(pen.x, pen.y + m.ascent()), line);
        pen.x += m.horizontalAdvance(line);
        return m.lineSpacing();
    }

    double printBarcodeLine(const QString &line)
    {
        const QFontMetricsF textMetrics(textFont, painter.device());
        // Whole device dots per module keep every bar the same width on the printer.
        const double module = qMax(1.0, std::round(2.0 * ux));
        // Bars are at least 40 layout pixels high, so at a scale of 3 they take 120 device units,
        // or more if the barcode font's line spacing is larger.
        const double barHeight = qMax(metrics.lineSpacing(), 40.0 * uy);
        // Starts as the height of a plain line and grows only when a symbol is drawn, so a line
        // without a valid barcode takes no more room than text.
        double height = textMetrics.lineSpacing();
        for (const BarcodeSymbol::Segment &part : BarcodeSymbol::split(line, *framing)) {
            if (!part.barcode) {
                if (!part.text.trimmed().isEmpty())
                    printText(part.text, textFont, textMetrics);
                continue;
            }
            const BarcodeSymbol symbol = BarcodeSymbol::encode(part.text, part.code39);
            // Data that cannot be encoded is printed as readable text with the reason in brackets.
            // The rest of the line and the label still print.
            if (!symbol.isValid()) {
                printText(part.text + QStringLiteral(" (") + symbol.error() + QLatin1Char(')'), textFont, textMetrics);
                continue;
            }
            // The start is rounded to a whole dot as well; with a fractional start, even whole-dot
            // modules would fall between dots.
            const double x = std::round(pen.x);
            const double y = std::round(pen.y);
            for (const QRectF &bar : symbol.bars())
                painter.fillRect(QRectF(x + bar.x() * module, y + bar.y() * barHeight, bar.width() * module,
                                        bar.height() * barHeight),
                                 Qt::black);
            painter.setFont(textFont);
            painter.drawText(QPointF(x, y + barHeight + textMetrics.ascent()), symbol.data());
            // The quiet zone a scanner needs before whatever follows on the line.
            pen.x = x + (symbol.modules() + 10) * module;
            // The readable data stands below the bars and needs its own line: bars of 120 and a
            // line spacing of 30 take 150.
            height = qMax(height, barHeight + textMetrics.lineSpacing());
        }
        painter.setFont(font);
        return height;
    }
};

} // namespace

bool Class_Label::loadLogos(QHash<QString, QImage> *pictures) const
{
    for (const LabelRow &row : m_rows) {
        for (const LabelInfo &item : row.infos) {
            // A picture used by several items is loaded once, under its file name.
            if (item.eInfo != LabelKind::Logo || pictures->contains(item.logo.FileName))
                continue;
            const QImage logo(layoutFolder() + QStringLiteral("Logo/") + item.logo.FileName);
            if (logo.isNull())
                return false;
            pictures->insert(item.logo.FileName, logo);
        }
    }
    return true;
}

bool Class_Label::drawLabel(QPainter &painter, double ux, double uy, double deviceWidth)
{
    // A picture that does not load fails the label before anything is drawn: half a label
    // on a can is worse than none, and the dispense is told that the label failed.
    QHash<QString, QImage> logos;
    if (!loadLogos(&logos))
        return false;
    const double left = LeftOffset * ux;
    Pen pen;
    pen.y = TopOffset * uy;
    // Read once per label, so a date and a time item cannot disagree when midnight passes during
    // drawing.
    const QDateTime now = Clock::instance().now();

    for (LabelRow &row : m_rows) {
        QString rowText;
        pen.x = left;
        QFont font(row.FontName);
        font.setBold(row.FontBold);
        // Qt accepts only point sizes above zero, so a layout with zero or less gets 10 points.
        font.setPointSizeF(row.FontSize > 0 ? double(row.FontSize) : 10.0);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        // The values are matched to the members of RowWriter by position, so a member added or
        // moved there must be changed here too.
        RowWriter writer{painter, font, metrics, pen, left, ux, uy, nullptr, QFont(m_ctx.defaultFontName)};
        if (IsBarcodeFont(row.FontName)) {
            writer.framing = &BarcodeSettings;
            writer.textFont.setPointSizeF(qMin(9.0, font.pointSizeF()));
        }

        for (LabelInfo &item : row.infos) {
            switch (item.eInfo) {
            case LabelKind::Text:
                item.PrintText = item.Value;
                break;
            case LabelKind::Date:
                item.PrintText = QLocale().toString(now.date(), QLocale::ShortFormat);
                break;
            case LabelKind::Time:
                item.PrintText = QLocale().toString(now.time(), QLocale::ShortFormat);
                break;
            // The question is asked while drawing, so every copy and every preview asks again.
            // With no backend or no answer the text is empty.
            case LabelKind::CustomInformation: {
                LabelPrintBackend *backend = LabelPrintBackend::installed();
                const std::optional<QString> answer =
                    backend ? backend->askText(item.Value, QStringLiteral("Label")) : std::nullopt;
                item.PrintText = answer.value_or(QString());
                break;
            }
            case LabelKind::Tab: {
                // The text collected so far must be drawn first, because the comparison below
                // needs to know where it ended.
                writer.print(rowText, false);
                rowText.clear();
                // Columns count from 1 in average character widths: "11" with a width of 8 stands
                // 80 units right of the margin. A blank or invalid number means the margin itself.
                const double column = left + qMax(0, item.Value.trimmed().toInt() - 1) * metrics.averageCharWidth();
                // Past the column already: the column on the next line, as a typewriter tab would.
                if (column < pen.x)
                    pen.y += metrics.lineSpacing();
                pen.x = column;
                break;
            }
            case LabelKind::Logo: {
                const QImage logo = logos.value(item.logo.FileName);
                const double width = item.logo.Width * ux;
                const double height = item.logo.Height * uy;
                // Location 1 centres the picture, 2 keeps LeftOffset free at the right edge, and
                // other values use the left margin. On a width of 800 at scale 2, with offset and
                // logo width both 100, the right position is 800 - 200 * 2 = 400.
                double x = left;
                if (item.logo.Location == 1)
                    x = deviceWidth / 2 - width / 2;
                else if (item.logo.Location == 2)
                    x = deviceWidth - (LeftOffset + item.logo.Width) * ux;
                // A picture wider than the device starts at 0 rather than outside it. The pen does
                // not move, so the picture reserves no room and later text starts at the same
                // height.
                painter.drawImage(QRectF(qMax(0.0, x), pen.y, width, height), logo);
                break;
            }
            default:
                break;
            }
            // The space goes only between two texts that are both present, so an empty item leaves
            // no double space.
            if (!rowText.isEmpty() && !item.PrintText.isEmpty())
                rowText += QLatin1Char(' ');
            rowText += item.PrintText;
        }
        writer.print(rowText, true);
    }
    return true;
}

bool Class_Label::PrintLabel()
{
    return failureMeansFalse([&] {
        if (UseRTF) {
            // Success here means that the program was started, not that the label has come out of
            // the printer.
            if (LabelProcess::start(RtfExeFullPath, {QStringLiteral("-d"), QStringLiteral("Mixora_POS"), QStringLiteral("-m"),
                                                     RtfModelFullPath, QStringLiteral("-p"), RtfDataFullPath}))
                return true;
            if (m_ctx.driver)
                m_ctx.driver->AddLog(QStringLiteral("Label"), QStringLiteral("TemplatePrinterFailed"), RtfExeFullPath);
            return false;
        }
        // Has to come before printPage, which prints on the printer that is current by then.
        SetPrinter();
        LabelPrintBackend *backend = LabelPrintBackend::installed();
        QHash<QString, QImage> logos;
        // Checked before the job starts, so that a failed label leaves no page behind.
        if (!backend || !loadLogos(&logos))
            return false;
        return backend->printPage([this](QPainter &painter, double ux, double uy, double width) {
            return drawLabel(painter, ux, uy, width);
        });
    });
}

bool Class_Label::PrintLabel(QImage &preview)
{
    return failureMeansFalse([&] {
        // A null picture has no pixels to paint on, so it is refused before a painter is opened.
        if (preview.isNull())
            return false;
        preview.fill(Qt::white);
        QPainter painter(&preview);
        if (!painter.isActive())
            return false;
        painter.setPen(Qt::black);
        return drawLabel(painter, 1.0, 1.0, preview.width());
    });
}

void Class_Label::SetPrinter()
{
    const QString name = PrinterName.trimmed();
    LabelPrintBackend *backend = LabelPrintBackend::installed();
    // Without a printer name the orientation is not applied either, as both go to the backend in
    // one call.
    if (name.isEmpty() || !backend)
        return;
    // A printer that cannot be chosen leaves the current one; the label still prints.
    ignoreFailure([&] { backend->selectPrinter(name, PrinterOrientation); });
}

// A failed copy does not stop the rest: with 3 copies and the second failing, all 3 are tried, one
// notice is given and the answer is false. A count of zero or less prints nothing and answers
// true.
bool PrintLabelCopies(Class_Label &label, int count)
{
    bool all = true;
    for (int copy = 0; copy < count; ++copy) {
        if (!label.PrintLabel()) {
            all = false;
            LabelDispenseNotice::failed();
        }
        Clock::instance().pause(LabelCopyPauseMs);
    }
    return all;
}
