#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "support/DemoStation.h"

#include <QDir>
#include <QTabWidget>
#include <QTableWidget>

using QueueTab = MainWindowFixture;

// The queue's tab is there while the queue holds entries, counting them, and usable only then;
// its list follows the queue while it is shown. When the last entry goes while the queue is
// shown, the window moves to the standard formulas, or to the custom ones when the standard tab
// is not shown (not to the search tab beside the queue's), and an empty queue numbers its next
// entry from 1 again.
TEST_F(QueueTab, TheTabComesWithTheFirstEntryAndGoesWithTheLast)
{
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ZOR_DispenseQueue *queue = w.dispenseQueue();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->count(), 0);
    w.tabs()->setTabVisible(3, true);
    for (const bool standardShown : {true, false}) {
        SCOPED_TRACE(standardShown ? "standard tab shown" : "standard tab hidden");
        ASSERT_TRUE(queue->add(DemoStation::firstFormula(*app.db))) << queue->lastError().toStdString();
        EXPECT_EQ(queue->entry(1).number, 1);
        w.selectTab(2);
        w.RefreshDispenseQueue();
        EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue (1)"));
        EXPECT_TRUE(w.tabs()->isTabVisible(2));
        EXPECT_TRUE(w.tabs()->isTabEnabled(2));
        EXPECT_FALSE(w.queueView()->isVisibleTo(&w)) << "another tab is chosen";

        w.selectTab(3);
        w.RefreshDispenseQueue();
        EXPECT_TRUE(w.queueView()->isVisibleTo(&w));
        EXPECT_TRUE(w.queueView()->isEnabled());
        EXPECT_EQ(w.queueView()->table()->rowCount(), 1);
        ASSERT_TRUE(queue->add(DemoStation::firstFormula(*app.db)));
        w.RefreshDispenseQueue();
        EXPECT_EQ(w.queueView()->table()->rowCount(), 2);
        ASSERT_TRUE(queue->remove(2));

        w.tabs()->setTabVisible(0, standardShown);
        ASSERT_TRUE(queue->remove(1));
        w.RefreshDispenseQueue();
        EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue"));
        EXPECT_FALSE(w.tabs()->isTabVisible(2));
        EXPECT_FALSE(w.tabs()->isTabEnabled(2));
        EXPECT_FALSE(w.queueView()->isVisibleTo(&w));
        EXPECT_FALSE(w.queueView()->isEnabled());
        EXPECT_EQ(w.selectedTab(), standardShown ? 1 : 2);
    }
    w.requestQuit();
}

// The queue's folder holds what the stations sharing it share: the view's columns, and the
// intake folder other programs drop their formulas in, which the window watches once it exists.
TEST_F(QueueTab, TheQueuesFolderHoldsItsColumnsAndItsIntake)
{
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    const QString folder = app.paths.MainPath + QStringLiteral("/DispQueue");
    EXPECT_EQ(QDir::cleanPath(w.queueView()->columnsFile()), folder + QStringLiteral("/Columns.ini"));

    const QString intake = folder + QStringLiteral("/DBExtToProcess");
    ASSERT_TRUE(QDir().mkpath(intake));
    w.RefreshDispenseQueue();
    EXPECT_EQ(QDir::cleanPath(w.queueWatcher()->folder()), intake);
    EXPECT_GT(w.queueWatcher()->interval(), 0);
    w.requestQuit();
}

// The operator's "add to the queue" puts the formula shown in the queue, whose tab comes with it.
TEST_F(QueueTab, TheFormulaShownGoesToTheQueue)
{
    Frm_Main w(app);
    auto *grid = w.findChild<ZOR_FormulaSel *>(QStringLiteral("FS_Std"));
    ASSERT_TRUE(grid && grid->isLoaded());
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        grid->chooseRow(0);
    ASSERT_TRUE(grid->formulaIsCurrent());
    w.selectTab(1);
    w.rightButtonClicked(4);
    ASSERT_NE(w.dispenseQueue(), nullptr);
    EXPECT_EQ(w.dispenseQueue()->count(), 1);
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue (1)"));
    w.requestQuit();
}
