#include "mainwindow/MainWindowLayout.h"

namespace MainWindowLayout {

namespace {
// Places the visible buttons of one column bottom-up from the base line; hidden buttons get
// the place they would have had, so that showing them later looks the same.
QList<QRect> column(int left, int base, const QList<QSize> &sizes, const QList<bool> &visible, int *lastTop)
{
    QList<QRect> rects;
    int placed = 0;
    *lastTop = base;
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize s = sizes.at(i);
        const int top = base - (placed + 1) * (s.height() + Gap);
        rects.append(QRect(left, top, s.width(), s.height()));
        if (visible.value(i, true)) {
            ++placed;
            *lastTop = top;
        }
    }
    return rects;
}
} // namespace

MainWindowLayoutResult arrange(const MainWindowLayoutInput &in)
{
    MainWindowLayoutResult out;
    const int base = in.windowHeight - 3 * in.statusBarHeight;
    int lastLeftTop = base;
    out.left = column(Gap, base, in.leftButtons, in.leftVisible, &lastLeftTop);

    out.configurationVisible = in.leftVisible.value(5, true);
    out.configuration = QRect(Gap, lastLeftTop - in.configurationHeight - 60, in.configurationWidth,
                              in.configurationHeight);

    const int buttonWidth = in.leftButtons.isEmpty() ? 0 : in.leftButtons.first().width();
    const int tabLeft = Gap + buttonWidth + Gap;
    const int tabWidth = in.windowWidth - 2 * (buttonWidth + 360);
    out.tabs = QRect(tabLeft, in.tabTop, qMax(0, tabWidth), qMax(0, base - in.tabTop));

    int lastRightTop = base;
    out.right = column(tabLeft + out.tabs.width() + Gap, base, in.rightButtons, in.rightVisible, &lastRightTop);
    return out;
}

} // namespace MainWindowLayout
