/*
 * Sets a price sheet's plain text as a table on one page, and supplies the header lines and the
 * PDF file name that go with it. Painting first parses the text into lines of cells, then measures
 * them with the metrics of the painter's device, makes the font smaller while the result is too
 * big, and draws from the last measurement. A cell's column number is the index into the measured
 * column lists, so a layout may only be used with the lines it was measured from. The height
 * measured and the steps taken down the page while drawing have to stay in agreement.
 */
#include "prices/PriceSheetPage.h"

#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

// The column is the cell's position among the tabs, counted from 0, not its position among the
// cells kept.
struct Cell
{
    QString text;
    int column = 0;
    bool right = false;
};

// A line of the sheet: table cells, or one text (a title, a rule) across the page.
struct Line
{
    QList<Cell> cells;
    QString span;
    bool rule = false;
};

// Amounts, percentages and currency codes beside them; a label has more letters.
bool looksLikeAmount(const QString &text)
{
    int letters = 0;
    bool digit = false;
    for (const QChar c : text) {
        // A bool adds 0 or 1: "12.50 EUR" has digits and three letters and passes, "White 5" has
        // five letters and does not.
        letters += c.isLetter();
        digit = digit || c.isDigit();
    }
    return digit && letters <= 3;
}

QList<Line> parse(QString sheet)
{
    // The pair goes first, otherwise each "\r\n" would become two line breaks and leave an empty
    // line between rows.
    sheet.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<Line> lines;
    for (const QString &raw : sheet.split(QLatin1Char('\n'))) {
        Line line;
        const QStringList parts = raw.split(QLatin1Char('\t'));
        // No tab in the line: it is a text across the page and takes no part in the column widths.
        if (parts.size() == 1) {
            line.span = raw.trimmed();
            // all_of is true for an empty range, so an empty line has to be ruled out first or it
            // would be drawn as a rule.
            line.rule = !line.span.isEmpty()
                && std::all_of(line.span.begin(), line.span.end(),
                               [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('='); });
        } else {
            bool first = true;
            for (int column = 0; column < parts.size(); ++column) {
                const QString text = parts.at(column).trimmed();
                // An empty part gives no cell but still uses up its column: "A", tab, tab, "5"
                // puts the 5 in column 2.
                if (text.isEmpty())
                    continue;
                // The first filled cell of a line is its label and stays left, even when it looks
                // like an amount.
                line.cells.append({text, column, !first && looksLikeAmount(text)});
                first = false;
            }
        }
        lines.append(line);
    }
    // The sheet's text ends with a line break: no empty lines at the foot of the page.
    while (!lines.isEmpty() && lines.last().cells.isEmpty() && lines.last().span.isEmpty())
        lines.removeLast();
    // A column of amounts stands right-aligned; a size ("1 L") among names does not.
    QHash<int, int> amounts;
    QHash<int, int> cells;
    for (const Line &line : std::as_const(lines))
        for (const Cell &cell : line.cells) {
            ++cells[cell.column];
            amounts[cell.column] += cell.right;
        }
    // Needs the counts of the whole sheet, hence a second pass. More than half must be amounts: 3
    // of 5 cells (6 > 5) stand right, 2 of 4 (4 > 4) stay left.
    for (Line &line : lines)
        for (Cell &cell : line.cells)
            cell.right = cell.right && 2 * amounts.value(cell.column) > cells.value(cell.column);
    return lines;
}

// Positions and sizes in device units for one font size; both lists are indexed by column.
struct Layout
{
    QList<double> columnX;
    QList<double> columnWidth;
    double width = 0;
    double height = 0;
};

// Shared by measuring and painting so that both use the same title size: 10 points give 12.5.
// Needs a font with a positive point size, which paint() sees to.
QFont titleFont(QFont font)
{
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return font;
}

Layout measure(const QList<Line> &lines, const QStringList &header, const QFont &font, const QPaintDevice *device)
{
    const QFontMetricsF metrics(font, device);
    const QFontMetricsF title(titleFont(font), device);
    Layout layout;
    double spans = 0;
    for (const Line &line : lines) {
        for (const Cell &cell : line.cells) {
            // Columns are added up to the cell's own; one that no cell fills keeps width 0 but
            // still takes a gap.
            while (layout.columnWidth.size() <= cell.column)
                layout.columnWidth.append(0);
            layout.columnWidth[cell.column] = std::max(layout.columnWidth[cell.column], metrics.horizontalAdvance(cell.text));
        }
        // A rule is drawn as a line over the finished width, so its characters must not widen the
        // page.
        if (!line.rule)
            spans = std::max(spans, metrics.horizontalAdvance(line.span));
    }
    const double gap = metrics.horizontalAdvance(QStringLiteral("MM"));
    double x = 0;
    for (const double width : std::as_const(layout.columnWidth)) {
        layout.columnX.append(x);
        x += width + gap;
    }
    // The last column has no gap after it. Without columns x - gap is negative and spans, at least
    // 0, wins.
    layout.width = std::max(spans, x - gap);
    for (int i = 0; i < header.size(); ++i)
        layout.width = std::max(layout.width, (i == 0 ? title : metrics).horizontalAdvance(header.at(i)));
    // Mirrors the steps of paint(): the title, the other header lines, then half a line above the
    // header's rule and a whole one below it. Three header lines make one title line plus 3.5
    // normal ones.
    layout.height = (header.isEmpty() ? 0 : title.lineSpacing() + (header.size() - 1 + 1.5) * metrics.lineSpacing())
        + lines.size() * metrics.lineSpacing();
    return layout;
}

} // namespace

