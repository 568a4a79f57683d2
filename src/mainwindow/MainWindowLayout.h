#pragma once

#include <QList>
#include <QRect>

// The main window's arrangement, in twips: the two button columns stack their visible
// buttons upwards from a base line above the status bar ("EXIT" lowest), the configuration
// selector sits above the left column and the tab strip fills the space between the columns.
struct MainWindowLayoutInput
{
    int windowWidth = 0;
    int windowHeight = 0;    // the client area, status bar included
    int statusBarHeight = 0;
    int tabTop = 0;
    QList<QSize> leftButtons;  // six sizes
    QList<bool> leftVisible;
    QList<QSize> rightButtons;
    QList<bool> rightVisible;
    int configurationHeight = 0;
    int configurationWidth = 0;
};

struct MainWindowLayoutResult
{
    QList<QRect> left;  // one per button, hidden ones keep their place in the list
    QList<QRect> right;
    QRect configuration;
    bool configurationVisible = false;
    QRect tabs;
};

namespace MainWindowLayout {
constexpr int Gap = 120;
MainWindowLayoutResult arrange(const MainWindowLayoutInput &input);
}
