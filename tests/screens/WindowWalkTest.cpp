/*
 * Runs the whole window catalog against one station per combination of language and screen mode,
 * with each test choosing which checks apply. run() builds, shows, inspects and photographs one
 * window at a time, and ScreenChecks supplies the faults it reports. Main-window entries are
 * visited at two sizes, but the checks look only at the small one.
 */
#include "ScreenChecks.h"
#include "ScreenStation.h"
#include "WindowCatalog.h"

#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

// Opens every window of the catalog in turn and looks at it as an operator would: in a
// language other than English no English caption may remain, in touch-screen mode every
// control takes a finger, and on the small screen (1366x768) every window fits without
// controls lying on one another. Screenshots of each window land in <build>/screens/ for
// anyone reviewing a change of the screens.
namespace {

const QSize SmallScreen(1366, 768);
const QSize LargeScreen(1920, 1080);

// The tests fill this by position, so the order of the fields is part of its use: inserting or
// moving a flag silently changes what they check.
struct Walk
{
    QString language;
    bool touch = false;
    bool checkTexts = false;
    bool checkTouch = false;
    bool checkLayout = false;
    bool screenshots = true;
};

// Names come out as italian-touch-Frm_Main-1366x768.png, or english-desk-Frm_Price.png when no
// size is given. The size keeps the two pictures of a main-window entry from overwriting each
// other.
void shoot(QWidget *window, const Walk &walk, const char *name, const QString &size)
{
    if (!walk.screenshots)
        return;
    const QString file = QStringLiteral("%1/%2-%3-%4%5.png")
                             .arg(ScreenStation::screensFolder(), walk.language.toLower(), walk.touch ? QStringLiteral("touch") : QStringLiteral("desk"),
                                  QLatin1String(name), size.isEmpty() ? QString() : QStringLiteral("-") + size);
    window->grab().save(file);
}

// A failed ASSERT returns from this function only, so a test with two runs still starts the
// second.
void run(const Walk &walk)
{
    ScriptedMessageBox box;
    ScreenStation station(walk.language, walk.touch);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    const QSet<QString> texts = walk.checkTexts ? ScreenChecks::dictionaryTexts(ScreenStation::dictionaryFiles(), walk.language) : QSet<QString>();
    // With hardly any dictionary texts the comparison would find nothing and pass, so at least 101
    // are required first.
    if (walk.checkTexts)
        ASSERT_GT(texts.size(), 100) << walk.language.toStdString();

    for (const WindowEntry &entry : windowCatalog()) {
        SCOPED_TRACE(std::string(entry.name) + " " + walk.language.toStdString() + (walk.touch ? " touch" : " desktop"));
        const QList<QSize> sizes = entry.fillsScreen ? QList<QSize>{SmallScreen, LargeScreen} : QList<QSize>{SmallScreen};
        for (const QSize &size : sizes) {
            std::unique_ptr<QWidget> window = entry.make(station);
            ASSERT_TRUE(window);
            if (entry.fillsScreen) {
                // A maximised or full-screen window would not keep the size set next.
                window->setWindowState(Qt::WindowNoState);
                window->resize(size);
            }
            window->show();
            ScreenStation::settle();
            // Showing the window can change its size, so it is set once more and the layout
            // settles again before the checks.
            if (entry.fillsScreen && window->size() != size)
                window->resize(size);
            ScreenStation::settle();
            // Other windows are not resized; they carry the small size as a label, so they are
            // checked too.
            const bool small = size == SmallScreen;
            if (small && walk.checkTexts) {
                const auto found = ScreenChecks::untranslatedTexts(window.get(), texts);
                EXPECT_TRUE(found.isEmpty()) << "texts missing in " << walk.language.toStdString() << ":\n"
                                             << ScreenChecks::describe(found).toStdString();
            }
            if (small && walk.checkTouch) {
                const auto found = ScreenChecks::smallTouchTargets(window.get());
                EXPECT_TRUE(found.isEmpty()) << "too small for a finger:\n" << ScreenChecks::describe(found).toStdString();
            }
            if (small && walk.checkLayout) {
                auto found = ScreenChecks::layoutFaults(window.get(), SmallScreen);
                found += ScreenChecks::dialogFaults(window.get());
                EXPECT_TRUE(found.isEmpty()) << "layout at 1366x768:\n" << ScreenChecks::describe(found).toStdString();
            }
            shoot(window.get(), walk, entry.name,
                  entry.fillsScreen ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) : QString());
            window->hide();
        }
    }
}

TEST(WindowWalk, ItalianAndSpanishWindowsShowNoEnglish)
{
    run({QStringLiteral("Italian"), false, true, false, true});
    // Spanish checks the texts only and, with the last flag off, writes no pictures.
    run({QStringLiteral("Spanish"), false, true, false, false, false});
}

TEST(WindowWalk, TouchScreenControlsTakeAFingerAndFitTheSmallScreen)
{
    run({QStringLiteral("Italian"), true, true, true, true});
    run({QStringLiteral("English"), true, false, true, true});
}

TEST(WindowWalk, DesktopWindowsFitTheSmallScreen)
{
    run({QStringLiteral("English"), false, false, false, true});
}

} // namespace
