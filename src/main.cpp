#include "station/InfoTexts.h"
#include "outside/messages/Messages.h"
#include "station/Application.h"
#include "app/startup/CommandLine.h"
#include "app/startup/SingleCopy.h"
#include "app/startup/Startup.h"
#include "app/startup/ui/WindowStartupUi.h"
#include "app/ui/ProgramWiring.h"
#include "app/ui/QuitOnSignal.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/message_box/UnattendedMessageBox.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/message_box/ui/QtMessageBox.h"
#include "outside/driver/Driver.h"
#include "widgets/TouchStyle.h"

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {
// The exit code of a station stopped by a signal before its window was up.
constexpr int StoppedWhileStarting = 3;
} // namespace

int main(int argc, char *argv[])
{
    // The switches that only print are answered before any window system is touched, so they
    // work over ssh and in scripts on a machine without a display.
    {
        QStringList rawArguments;
        for (int i = 0; i < argc; ++i)
            rawArguments << QString::fromLocal8Bit(argv[i]);
        const CommandLine printOnly = CommandLine::parse(rawArguments);
        if (printOnly.version) {
            std::printf("Mixora %s\n", qPrintable(InfoTexts::programVersion()));
            return 0;
        }
        if (printOnly.help) {
            std::printf("%s", qPrintable(CommandLine::helpText()));
            return 0;
        }
    }

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mixora"));
    QApplication::setApplicationVersion(InfoTexts::programVersion());

    const CommandLine commandLine = CommandLine::parse(QApplication::arguments());

    // Every window of the run, the outside components' included, takes the touch look.
    TouchStyle::apply(commandLine.touchScreen);

    // A second copy of the same station ends at once; the one who started it learns why (a
    // station beside it on the same machine has an instance and a data folder of its own).
    SingleCopy singleCopy(SingleCopy::defaultLockFolder());
    {
        QString why;
        const QString dataPath = commandLine.dataPath.isEmpty() ? Startup::defaultDataPath() : commandLine.dataPath;
        if (!singleCopy.acquire(commandLine.instanceNumber, dataPath, &why)) {
            // The exit code stays the one a second copy always had: launchers rely on it.
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 0;
        }
    }

    QtMessageBox messageBox;
    UnattendedMessageBox unattended;
    MessageBoxComponent::install(&messageBox);
    if (commandLine.verySilent) {
        // Nobody stands at the station: a window waiting for an answer would stop it for good.
        MessageBoxComponent::install(&unattended);
        ModalSeam::setHandler([&unattended](QDialog &dialog) {
            unattended.show(0, QStringLiteral("not opened on an unattended station"), MsgStyle::OkOnly,
                            dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle(), 0, 0);
            return int(QDialog::Rejected);
        });
    }
    WindowStartupUi startupUi;
    StartupUi::install(&startupUi);

    Application app;
    // Stopped from its terminal or by the system, the station ends as a quit by command does.
    // While it still starts (a new station's password question open, say) there is nothing
    // to save yet, but its markers must go, or the shop's programs take it for busy.
    Frm_Main *running = nullptr;
    QuitOnSignal::install([&app, &running] {
        if (running) {
            running->requestQuit();
            running->close();
            return;
        }
        app.markers.SetProcessingMarker(false, true);
        app.markers.SetBusyMarker(false);
        std::_Exit(StoppedWhileStarting);
    });
    ProgramWiring::installWindows(app);
    Startup startup(app, commandLine);
    switch (startup.run()) {
    case Startup::Outcome::DataFolderError:
        std::fprintf(stderr, "%s\n", qPrintable(startup.errorText()));
        // Very silent mode runs without an operator: nobody would close the box.
        if (!app.switches.verySilent)
            ShowMessage(startup.errorText(), MsgStyle::Critical, QStringLiteral("Mixora"));
        return 1;
    case Startup::Outcome::EndSilently:
    case Startup::Outcome::DriverNotConnected:
        return 2;
    case Startup::Outcome::ShowMainWindow:
        break;
    }
    StartupUi::install(nullptr);
    if (app.driver)
        unattended.setSink([&app](const QString &title, const QString &text) {
            app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("Unattended"), title, text);
        });

    Frm_Main window(app);
    ProgramWiring::connectMainWindow(window, app);
    // A hidden window (invisible main) closing is no "last window closed": end explicitly.
    QObject::connect(&window, &Frm_Main::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    running = &window;
    if (app.switches.invisibleMain || window.startsMinimised()) {
        window.showMinimized();
        QCoreApplication::processEvents();
    } else {
        window.showMaximisedOnScreen();
    }
    window.activateWindow();
    const int code = QApplication::exec();
    running = nullptr;
    MessageBoxComponent::install(nullptr);
    unattended.setSink({});
    return code;
}
