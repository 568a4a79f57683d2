/*
 * Exercises the main window as a whole against the fixture's station: captions and menus, the
 * rights of each login level, function keys, closing, start-up, layout, the current formula and
 * the shop status panel. Most checks act through the window's own buttons, tabs and events, then
 * look at the side effects in the station's files, driver, markers and configuration. Settings
 * that the window reads while it is built are put in place before Frm_Main is constructed. Answers
 * for login dialogs and message boxes are queued before the click or close that asks for them.
 */
#include "MainWindowFixture.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include "mainwindow/LatestSettings.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/shop_db/ShopStatus.h"
#include "settings/Class_Config.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

using FrmMainTest = MainWindowFixture;

TEST_F(FrmMainTest, ControlsCarryTheirCaptionsAndTextIds)
{
    Frm_Main w(app);
    const QStringList left = {QStringLiteral("EXIT"), QStringLiteral("CANISTERS"), QStringLiteral("LOGOUT"),
                              QStringLiteral("LOGIN")};
    for (int i = 0; i < left.size(); ++i)
        EXPECT_EQ(w.leftButton(i)->text(), left.at(i));
    // The caption has two lines, and just its start is compared, so text after the placeholder may
    // differ.
    EXPECT_TRUE(w.leftButton(4)->text().startsWith(QStringLiteral("Customer\r\n-Not Set-")));
    const QStringList right = {QStringLiteral("MANUAL FORMULA"), QStringLiteral("EDIT FORMULA"), QStringLiteral("PRINT LABEL"),
                               QStringLiteral("PRICE"),          QStringLiteral("ADD TO QUEUE"), QStringLiteral("DELETE FORMULA")};
    // The ids stand in button order; the button at index 0 must carry the tag "|193", a bar
    // followed by the id.
    const int rightIds[] = {193, 192, 191, 190, 294, 189};
    for (int i = 0; i < right.size(); ++i) {
        EXPECT_EQ(w.rightButton(i)->text(), right.at(i));
        EXPECT_EQ(w.rightButton(i)->property("tag").toString(), QStringLiteral("|%1").arg(rightIds[i]));
    }
    // One font size per column, no larger than 14 points, at which every caption line fits.
    for (QPushButton *(Frm_Main::*button)(int) const : {&Frm_Main::leftButton, &Frm_Main::rightButton}) {
        // The first button sets the size that the other five of its column must share.
        const int size = (w.*button)(0)->font().pointSize();
        EXPECT_LE(size, 14);
        for (int i = 0; i < 6; ++i) {
            QPushButton *b = (w.*button)(i);
            EXPECT_EQ(b->font().pointSize(), size) << b->text().toStdString();
            // Captions break at "\r\n", so each line is measured alone; measuring the whole
            // caption at once would count a two-line text as one long line.
            for (const QString &line : b->text().split(QStringLiteral("\r\n")))
                EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(line), b->width()) << line.toStdString();
        }
    }

    EXPECT_EQ(w.tabs()->count(), 4);
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mixora"));
    // Actions are looked up by object name, separators included, so a renamed or dropped entry
    // shows up here as a null pointer with its name printed.
    for (const char *name :
         {"MnuFile", "MnuDati", "MnuPrices", "MnuPriceComponents", "MnuPriceBases", "MnuPriceCans", "MnuCustom",
          "MnuAnComponents", "MnuAnCans", "MnuLabels", "MnuStdLabel", "MnuCustomLabel", "MunMisure", "MnuSepData",
          "MnuExport", "MnuSepAdv", "MnuAdvSearch", "MnuSelectDB", "MnuAddConfiguration", "MnuLogin",
          "MnuLogOperatore", "MnuLogLivello", "SepLog", "MnuPWD", "MnuLogout", "sepFile", "MnuEsci", "MnuGestione",
          "MnuCanestri", "SepGestione", "MnuMaintenance", "mnuWetCupper", "mnuCleanCupper", "sepMaintenance",
          "mnuPipesMaintenance", "MnuDiagnostica", "MnuManuali", "mnuManDispenser", "mnuManQBX", "MnuParMacchina",
          "MnuTest", "MnuStrumenti", "mnuReport", "mnuStatistics", "sepTools", "MnuOpzioni", "MnuOrgLogin",
          "MnuInt", "MnuHelp", "MnuSepHelp", "MnuInfo"})
        EXPECT_NE(w.menuAction(QLatin1String(name)), nullptr) << name;
    // Commands of parts not wired in yet are offered disabled.
    EXPECT_FALSE(w.menuAction(QStringLiteral("MnuOpzioni"))->isEnabled());
    EXPECT_FALSE(w.rightButton(3)->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuCanestri"))->isEnabled());
}

