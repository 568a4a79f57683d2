#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ScreenStation;

// One window of the program as the window walk opens it.
struct WindowEntry
{
    const char *name; // also the screenshot's file name
    std::function<std::unique_ptr<QWidget>(ScreenStation &)> make;
    // The main window fills the screen; every other window keeps the size its layout asks for.
    bool fillsScreen = false;
};

// Every window of the program, in the order the walk visits them.
//
// To add a window, add one line to the list in WindowCatalog.cpp:
//     {"Frm_Something", [](ScreenStation &s) { return std::make_unique<Frm_Something>(s.app); }},
// building it as its command builds it (the station's `app` holds the settings, the
// dictionaries, the formula database, the login component and the simulated machine).
// The walk then checks it in every language and screen mode and writes its screenshots;
// nothing else needs to change. A text that shows data rather than a caption (a formula
// name, a colorant) is recognised by the walk when the widget carries the dynamic
// property "dataText" set to true.
const std::vector<WindowEntry> &windowCatalog();

// A window of the catalog by its name, built as the walk builds it; null when none is named so.
std::unique_ptr<QWidget> openWindow(ScreenStation &station, const char *name);
