#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;

// What label printing needs from the window layer: the current printer, the input box of
// custom information and starting the template printer. The window layer installs the
// real one; without it nothing prints and custom information stays empty.
class LabelPrintBackend
{
public:
    virtual ~LabelPrintBackend() = default;

    // Makes the installed printer of that name (ignoring case) current with the orientation
    // (1 portrait, 2 landscape); false and nothing changed when there is none of that name.
    virtual bool selectPrinter(const QString &name, int orientation) = 0;
    // Opens one page on the current printer, lets draw paint it and ends the job.
    // draw receives the device units per screen pixel and the page width in device units.
    using PageDraw = std::function<bool(QPainter &, double unitsPerPixelX, double unitsPerPixelY, double width)>;
    virtual bool printPage(const PageDraw &draw) = 0;
    // The operator's answer; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &prompt, const QString &title) = 0;

    static void install(LabelPrintBackend *backend); // not owned; nullptr uninstalls
    static LabelPrintBackend *installed();
};

namespace LabelProcess {
// Starts a program without waiting (never through a shell). Tests replace it.
using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;
bool start(const QString &program, const QStringList &arguments);
void setStarter(Starter starter); // empty restores the real start
} // namespace LabelProcess