// Follows one window from level 1 to level 3 and back, checking that menus, buttons, driver
// rights, the status text and login.dat change together.
TEST_F(FrmMainTest, WindowFollowsTheRightsOfTheLoggedInLevel)
{
    Frm_Main w(app);
    EXPECT_EQ(w.statusText(QStringLiteral("kLogin")), app.login->levelName());
    EXPECT_EQ(w.statusText(QStringLiteral("kDatabase")), QStringLiteral("Database: ") + app.db->databaseName());
    // login.dat holds the number of the current level and a line end; it goes from 1 to 3 and back
    // to 1 in the course of this test.
    EXPECT_EQ(TestFiles::read(tmpFile(QStringLiteral("login.dat"))), QByteArray("1\r\n"));
    // The expectation is computed from the level's own rights, either of which is enough, so the
    // check holds whatever rights the level has by default.
    const bool operatorSeesData = app.login->hasPermission(5) || app.login->hasPermission(23);
    EXPECT_EQ(w.menuAction(QStringLiteral("MnuDati"))->isVisible(), operatorSeesData);

    // The administrator: a first login sets the level's password.
    dialogs.level(3);
    // The answers must be queued before the click below, because the click runs the login dialogs
    // to their end before it returns.
    dialogs.newPassword(QStringLiteral("Admin-1"), QStringLiteral("Admin-1"));
    w.leftButtonClicked(3);
    ASSERT_EQ(app.login->levelNumber(), 3);
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuDati"))->isVisible());
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuOrgLogin"))->isVisible());
    // The window is not shown in this test, so isVisible() would be false for every button;
    // isVisibleTo() asks whether the button would appear once its window does.
    EXPECT_TRUE(w.leftButton(2)->isVisibleTo(&w));
    EXPECT_TRUE(app.config->AllowEditFormula);
    EXPECT_TRUE(app.driver->cEnable().CanCalibrate);
    EXPECT_EQ(w.statusText(QStringLiteral("kLogin")), app.login->levelName());
    EXPECT_EQ(TestFiles::read(tmpFile(QStringLiteral("login.dat"))), QByteArray("3\r\n"));

    // Logging out falls back to level 1 instead of leaving the window with no level, and what
    // level 3 had opened is taken away again.
    w.leftButtonClicked(2);
    EXPECT_EQ(app.login->levelNumber(), 1);
    EXPECT_FALSE(w.leftButton(2)->isVisibleTo(&w));
    EXPECT_FALSE(app.driver->cEnable().CanCalibrate);
    EXPECT_EQ(TestFiles::read(tmpFile(QStringLiteral("login.dat"))), QByteArray("1\r\n"));
}

TEST_F(FrmMainTest, FunctionKeysAreDebounced)
{
    // Time moves just by advance() here, so the edge of the waiting time can be hit to the
    // millisecond.
    ManualClock clock;
    app.config->Shortcut->setCommand(2, ShortcutTable::SelectQueueTab);
    Frm_Main w(app);
    auto press = [&] {
        // The key acts on its release, and the event is sent straight to the window, so neither
        // focus nor a shown window is needed.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &release);
    };
    w.selectTab(2);
    press();
    EXPECT_EQ(w.selectedTab(), 3);
    // Going back to tab 2 makes the next key's effect visible; otherwise an ignored key and an
    // obeyed one would both leave tab 3.
    w.selectTab(2);
    clock.advance(200);
    press();
    // At exactly 200 ms the key is still ignored. The ignored key does not restart the wait: one
    // millisecond later, 201 ms after the first key, the next one is obeyed.
    EXPECT_EQ(w.selectedTab(), 2);
    clock.advance(1);
    press();
    EXPECT_EQ(w.selectedTab(), 3);
}

