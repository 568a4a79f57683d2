#include "MainWindowFixture.h"
#include "ConfirmingDispenseDialogs.h"

#include "dispensing/CheckDispenseRules.h"
#include "dispensing/DispenseRequest.h"
#include "labels/LabelPrintBackend.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/utilities/IniFile.h"
#include "support/CountingLabelPrinter.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"
#include "outside/login/LoginStore.h"

#include <QImage>
#include <QPainter>

#include <functional>

namespace {

// The dose window: what happens while it is open.
class DoseWindow : public ConfirmingDispenseDialogs
{
public:
    using ConfirmingDispenseDialogs::ConfirmingDispenseDialogs;
    std::unique_ptr<DispenseProgressView> showProgress(Driver &, const Formula &, const DriverFormula &) override
    {
        ++opened;
        if (meanwhile)
            std::exchange(meanwhile, {})();
        return nullptr;
    }
    std::function<void()> meanwhile;
    int opened = 0;
};

using CountingPrinter = CountingLabelPrinter;

class QueueDispenseTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        DriverParameters &p = app.driver->cParameters();
        p.MsPerCC = p.MsPerCan = p.MsPerAgitationSecond = p.MsPerWeighing = 0;
        DispenseRulesCheck::resetEngine();
        app.config->AllowManageQueue = true;
        addEntry(2);
    }
    // An entry another program put in the queue before the window opened.
    void addEntry(int cans = 1)
    {
        ZOR_DispenseQueue queue;
        ASSERT_TRUE(queue.open(app.paths.MainPath + QStringLiteral("/DispQueue")));
        Formula formula = DemoStation::firstFormula(*app.db);
        formula.setNumberOfCans(cans);
        ASSERT_TRUE(queue.add(formula)) << queue.lastError().toStdString();
    }
    void TearDown() override
    {
        DispenseRulesCheck::resetEngine();
        MainWindowFixture::TearDown();
    }
    void chooseTheEntry(Frm_Main &w)
    {
        w.RefreshDispenseQueue();
        ASSERT_EQ(w.dispenseQueue()->count(), 1);
        w.selectTab(3);
        w.queueView()->setSelectedPosition(1);
    }
    DoseWindow doseWindow{app};
};

} // namespace

// While an entry doses, another request to dose from the queue is not taken: the entry is
// dosed once, its cans counted once.
TEST_F(QueueDispenseTest, ARequestWhileAnEntryDosesIsNotTaken)
{
    Frm_Main w(app);
    chooseTheEntry(w);
    const double before = totalLevel(*app.driver);
    doseWindow.meanwhile = [&] { w.DispenseFromQueue(); };
    w.DispenseFromQueue();
    EXPECT_EQ(doseWindow.opened, 1);
    EXPECT_LT(totalLevel(*app.driver), before);
    EXPECT_EQ(w.dispenseQueue()->count(), 0) << "both cans of the entry dosed once";
    w.requestQuit();
}

// A queue entry prints its labels like any other dose (here one per can before dosing).
TEST_F(QueueDispenseTest, AQueueEntryPrintsItsLabels)
{
    ManualClock clock; // the pause between copies passes at once
    IniDocument layout;
    layout.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QStringLiteral("1"));
    layout.setValue(QStringLiteral("General"), QStringLiteral("AutoPrintMode"), QStringLiteral("3"));
    layout.setValue(QStringLiteral("R1"), QStringLiteral("NInfo"), QStringLiteral("1"));
    layout.setValue(QStringLiteral("R1I1"), QStringLiteral("eInfo"), QStringLiteral("19"));
    QDir().mkpath(app.paths.MainPath + QStringLiteral("/Layout"));
    ASSERT_TRUE(layout.save(app.paths.MainPath + QStringLiteral("/Layout/") + app.config->LayoutNameStd));
    Frm_Main w(app);
    CountingPrinter printer;
    chooseTheEntry(w);
    w.DispenseFromQueue();
    EXPECT_EQ(doseWindow.opened, 1);
    EXPECT_EQ(printer.pages, 2);
    w.requestQuit();
}

