#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/login/LoginStore.h"
#include "station/Permissions.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

class QueueSharingAndRightsTest : public MainWindowFixture
{
protected:
    QString queueFolder() const { return app.paths.MainPath + QStringLiteral("/DispQueue"); }

    // Another station (or program) sharing the queue's folder adds an entry.
    void addFromElsewhere()
    {
        ZOR_DispenseQueue other;
        ASSERT_TRUE(other.open(queueFolder())) << other.lastError().toStdString();
        ASSERT_TRUE(other.add(DemoStation::firstFormula(*app.db))) << other.lastError().toStdString();
    }
};

} // namespace

// The queue is read again from its store three minutes after the last reading, not before:
// what other stations add shows up then without reading the store at every refresh.
TEST_F(QueueSharingAndRightsTest, EntriesAddedElsewhereShowAfterThreeMinutes)
{
    ManualClock clock;
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ASSERT_NE(w.dispenseQueue(), nullptr);
    const int before = w.dispenseQueue()->count();
    addFromElsewhere();

    clock.advance(180000);
    w.RefreshDispenseQueue();
    EXPECT_EQ(w.dispenseQueue()->count(), before);
    clock.advance(1);
    w.RefreshDispenseQueue();
    EXPECT_EQ(w.dispenseQueue()->count(), before + 1);

    // The three minutes start again from that reading.
    addFromElsewhere();
    clock.advance(1);
    w.RefreshDispenseQueue();
    EXPECT_EQ(w.dispenseQueue()->count(), before + 1);
    clock.advance(180000);
    w.RefreshDispenseQueue();
    EXPECT_EQ(w.dispenseQueue()->count(), before + 2);
}

// With the formula folder's files going to the queue, the queue lists that folder's files; the
// setting turned off, it lists them no more.
TEST_F(QueueSharingAndRightsTest, TheFormulaFolderFeedsTheQueueOnlyWhileTheSettingSaysSo)
{
    app.config->ExtPath = tmp.filePath(QStringLiteral("orders"));
    QDir().mkpath(app.config->ExtPath);
    app.config->ExtEntireFolder = true;
    app.config->ExtInQueue = true;
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ASSERT_FALSE(w.externalReader()->watchedFolder().isEmpty());
    EXPECT_EQ(w.dispenseQueue()->externalFolder(), w.externalReader()->watchedFolder());
    app.config->ExtInQueue = false;
    w.RefreshDispenseQueue();
    EXPECT_EQ(w.dispenseQueue()->externalFolder(), QString());
}

// A file dropped in the queue's intake folder that is no formula is set aside, never queued.
TEST_F(QueueSharingAndRightsTest, ADroppedFileThatIsNoFormulaIsSetAside)
{
    const QString intake = app.paths.MainPath + QStringLiteral("/DispQueue/DBExtToProcess");
    QDir().mkpath(intake);
    Frm_Main w(app);
    QSignalSpy ready(&w, &Frm_Main::ready);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(ready.count() == 1 || ready.wait(3000));
    {
        QFile f(intake + QStringLiteral("/note.part"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Dear shop, please call me back.\n");
    }
    ASSERT_TRUE(QFile::rename(intake + QStringLiteral("/note.part"), intake + QStringLiteral("/note.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(intake + QStringLiteral("/note.txt")); }, 8000));
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    const QStringList refused = QDir(intake + QStringLiteral("/Refused")).entryList(QDir::Files);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().endsWith(QStringLiteral("note.txt"))) << refused.first().toStdString();
    w.requestQuit();
}

// The Delete key removes the chosen queue entry (after its question) only for a level with the
// queue's management right; the right follows each login.
TEST_F(QueueSharingAndRightsTest, TheDeleteKeyRemovesAnEntryOnlyWithTheQueuesRight)
{
    {
        LoginStore store;
        ASSERT_TRUE(store.open(app.login->databaseFile()).ok);
        LoginLevel start = *store.level(store.startLevel());
        start.permissions.remove(Permission::ManageQueue);
        ASSERT_TRUE(store.updateLevel(start).ok);
    }
    ASSERT_TRUE(app.login->setDatabaseFile(app.login->databaseFile()));
    ASSERT_FALSE(app.login->hasPermission(Permission::ManageQueue));
    addFromElsewhere();
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);

    // The tab of a queue with entries can be chosen, and shows them.
    EXPECT_TRUE(w.tabs()->isTabVisible(2));
    EXPECT_TRUE(w.tabs()->isTabEnabled(2));
    EXPECT_TRUE(w.queueView()->isVisibleTo(&w));
    EXPECT_TRUE(w.queueView()->isEnabled());

    QTest::keyClick(w.queueView()->table(), Qt::Key_Delete);
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(w.dispenseQueue()->count(), 1);

    loginAsAdministrator(w);
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    box.clear();
    box.queueAnswer(MsgResult::Yes);
    QTest::keyClick(w.queueView()->table(), Qt::Key_Delete);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("Remove formula from queue")));
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    // The empty queue's tab goes, and the window goes to the first tab it shows.
    EXPECT_FALSE(w.tabs()->isTabVisible(2));
    EXPECT_FALSE(w.queueView()->isVisibleTo(&w));
    EXPECT_EQ(w.selectedTab(), w.isTabVisible(1) ? 1 : 2);
}