TEST_F(FrmMainTest, CloseAsksUnlessAnExitFileIsThere)
{
    {
        // The inner scope destroys the window before the latest settings are read, so the file is
        // judged once the window has finished with it.
        Frm_Main w(app);
        w.selectTab(3);
        // With No as the answer close() returns false, and the driver must stay connected because
        // the station goes on working.
        box.queueAnswer(MsgResult::No);
        EXPECT_FALSE(w.close());
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, QStringLiteral("Exit from application?"));
        EXPECT_EQ(box.calls().first().style, 36);
        EXPECT_EQ(box.calls().first().title, QStringLiteral("Confirm"));
        EXPECT_TRUE(app.driver->isConnected());

        // The mere presence of this file lets the window close without a question; its content is
        // empty.
        TestFiles::write(tmpFile(QStringLiteral("Exit.cmd")), {});
        // The earlier question is wiped from the record, so an empty list below proves that the
        // second close asked nothing.
        box.clear();
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(box.calls().isEmpty());
        // A close that goes through also lets go of the machine and of the busy marker.
        EXPECT_FALSE(app.driver->isConnected());
        EXPECT_FALSE(app.markers.busyHeld());
    }
    const QString latest = LatestSettings::fileName(app.paths.AppDataPath);
    EXPECT_EQ(LatestSettings::read(latest, 0).tab, 3);
}

TEST_F(FrmMainTest, StartWithoutLastSelectionResetsTheTab)
{
    const QString latest = LatestSettings::fileName(app.paths.AppDataPath);
    LatestSelection last;
    last.tab = 3;
    ASSERT_TRUE(LatestSettings::write(latest, last));
    // With this setting off, building the window is enough to overwrite the stored tab 3 with tab
    // 1; no close is needed.
    app.config->StartWithLastSelection = false;
    Frm_Main w(app);
    EXPECT_EQ(LatestSettings::read(latest, 0).tab, 1);
}

TEST_F(FrmMainTest, FirstActivationRemovesTheBusyMarkerOnce)
{
    // The marker is held before the window exists, and it has to stay until the window is first
    // activated.
    app.markers.SetBusyMarker(true);
    Frm_Main w(app);
    QSignalSpy ready(&w, &Frm_Main::ready);
    w.show();
    w.activateWindow();
    // The signal may come during show() or activateWindow(), before wait() starts listening;
    // wait() then times out and the count recorded by the spy decides.
    ASSERT_TRUE(ready.wait(2000) || ready.count() == 1);
    EXPECT_FALSE(app.markers.busyHeld());
    EXPECT_FALSE(w.firstActivationPending());
    // The standard grid has loaded the database, so the first activation shows tab 1.
    EXPECT_TRUE(w.isTabVisible(1));
    EXPECT_EQ(w.selectedTab(), 1);
    // With the exit file in place, a close of the shown window would raise no question.
    TestFiles::write(tmpFile(QStringLiteral("Exit.cmd")), {});
}