// The operator chose another standard formula while the entry dosed: what was poured is no
// longer counted against the entry, which stays in the queue with its cans.
TEST_F(QueueDispenseTest, CansCountForTheEntryOnlyWhileItsFormulaIsTheOneShown)
{
    Frm_Main w(app);
    auto *grid = w.findChild<ZOR_FormulaSel *>(QStringLiteral("FS_Std"));
    ASSERT_TRUE(grid && grid->isLoaded());
    chooseTheEntry(w);
    doseWindow.meanwhile = [&] {
        for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
            grid->chooseRow(0);
    };
    w.DispenseFromQueue();
    ASSERT_EQ(doseWindow.opened, 1);
    ASSERT_TRUE(grid->formulaIsCurrent());
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    EXPECT_EQ(w.dispenseQueue()->entry(1).dosedCans, 0);
    w.requestQuit();
}

// One entry dosed, the next one doses too.
TEST_F(QueueDispenseTest, EntriesAreDosedOneAfterTheOther)
{
    addEntry();
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ASSERT_EQ(w.dispenseQueue()->count(), 2);
    w.selectTab(3);
    for (int left : {1, 0}) {
        w.queueView()->setSelectedPosition(1);
        w.DispenseFromQueue();
        EXPECT_EQ(w.dispenseQueue()->count(), left);
    }
    EXPECT_EQ(doseWindow.opened, 2);
    // The window went back to the standard formulas, which show as after any other choice.
    EXPECT_EQ(w.selectedTab(), 1);
    EXPECT_TRUE(w.findChild<ZOR_FormulaSel *>(QStringLiteral("FS_Std"))->isVisibleTo(&w));
    w.requestQuit();
}

// A formula shown from the queue is the station's own once its entry is gone (removed while
// the operator looked at it): its dose counts for no entry and leaves the window where it is,
// though the queue holds another entry by then.
TEST_F(QueueDispenseTest, AFormulaShownFromAnEntryThatWentDosesAsTheStationsOwn)
{
    Frm_Main w(app);
    chooseTheEntry(w);
    Q_EMIT w.queueView()->displayRequested();
    ASSERT_EQ(w.selectedTab(), 1);
    ASSERT_EQ(w.dispenseSource(false), DispenseRequestHost::FromQueue);
    ASSERT_TRUE(w.dispenseQueue()->remove(1));
    w.RefreshDispenseQueue();
    ASSERT_TRUE(w.dispenseQueue()->add(DemoStation::firstFormula(*app.db)));
    w.RefreshDispenseQueue();

    w.dispenseFromPanel(false);
    EXPECT_EQ(doseWindow.opened, 1);
    EXPECT_EQ(w.selectedTab(), 1);
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    EXPECT_EQ(w.dispenseQueue()->entry(1).dosedCans, 0);
    w.requestQuit();
}

namespace {
// The operator's login window, noting what other programs could see while it is open.
class WatchingLoginDialogs : public ScriptedLoginDialogs
{
public:
    std::optional<OperatorLoginAnswer> askOperatorLogin(const LoginSetup &setup, const QStringList &names) override
    {
        if (meanwhile)
            meanwhile();
        return ScriptedLoginDialogs::askOperatorLogin(setup, names);
    }
    std::function<void()> meanwhile;
};
} // namespace

