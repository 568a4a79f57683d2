#include "outside/formula_db/ui/SwatchDelegate.h"

#include <QApplication>
#include <QPainter>

void SwatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (!background.canConvert<QBrush>() || !(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.backgroundBrush = QBrush();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    // A frame thick enough to read as the selection on a touch-sized row, never more than a
    // third of the cell, so the colour keeps most of it.
    const int frame = qBound(2, option.rect.height() / 6, option.rect.height() / 3);
    painter->fillRect(option.rect.adjusted(frame, frame, -frame, -frame), background.value<QBrush>());
}
