/*
 * Enlarges what a finger has to hit by wrapping another style and changing only sizes and spin box
 * geometry; drawing stays with the wrapped style. Qt asks for sizes, metrics and sub-control
 * rectangles while it lays out and paints widgets, and the overrides here start from or fall back
 * on the base style's answer. They share one measure, a finger's height scaled by the widget's
 * logical dpi. The spin box needs two overrides that agree: one widens the control, the other
 * places the buttons in that width.
 */
#include "widgets/TouchStyle.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// Qt may ask a style for sizes without naming a widget; 96 dpi then leaves the pixel figures
// unscaled.
qreal dpiOf(const QWidget *widget)
{
    return widget ? widget->logicalDpiY() : 96.0;
}

} // namespace

// The proxy takes ownership of the base, so the base goes when the proxy is deleted.
TouchStyle::TouchStyle(QStyle *base) : QProxyStyle(base) {}

int TouchStyle::fingerHeight(qreal logicalDpi)
{
    // 44 at 96 dpi, 55 at 120, 66 at 144.
    return qRound(44.0 * logicalDpi / 96.0);
}

void TouchStyle::apply(bool on)
{
    const bool isTouch = qobject_cast<TouchStyle *>(QApplication::style()) != nullptr;
    if (on == isTouch)
        return;
    // The name is read before the switch, since setStyle deletes the style it replaces. For a
    // touch style the wrapped base is asked, so that turning the mode off brings back the plain
    // one.
    QString baseName = QApplication::style()->name();
    if (isTouch)
        baseName = static_cast<TouchStyle *>(QApplication::style())->baseStyle()->name();
    // A new base is needed in both directions: the current one is deleted together with the style
    // being replaced.
    QStyle *base = QStyleFactory::create(baseName);
    if (on)
        QApplication::setStyle(new TouchStyle(base));
    else
        QApplication::setStyle(base);
}

QSize TouchStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton:
    case CT_ToolButton:
    case CT_ComboBox:
    case CT_SpinBox:
    case CT_LineEdit:
    case CT_CheckBox:
    case CT_RadioButton:
    case CT_TabBarTab:
    case CT_MenuBarItem:
    case CT_ItemViewItem: // rows a finger can pick one by one
        result.setHeight(qMax(result.height(), fingerHeight(dpiOf(widget))));
        break;
    case CT_MenuItem: {
        // Separators keep the base's thin height; an entry whose option can't be read as a menu
        // item is enlarged too.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item || item->menuItemType != QStyleOptionMenuItem::Separator)
            result.setHeight(qMax(result.height(), fingerHeight(dpiOf(widget))));
        break;
    }
    default:
        break;
    }
    // A button with a one-sign caption ("<") is still a finger wide.
    if (type == CT_PushButton || type == CT_ToolButton)
        result.setWidth(qMax(result.width(), fingerHeight(dpiOf(widget))));
    if (type == CT_SpinBox)
        // Room for the two side-by-side buttons that replace the narrow stacked pair.
        result.setWidth(result.width() + 2 * fingerHeight(dpiOf(widget)));
    return result;
}

int TouchStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return qRound(24.0 * dpiOf(widget) / 96.0);
    case PM_ScrollBarExtent:
        return qRound(28.0 * dpiOf(widget) / 96.0);
    case PM_SmallIconSize:
        // A field's clear button is sized from this: a finger must hit it.
        if (const auto *field = qobject_cast<const QLineEdit *>(widget); field && field->isClearButtonEnabled())
            return fingerHeight(dpiOf(widget)) - 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    case PM_HeaderDefaultSectionSizeVertical:
        // The rows of grids that keep the header's default height.
        return fingerHeight(dpiOf(widget));
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect TouchStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                 const QWidget *widget) const
{
    if (control != CC_SpinBox)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
    if (!spin || spin->buttonSymbols == QAbstractSpinBox::NoButtons)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect frame = spin->rect;
    // In a field lower than a finger the buttons shrink to squares of its height, leaving more
    // room for the text.
    const int side = qMin(frame.height(), fingerHeight(dpiOf(widget)));
    // QRect::right() is the last pixel inside, hence the + 1. A 200 x 44 frame at 0,0 and 96 dpi
    // puts "up" at 156 to 199 and "down" at 112 to 155.
    const QRect up(frame.right() - side + 1, frame.top(), side, frame.height());
    const QRect down(up.left() - side, frame.top(), side, frame.height());
    switch (sub) {
    case SC_SpinBoxUp:
        // The rectangles are worked out for left-to-right; visualRect mirrors them within the
        // frame for right-to-left layouts.
        return visualRect(spin->direction, frame, up);
    case SC_SpinBoxDown:
        return visualRect(spin->direction, frame, down);
    case SC_SpinBoxEditField: {
        const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, spin, widget) : 0;
        return visualRect(spin->direction, frame,
                          QRect(frame.left() + fw, frame.top() + fw, down.left() - frame.left() - fw, frame.height() - 2 * fw));
    }
    case SC_SpinBoxFrame:
        return frame;
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}
