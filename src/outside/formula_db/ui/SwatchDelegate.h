#pragma once

#include <QStyledItemDelegate>

// Paints a colour cell (its background brush) so that it stays visible on a selected row: the
// selection shows as a frame around the colour instead of covering it, which matters most where
// the operator compares a chosen row's colour with the one searched for.
class SwatchDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