QStringList PriceSheetPage::headerFor(const Formula &formula, const QString &storeName, const QDate &date)
{
    QStringList header;
    const QString title = formula.title();
    header << (title.isEmpty() ? Translate(105, QStringLiteral("Prices")) : title);
    const FormulaInCan &inCan = formula.inCan();
    // The can's line is left out when none is set, so the lines after the title have no fixed
    // index.
    if (inCan.hasCan())
        header << Translate(9744, QStringLiteral("Can")) + QStringLiteral(": ") + inCan.can().description;
    header << Translate(9650, QStringLiteral("Date")) + QStringLiteral(": ") + QLocale().toString(date, QLocale::ShortFormat);
    if (!storeName.trimmed().isEmpty())
        header << storeName.trimmed();
    return header;
}

QString PriceSheetPage::fileNameFor(const Formula &formula)
{
    QString name = formula.title();
    name = (name.isEmpty() ? QString() : name + QStringLiteral(" - ")) + Translate(105, QStringLiteral("Prices"));
    // Characters that no file system of a shop's machines takes in a name.
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Cutting at 120 characters can leave a space at the end, hence the second trim.
    name = name.simplified().left(120).trimmed();
    // A leading dot would hide the file on Unix-like systems.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return (name.isEmpty() ? QStringLiteral("Prices") : name) + QStringLiteral(".pdf");
}

void PriceSheetPage::paint(QPainter &painter, double width, double height) const
{
    const QList<Line> lines = parse(sheet);
    QFont used = font;
    used.setBold(false);
    // A font set in pixels reports -1 here, and scaling that would give no usable size.
    if (used.pointSizeF() <= 0)
        used.setPointSizeF(10);
    Layout layout = measure(lines, header, used, painter.device());
    // Too wide or too long for the page: the whole sheet smaller, never cut at the edge.
    for (int attempt = 0; attempt < 12 && (layout.width > width || layout.height > height); ++attempt) {
        // A layout 1000 wide on a page of 800 gives 0.8, so 10 points become 8. Text does not
        // scale exactly with its font, so each round takes off at least 5 percent, down to a floor
        // of 2 points; the max with 1.0 avoids dividing by zero.
        const double factor = std::min(width / std::max(layout.width, 1.0), height / std::max(layout.height, 1.0));
        used.setPointSizeF(std::max(2.0, used.pointSizeF() * std::min(0.95, factor)));
        layout = measure(lines, header, used, painter.device());
    }

    const QFontMetricsF metrics(used, painter.device());
    const QFont title = titleFont(used);
    const QFontMetricsF titleMetrics(title, painter.device());
    double y = 0;
    for (int i = 0; i < header.size(); ++i) {
        const QFontMetricsF &m = i == 0 ? titleMetrics : metrics;
        painter.setFont(i == 0 ? title : used);
        // drawText() takes the baseline, so the ascent is added to y, the top of the line.
        painter.drawText(QPointF(0, y + m.ascent()), header.at(i));
        y += m.lineSpacing();
    }
    if (!header.isEmpty()) {
        y += 0.5 * metrics.lineSpacing();
        // At least one device unit wide; the sheet's own rules below are drawn with this pen too.
        painter.setPen(QPen(painter.pen().color(), std::max(1.0, metrics.lineWidth())));
        painter.drawLine(QPointF(0, y), QPointF(layout.width, y));
        y += metrics.lineSpacing();
    }
    painter.setFont(used);
    for (const Line &line : lines) {
        if (line.rule) {
            const double middle = y + 0.5 * metrics.height();
            painter.drawLine(QPointF(0, middle), QPointF(layout.width, middle));
        } else if (!line.span.isEmpty()) {
            painter.drawText(QPointF(0, y + metrics.ascent()), line.span);
        }
        for (const Cell &cell : line.cells) {
            const double left = layout.columnX.at(cell.column);
            // An amount ends at its column's right edge: column at 200, 100 wide, text 30 wide, so
            // it starts at 270.
            const double x = cell.right ? left + layout.columnWidth.at(cell.column) - metrics.horizontalAdvance(cell.text)
                                        : left;
            painter.drawText(QPointF(x, y + metrics.ascent()), cell.text);
        }
        // Empty lines and rules move down by a full line as well, as measure() counted them.
        y += metrics.lineSpacing();
    }
}
