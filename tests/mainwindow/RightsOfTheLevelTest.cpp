#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QPushButton>

using RightsOfTheLevelTest = MainWindowFixture;

// The window asks the login what the level may do: the supervisor manages operators (the
// organiser shows) and may change the level's password; the start level may neither, and has
// no logout; a station without a machine has no canisters button whatever the level.
TEST_F(RightsOfTheLevelTest, TheWindowShowsWhatTheLoggedInLevelMayDo)
{
    Frm_Main w(app);
    ASSERT_TRUE(app.login->startLevelFlag());
    EXPECT_FALSE(w.menuAction(QStringLiteral("MnuOrgLogin"))->isVisible());
    EXPECT_FALSE(w.menuAction(QStringLiteral("MnuPWD"))->isVisible());
    EXPECT_FALSE(w.leftButton(2)->isVisibleTo(&w));
    EXPECT_TRUE(w.leftButton(1)->isVisibleTo(&w));

    dialogs.level(2);
    dialogs.newPassword(QStringLiteral("Super-1"), QStringLiteral("Super-1"));
    w.leftButtonClicked(3);
    ASSERT_EQ(app.login->levelNumber(), 2);
    ASSERT_FALSE(app.login->mayManageLevels());
    ASSERT_TRUE(app.login->mayManageOperators());
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuOrgLogin"))->isVisible());
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuPWD"))->isVisible());
    EXPECT_TRUE(w.leftButton(2)->isVisibleTo(&w));

    app.state.MachineType = MachineFamily::NoMachine;
    w.ApplyRights();
    EXPECT_FALSE(w.leftButton(1)->isVisibleTo(&w));
}

// The busy pointer shown while the rights are applied is the window's own: a busy pointer
// another job put up before is still there afterwards.
TEST_F(RightsOfTheLevelTest, ApplyingTheRightsTakesDownOnlyItsOwnBusyPointer)
{
    Frm_Main w(app);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    w.ApplyRights();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
