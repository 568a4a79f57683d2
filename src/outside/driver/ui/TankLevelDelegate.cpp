/*
 * Draws a level cell in layers: the style's own background first, then the bar, the two marks and
 * last the number. The figures come from the item's roles and the number from its display text, so
 * whoever fills the model must set both. Nothing is kept between calls, which lets one delegate
 * serve all rows.
 */
#include "outside/driver/ui/TankLevelDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

// Share of the capacity, held between 0 and 1 so that an overfull tank cannot draw outside its
// cell. A capacity of zero gives 0 and avoids the division.
double fraction(double value, double capacity)
{
    return capacity > 0.0 ? qBound(0.0, value / capacity, 1.0) : 0.0;
}

} // namespace

void TankLevelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text removed, the style paints background, selection and focus alone; the number is
    // drawn later, on top of the bar.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const double capacity = index.data(CapacityRole).toDouble();
    const double level = index.data(LevelRole).toDouble();
    const QColor colour = index.data(ColourRole).value<QColor>();
    const QRect bar = opt.rect.adjusted(3, 3, -3, -3);
    // A cell squeezed this small gets neither bar nor number.
    if (bar.width() < 4 || bar.height() < 4)
        return;

    // The view shares this painter between cells, so pen, font and hints must be put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(bar, opt.palette.color(QPalette::Base));
    QRect filled = bar;
    // A level of 250 in a capacity of 1000 fills 50 of 200 pixels.
    filled.setWidth(int(bar.width() * fraction(level, capacity)));
    // A tank without a colorant shows its level in neutral grey.
    painter->fillRect(filled, colour.isValid() ? colour : QColor(0xB0, 0xB0, 0xB0));
    painter->setPen(opt.palette.color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle at the right and bottom, hence the
    // smaller size.
    painter->drawRect(bar.adjusted(0, 0, -1, -1));

    // Warning mark in amber, minimum mark in red, drawn across the bar's full height.
    const std::pair<double, QColor> marks[] = {{index.data(AdviseRole).toDouble(), QColor(0xE0, 0x8A, 0x00)},
                                               {index.data(MinimumRole).toDouble(), QColor(0xD0, 0x10, 0x10)}};
    for (const auto &[value, markColour] : marks) {
        // A threshold of zero counts as not set and gets no mark.
        if (value <= 0.0 || capacity <= 0.0)
            continue;
        const int x = bar.left() + int(bar.width() * fraction(value, capacity));
        painter->fillRect(QRect(x - 1, bar.top(), 3, bar.height()), markColour);
    }

    // The number on a plate of its own keeps it legible on any colorant.
    const QFontMetrics metrics(opt.font);
    QRect plate(0, 0, metrics.horizontalAdvance(text) + 8, metrics.height());
    plate.moveCenter(bar.center());
    // The first move centres the plate vertically; this one then shifts it to the right end.
    plate.moveRight(bar.right() - 2);
    painter->fillRect(plate, QColor(255, 255, 255, 210));
    painter->setPen(Qt::black);
    painter->setFont(opt.font);
    painter->drawText(plate, Qt::AlignCenter, text);
    painter->restore();
}

QSize TankLevelDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for a readable bar beside the number.
    size.setWidth(qMax(size.width() + option.fontMetrics.horizontalAdvance(QLatin1Char('0')) * 10, 140));
    return size;
}
