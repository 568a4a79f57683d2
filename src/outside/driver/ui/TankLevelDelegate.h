#pragma once

#include <QStyledItemDelegate>

// Paints a tank's level as a bar in its colorant's colour, with marks at the warning and
// minimum levels, so that a low tank stands out in the list at a glance. The cell keeps
// its level as text (shown on the bar) and carries the rest in the roles below.
class TankLevelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role {
        CapacityRole = Qt::UserRole + 1,
        LevelRole,
        AdviseRole,
        MinimumRole,
        ColourRole,
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
