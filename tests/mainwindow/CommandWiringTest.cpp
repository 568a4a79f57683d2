/*
 * Runs the main window through its command files: a test writes INPUT.dat, the window answers in
 * OUTPUT.dat and removes the input. The fixture sets the paths and both markers before the window
 * exists, and the window has to release them once it is ready. Window and test share one thread,
 * so nothing happens unless waitFor runs the event loop.
 */
#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

namespace {

// A window manager that never activates the window, as with a minimised window on some X servers.
class NoActivation : public QObject
{
protected:
    // Returning true stops the event before the window sees it, so start-up cannot rely on being
    // activated.
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::WindowActivate || event->type() == QEvent::ActivationChange;
    }
};

// Handles events until the condition holds or time runs out. The condition is tested once more at
// the end, so a state reached in the last round still counts.
bool waitFor(const std::function<bool()> &done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

class CommandWiringTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app.config->ExtCmdEnable = true;
        app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd/");
        app.config->ExtCmdInputFileName = QStringLiteral("INPUT.dat");
        app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
        app.config->ExtCmdProcessFileName = QStringLiteral("PROCESS.dat");
        QDir().mkpath(app.config->ExtCmdPath);
        // The paths come first, because the processing marker set below is the file PROCESS.dat.
        app.markers.setProcessingPaths(cmd(QStringLiteral("PROCESS.dat")), cmd(QStringLiteral("INPUT.dat")));
        // As start-up leaves them for the window.
        app.markers.SetProcessingMarker(true);
        app.markers.SetBusyMarker(true);
    }
    QString cmd(const QString &name) const { return app.config->ExtCmdPath + name; }
};

} // namespace

TEST_F(CommandWiringTest, MinimisedWindowNeverActivatedTakesOverAndAnswersUntilQuit)
{
    Frm_Main w(app);
    NoActivation noActivation;
    w.installEventFilter(&noActivation);
    // Both spies are attached before the window is shown, so no signal can be missed.
    QSignalSpy ready(&w, &Frm_Main::ready);
    QSignalSpy closed(&w, &Frm_Main::closed);
    w.showMinimized();
    ASSERT_TRUE(waitFor([&] { return ready.count() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(tmpFile(QStringLiteral("0.bsy"))));
    EXPECT_FALSE(QFileInfo::exists(cmd(QStringLiteral("PROCESS.dat"))));

    TestFiles::write(cmd(QStringLiteral("INPUT.dat")), "version\r\n");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(cmd(QStringLiteral("OUTPUT.dat"))); }));
    EXPECT_TRUE(TestFiles::read(cmd(QStringLiteral("OUTPUT.dat"))).contains("INPUT=VERSION\r\nRESULT=0\r\n"));
    EXPECT_FALSE(QFileInfo::exists(cmd(QStringLiteral("INPUT.dat"))));
    EXPECT_FALSE(app.markers.busyHeld());
    EXPECT_FALSE(app.markers.processingHeld());

    TestFiles::write(cmd(QStringLiteral("INPUT.dat")), "QUIT\r\n");
    // OUTPUT.dat still exists from the first command, so its presence would prove nothing; the
    // wait is for the closed signal, and the content then shows the new answer.
    ASSERT_TRUE(waitFor([&] { return closed.count() == 1; }));
    EXPECT_TRUE(box.calls().isEmpty()) << "closed by command: no question";
    EXPECT_TRUE(TestFiles::read(cmd(QStringLiteral("OUTPUT.dat"))).contains("INPUT=QUIT\r\nRESULT=0\r\n"));
    EXPECT_FALSE(QFileInfo::exists(tmpFile(QStringLiteral("0.bsy"))));
    EXPECT_FALSE(QFileInfo::exists(cmd(QStringLiteral("PROCESS.dat"))));
}
