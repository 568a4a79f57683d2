#pragma once

#include <QString>
#include <functional>

// The main window's customer button, reached without the editor knowing the window.
namespace CustomerHooks {
// The main window installs the handler that sets the "CUSTOMER" button's caption.
void setCaptionHandler(std::function<void(const QString &)> handler);
void showCaption(const QString &caption);
} // namespace CustomerHooks
