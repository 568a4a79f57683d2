#pragma once

#include <QProxyStyle>

// The look of touch-screen mode: every control a finger presses is at least 44 pixels
// high (and a button as wide) at 96 dpi, as are menu entries and the rows of lists and grids;
// check and option boxes grow with it, scroll bars are wide enough to
// drag, and the two buttons of a spin box sit side by side at full height instead of
// being stacked into half-height strips. Installed once for the whole program, so that
// every window, including the outside components' windows, follows the mode.
class TouchStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit TouchStyle(QStyle *base = nullptr);

    // The smallest height of a touch target on a screen of that logical dpi.
    static int fingerHeight(qreal logicalDpi = 96.0);

    // Replaces the application's style by a touch style over it (on) or by the plain
    // base style again (off); does nothing when the mode is already as asked.
    static void apply(bool on);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
};