// Screenshots of the window at the two common screen sizes, kept beside the test binary.
TEST_F(FrmMainTest, TidyAtCommonScreenSizes)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        Frm_Main w(app);
        // The window goes through showing and layout without appearing on the screen, and grab()
        // can still paint it.
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.resize(size);
        w.show();
        // A chosen formula fills the can panel beside the grid, as an operator sees it.
        for (int guard = 0; guard < 10 && !w.standardSelection()->formulaIsCurrent(); ++guard)
            w.standardSelection()->chooseRow(0);
        // Pending events are delivered first, so the arrangement and the measurements below work
        // on the settled window.
        QCoreApplication::processEvents();
        w.ArrangeMainWindow();
        const QRect tabs = w.tabs()->geometry();
        QList<QRect> buttons;
        for (int i = 0; i < 6; ++i) {
            for (QPushButton *b : {w.leftButton(i), w.rightButton(i)}) {
                // A hidden button may keep an old rectangle, which would give false overlaps.
                if (!b->isVisibleTo(&w))
                    continue;
                const QRect r = b->geometry();
                EXPECT_FALSE(r.intersects(tabs)) << b->objectName().toStdString();
                EXPECT_TRUE(w.centralWidget()->rect().contains(r)) << b->objectName().toStdString();
                // Each button is compared with those collected before it, so every pair is checked
                // once, pairs across the two columns included.
                for (const QRect &other : buttons)
                    EXPECT_FALSE(r.intersects(other)) << b->objectName().toStdString();
                buttons.append(r);
            }
        }
        EXPECT_TRUE(w.centralWidget()->rect().contains(tabs));
        // The tabs must take more than half the width: over 683 of 1366, and over 960 of 1920.
        EXPECT_GT(tabs.width(), size.width() / 2);
        w.grab().save(QStringLiteral("%1/main_%2x%3.png").arg(folder).arg(size.width()).arg(size.height()));
        TestFiles::write(tmpFile(QStringLiteral("Exit.cmd")), {});
    }
}

// Drilling down the standard grid to a formula shows it in its can and makes it the
// window's current formula for the right-hand buttons.
TEST_F(FrmMainTest, ChosenStandardFormulaBecomesTheCurrentFormula)
{
    Frm_Main w(app);
    auto *grid = w.findChild<ZOR_FormulaSel *>(QStringLiteral("FS_Std"));
    auto *panel = w.findChild<ZOR_CanFormula *>(QStringLiteral("FW_Std"));
    // findChild() gives null for a name it does not find, so the test stops here before either
    // pointer is used.
    ASSERT_TRUE(grid && panel);
    ASSERT_TRUE(grid->isLoaded());
    EXPECT_FALSE(w.PrepareCurrentFormula(true, false)); // nothing chosen yet
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        ASSERT_TRUE(grid->chooseRow(0));
    ASSERT_TRUE(grid->formulaIsCurrent());
    EXPECT_TRUE(panel->hasFormula());
    // isHidden() reads the panel's own state and so works although the window is not shown.
    EXPECT_FALSE(panel->isHidden());
    w.selectTab(1);
    ASSERT_TRUE(w.PrepareCurrentFormula(true, false));
    EXPECT_EQ(w.currentFormula().id(), grid->currentFormula().id());
}

TEST_F(FrmMainTest, StatusBarSaysWhileTheShopDatabaseIsAway)
{
    // The shop database is switched on before the window is built, then ShopStatus reports are fed
    // in by hand; no server is contacted by these reports.
    app.config->ShopDatabaseEnabled = true;
    Frm_Main w(app);
    auto *panel = w.findChild<QLabel *>(QStringLiteral("kShopDatabase"));
    ASSERT_TRUE(panel);
    // ShopStatus is one shared instance, so its state is set explicitly instead of relying on what
    // ran before.
    ShopStatus::instance().reportReached();
    EXPECT_FALSE(panel->isVisibleTo(&w));
    ShopStatus::instance().reportAway(QStringLiteral("connection refused"));
    EXPECT_TRUE(panel->isVisibleTo(&w));
    EXPECT_EQ(panel->text(), QStringLiteral("Shop database away"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("connection refused"));
    ShopStatus::instance().reportReached();
    EXPECT_FALSE(panel->isVisibleTo(&w)) << "the panel goes when the server answers again";

    // The setting changes while the window is open, so the next report must follow its present
    // value and not the one from construction.
    app.config->ShopDatabaseEnabled = false;
    ShopStatus::instance().reportAway(QStringLiteral("connection refused"));
    EXPECT_FALSE(panel->isVisibleTo(&w)) << "a station on its own files has no shop to miss";
    // Puts the shared status back to reached for whatever test runs next.
    ShopStatus::instance().reportReached();
}
