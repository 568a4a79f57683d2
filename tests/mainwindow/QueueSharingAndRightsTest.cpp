#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/login/LoginStore.h"
#include "station/Permissions.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"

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

    ManualClock clock;
};

} // namespace

// The queue is read again from its store three minutes after the last reading, not before:
// what other stations add shows up then without reading the store at every refresh.
TEST_F(QueueSharingAndRightsTest, EntriesAddedElsewhereShowAfterThreeMinutes)
{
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
}
