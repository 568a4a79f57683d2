#include "labels/Class_Label.h"

#include "labels/LabelPrintBackend.h"
#include "outside/utilities/Clock.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Where the pen stands on the device, as the printing of the rows moves it.
struct Pen
{
    double x = 0;
    double y = 0;
};

void printLines(QPainter &painter, const QFontMetricsF &metrics, Pen &pen, double left, const QString &text,
                bool endLast)
{
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(CrLf);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            pen.x = left;
        painter.drawText(QPointF(pen.x, pen.y + metrics.ascent()), lines.at(i));
        if (i + 1 < lines.size() || endLast) {
            pen.y += metrics.lineSpacing();
            pen.x = left;
        } else {
            pen.x += metrics.horizontalAdvance(lines.at(i));
        }
    }
}

} // namespace

bool Class_Label::drawLabel(QPainter &painter, double ux, double uy, double deviceWidth)
{
    const double left = LeftOffset * ux;
    Pen pen;
    pen.y = TopOffset * uy;
    const QDateTime now = Clock::instance().now();

    for (LabelRow &row : m_rows) {
        QString rowText;
        pen.x = left;
        QFont font(row.FontName);
        font.setBold(row.FontBold);
        font.setPointSizeF(row.FontSize > 0 ? double(row.FontSize) : 10.0);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());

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
            case LabelKind::CustomInformation: {
                LabelPrintBackend *backend = LabelPrintBackend::installed();
                const std::optional<QString> answer =
                    backend ? backend->askText(item.Value, QStringLiteral("Label")) : std::nullopt;
                item.PrintText = answer.value_or(QString());
                break;
            }
            case LabelKind::Tab: {
                printLines(painter, metrics, pen, left, rowText, false);
                rowText.clear();
                const double column = left + qMax(0, item.Value.trimmed().toInt() - 1) * metrics.averageCharWidth();
                // Past the column already: the column on the next line, as a typewriter tab would.
                if (column < pen.x)
                    pen.y += metrics.lineSpacing();
                pen.x = column;
                break;
            }
            case LabelKind::Logo: {
                QImage logo(layoutFolder() + QStringLiteral("Logo/") + item.logo.FileName);
                if (logo.isNull())
                    return false;
                const double width = item.logo.Width * ux;
                const double height = item.logo.Height * uy;
                double x = left;
                if (item.logo.Location == 1)
                    x = deviceWidth / 2 - width / 2;
                else if (item.logo.Location == 2)
                    x = deviceWidth - (LeftOffset + item.logo.Width) * ux;
                painter.drawImage(QRectF(qMax(0.0, x), pen.y, width, height), logo);
                break;
            }
            default:
                break;
            }
            if (!rowText.isEmpty() && !item.PrintText.isEmpty())
                rowText += QLatin1Char(' ');
            rowText += item.PrintText;
        }
        printLines(painter, metrics, pen, left, rowText, true);
    }
    return true;
}

bool Class_Label::PrintLabel()
{
    try {
        if (UseRTF) {
            LabelProcess::start(RtfExeFullPath, {QStringLiteral("-d"), QStringLiteral("Mixora_POS"), QStringLiteral("-m"),
                                                 RtfModelFullPath, QStringLiteral("-p"), RtfDataFullPath});
            return true;
        }
        SetPrinter();
        LabelPrintBackend *backend = LabelPrintBackend::installed();
        if (!backend)
            return false;
        return backend->printPage([this](QPainter &painter, double ux, double uy, double width) {
            return drawLabel(painter, ux, uy, width);
        });
    } catch (...) {
        return false;
    }
}

bool Class_Label::PrintLabel(QImage &preview)
{
    try {
        if (preview.isNull())
            return false;
        preview.fill(Qt::white);
        QPainter painter(&preview);
        if (!painter.isActive())
            return false;
        painter.setPen(Qt::black);
        return drawLabel(painter, 1.0, 1.0, preview.width());
    } catch (...) {
        return false;
    }
}

void Class_Label::SetPrinter()
{
    const QString name = PrinterName.trimmed();
    LabelPrintBackend *backend = LabelPrintBackend::installed();
    if (name.isEmpty() || !backend)
        return;
    try {
        backend->selectPrinter(name, PrinterOrientation);
    } catch (...) {
    }
}

bool PrintLabelCopies(Class_Label &label, int count)
{
    bool all = true;
    for (int copy = 0; copy < count; ++copy) {
        all = label.PrintLabel() && all;
        Clock::instance().pause(LabelCopyPauseMs);
    }
    return all;
}