// While the station doses an entry, and while the operator logs in for it, other programs find
// it busy and its command and intake watchers off; afterwards free again, the operator who
// logged in for the dose logged out. The operator's choice from the list doses as the dose key.
TEST_F(QueueDispenseTest, WhileAnEntryIsChosenAndDosedTheStationIsBusyForOtherPrograms)
{
    ASSERT_TRUE(QDir().mkpath(app.paths.MainPath + QStringLiteral("/DispQueue/DBExtToProcess")));
    addEntry();
    Frm_Main w(app);
    app.markers.setProcessingPaths(tmpFile(QStringLiteral("PROCESS.dat")), tmpFile(QStringLiteral("INPUT.dat")));
    const QString busyMarker = tmpFile(QStringLiteral("0.bsy"));
    auto seen = [&] {
        return QStringLiteral("busy %1, processing %2, intake %3")
            .arg(QFile::exists(busyMarker))
            .arg(app.markers.processingHeld())
            .arg(w.queueWatcher()->isEnabled());
    };
    const QString busy = QStringLiteral("busy 1, processing 1, intake 0");
    const QString free = QStringLiteral("busy 0, processing 0, intake 1");
    QStringList during;
    doseWindow.meanwhile = [&] { during << seen(); };

    w.RefreshDispenseQueue();
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    w.DispenseFromQueue();
    EXPECT_EQ(during, QStringList{busy});
    EXPECT_EQ(seen(), free);

    // A station whose start level is above the lowest, used by named operators.
    {
        LoginStore store;
        ASSERT_TRUE(store.open(app.login->databaseFile()).ok);
        ASSERT_TRUE(store.setStartLevel(2).ok);
        ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), 2, QStringLiteral("Anna-123")).ok);
        ASSERT_TRUE(store.setOperatorsInUse(true).ok);
    }
    ASSERT_TRUE(app.login->setDatabaseFile(app.login->databaseFile()));
    ASSERT_EQ(app.login->levelNumber(), 2);
    app.config->AlwaysLoginOperatorBeforeDispense = true;
    WatchingLoginDialogs login;
    login.op(QStringLiteral("Anna"), QStringLiteral("Anna-123"));
    login.meanwhile = [&] { during << seen(); };
    during.clear();
    doseWindow.meanwhile = [&] { during << seen() + QStringLiteral(", ") + app.login->operatorName(); };
    w.queueView()->setSelectedPosition(1);
    Q_EMIT w.queueView()->chosen();
    EXPECT_EQ(during, (QStringList{busy, busy + QStringLiteral(", Anna")}));
    EXPECT_EQ(doseWindow.opened, 2);
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    EXPECT_EQ(seen(), free);
    EXPECT_EQ(app.login->operatorName(), QString());
    w.requestQuit();
}

// The base can's barcode is checked on the queue's road as on the operator's: unscanned, the
// entry is not dosed.
TEST_F(QueueDispenseTest, AnEntryWhoseBaseCanIsNotScannedIsNotDosed)
{
    app.config->BaseCanBarcodeCheck = true;
    Frm_Main w(app);
    chooseTheEntry(w);
    const double before = totalLevel(*app.driver);
    w.DispenseFromQueue();
    EXPECT_EQ(doseWindow.opened, 0);
    EXPECT_EQ(totalLevel(*app.driver), before);
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    EXPECT_EQ(w.dispenseQueue()->entry(1).dosedCans, 0);
    w.requestQuit();
}

// A formula shown from an entry and dosed from its panel counts for the entry: the window goes
// back to the queue while it holds entries, and stays with the formulas once the last is dosed.
TEST_F(QueueDispenseTest, AnEntryDosedFromItsPanelCountsForTheEntry)
{
    addEntry();
    Frm_Main w(app);
    w.RefreshDispenseQueue();
    ASSERT_EQ(w.dispenseQueue()->count(), 2);
    for (const int left : {1, 0}) {
        SCOPED_TRACE(left);
        w.selectTab(3);
        w.queueView()->setSelectedPosition(1);
        Q_EMIT w.queueView()->displayRequested();
        ASSERT_EQ(w.selectedTab(), 1);
        w.dispenseFromPanel(false);
        EXPECT_EQ(w.dispenseQueue()->count(), left);
        EXPECT_EQ(w.tabs()->tabText(2), left ? QStringLiteral("Dispense queue (1)") : QStringLiteral("Dispense queue"));
        EXPECT_EQ(w.selectedTab(), left ? 3 : 1);
    }
    EXPECT_EQ(doseWindow.opened, 2);
    w.requestQuit();
}
