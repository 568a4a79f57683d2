#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/login/LoginStore.h"
#include "station/Permissions.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <functional>

namespace {

// The rules themselves are tested without a window; these tests hold the window to what it
// hands the rules (the level, the tab, the station) and to applying what they decide.
class RightsOfTheLevelInTheWindow : public MainWindowFixture
{
protected:
    static QSet<int> allPermissions()
    {
        QSet<int> all;
        for (int n = 1; n <= Permission::Count; ++n)
            all.insert(n);
        return all;
    }

    // The start level (the one the station is at) gets these rights; the login reads them again.
    void setStartLevelRights(const QSet<int> &permissions, const QSet<int> &ownRights = {})
    {
        {
            LoginStore store;
            ASSERT_TRUE(store.open(app.login->databaseFile()).ok);
            LoginLevel start = *store.level(store.startLevel());
            start.permissions = permissions;
            start.ownRights = ownRights;
            ASSERT_TRUE(store.updateLevel(start).ok);
        }
        ASSERT_TRUE(app.login->setDatabaseFile(app.login->databaseFile()));
    }

    QPushButton *colourButton(Frm_Main &w) { return w.findChild<QPushButton *>(QStringLiteral("Cmd_FindByColour")); }

    // The editor, label and price windows are there, so that only the rights decide their buttons.
    static void giveTheButtonsTheirWindows(Frm_Main &w)
    {
        w.hooks().formulaEditor = [](QWidget *, Formula *) { return false; };
        w.hooks().printLabels = [](QWidget *, Formula &) {};
        w.hooks().priceSheet = [](QWidget *, Formula &) {};
        w.refreshCommands();
    }
};

} // namespace

// Each right reaches what it governs when the level changes, both ways: taken away, the flag,
// control or driver capability it decides goes off; given back, on again.
TEST_F(RightsOfTheLevelInTheWindow, EachRightReachesWhatItGoverns)
{
    Frm_Main w(app);
    giveTheButtonsTheirWindows(w);
    QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
    w.CreateAdvancedSearch();
    ASSERT_TRUE(built.wait(60000));
    ASSERT_FALSE(app.db->standardDatabases().isEmpty());
    const Class_Config &c = *app.config;
    struct Row
    {
        int permission;
        const char *what;
        std::function<bool()> on;
    };
    const QList<Row> rows {
        {Permission::ManageCustomFormulas, "custom formulas may be saved", [&] { return c.AllowSaveFormula; }},
        {Permission::NewEditFormulaButtons, "formulas may be edited", [&] { return c.AllowEditFormula; }},
        {Permission::ChangeLogo, "the logo may be customised", [&] { return c.AllowCustomizeLogo; }},
        {Permission::AdvancedSettings, "advanced options", [&] { return c.AllowAdvancedOptions; }},
        {Permission::ManageQueue, "the queue may be managed", [&] { return c.AllowManageQueue; }},
        {Permission::ManageQueue, "the queue view manages", [&] { return w.queueView()->manageFlag(); }},
        {Permission::TankCalibration, "the driver may calibrate", [&] { return app.driver->cEnable().CanCalibrate; }},
        {Permission::PriceButton, "PRICE shown", [&] { return w.rightButton(3)->isVisibleTo(&w); }},
        {Permission::PriceButton, "PRICE enabled", [&] { return w.rightButton(3)->isEnabled(); }},
        {Permission::UseAdvancedSearch, "the search tab", [&] { return w.isTabVisible(4); }},
        {Permission::UseAdvancedSearch, "FIND BY COLOUR", [&] { return colourButton(w)->isVisibleTo(&w); }},
        {Permission::CreateAdvancedSearch, "Create Advanced Search (a standard database exists)",
         [&] { return w.menuAction(QStringLiteral("MnuAdvSearch"))->isVisible(); }},
        {Permission::ShowMachineParameters, "Machine parameters (a station with a machine)",
         [&] { return w.menuAction(QStringLiteral("MnuParMacchina"))->isVisible(); }},
        {Permission::ShowOptions, "Options", [&] { return w.menuAction(QStringLiteral("MnuOpzioni"))->isVisible(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        setStartLevelRights(allPermissions());
        w.ApplyRights();
        EXPECT_TRUE(row.on());
        QSet<int> without = allPermissions();
        without.remove(row.permission);
        setStartLevelRights(without);
        w.ApplyRights();
        EXPECT_FALSE(row.on());
    }
    w.requestQuit();
}

// The buttons that follow the chosen tab: "DELETE FORMULA" deletes custom formulas on tab 2 only;
// "EDIT FORMULA" on the standard formulas' tab needs its own right, on tab 2 the editing right alone.
// The buttons no right governs stay usable.
TEST_F(RightsOfTheLevelInTheWindow, TheButtonsFollowTheChosenTab)
{
    QSet<int> rights = allPermissions();
    rights.remove(Permission::EditStandardFormula);
    setStartLevelRights(rights);
    Frm_Main w(app);
    giveTheButtonsTheirWindows(w);
    ASSERT_TRUE(w.isTabVisible(1));
    QPushButton *deleteFormula = w.rightButton(5);
    QPushButton *editFormula = w.rightButton(1);

    w.selectTab(1);
    w.ApplyRights();
    EXPECT_FALSE(deleteFormula->isEnabled());
    EXPECT_FALSE(editFormula->isEnabled());
    EXPECT_TRUE(w.rightButton(0)->isEnabled()); // "MANUAL FORMULA"

    w.selectTab(2);
    w.ApplyRights();
    EXPECT_TRUE(deleteFormula->isEnabled());
    EXPECT_TRUE(editFormula->isEnabled());

    // "EXIT" and "LOGIN"
    for (int i : {0, 3})
        EXPECT_TRUE(w.leftButton(i)->isEnabled()) << "left button " << i;
    w.requestQuit();
}

// Losing the search right while the search tab is chosen moves the window to the standard
// formulas, or to the custom ones when the standard tab is not shown.
TEST_F(RightsOfTheLevelInTheWindow, LosingTheSearchRightLeavesTheSearchTab)
{
    Frm_Main w(app);
    QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
    w.CreateAdvancedSearch();
    ASSERT_TRUE(built.wait(60000));
    QSet<int> without = allPermissions();
    without.remove(Permission::UseAdvancedSearch);
    for (const bool standardShown : {true, false}) {
        SCOPED_TRACE(standardShown ? "standard tab shown" : "standard tab hidden");
        setStartLevelRights(allPermissions());
        w.ApplyRights();
        ASSERT_TRUE(w.isTabVisible(4));
        w.selectTab(4);
        w.tabs()->setTabVisible(0, standardShown);
        setStartLevelRights(without);
        w.ApplyRights();
        EXPECT_FALSE(w.isTabVisible(4));
        EXPECT_EQ(w.selectedTab(), standardShown ? 1 : 2);
    }
    w.requestQuit();
}

// Who is logged in decides the login commands: a level that may manage levels organises the
// login even without the options; an operator logged in at the start level may log out.
// The status bar names who is logged in, and the window is usable again with the pointer restored.
TEST_F(RightsOfTheLevelInTheWindow, WhoIsLoggedInDecidesTheLoginCommands)
{
    setStartLevelRights({}, {int(OwnRight::ManageLevels)});
    Frm_Main w(app);
    EXPECT_TRUE(w.menuAction(QStringLiteral("MnuOrgLogin"))->isVisible());
    EXPECT_FALSE(w.leftButton(2)->isVisibleTo(&w));

    {
        LoginStore store;
        ASSERT_TRUE(store.open(app.login->databaseFile()).ok);
        ASSERT_TRUE(store.addOperator(QStringLiteral("Anna"), store.startLevel(), QStringLiteral("Anna-123")).ok);
        ASSERT_TRUE(store.setOperatorsInUse(true).ok);
    }
    ASSERT_TRUE(app.login->setDatabaseFile(app.login->databaseFile()));
    dialogs.op(QStringLiteral("Anna"), QStringLiteral("Anna-123"));
    w.leftButtonClicked(3);
    ASSERT_EQ(app.login->operatorName(), QStringLiteral("Anna"));
    ASSERT_TRUE(app.login->startLevelFlag());
    EXPECT_TRUE(w.leftButton(2)->isVisibleTo(&w));
    EXPECT_EQ(w.statusText(QStringLiteral("kLogin")), QStringLiteral("Anna"));

    w.setEnabled(false);
    w.ApplyRights();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.requestQuit();
}

// The station, not only the level, decides the machine's commands: a station that gets its
// machine back (a configuration with one) has a usable "CANISTERS" button again, and the QBX
// entry follows the can-handling manager.
TEST_F(RightsOfTheLevelInTheWindow, TheStationDecidesTheMachineCommands)
{
    setStartLevelRights(allPermissions());
    Frm_Main w(app);
    app.state.MachineType = MachineFamily::NoMachine;
    w.ApplyRights();
    ASSERT_FALSE(w.leftButton(1)->isEnabled());
    app.state.MachineType = MachineFamily::Tessaro;
    w.ApplyRights();
    EXPECT_TRUE(w.leftButton(1)->isVisibleTo(&w));
    EXPECT_TRUE(w.leftButton(1)->isEnabled());

    for (const bool manager : {true, false}) {
        SCOPED_TRACE(manager ? "with the can manager" : "without the can manager");
        app.config->QBXManagementEnabled = manager;
        w.ApplyRights();
        EXPECT_EQ(w.menuAction(QStringLiteral("mnuManQBX"))->isVisible(), manager);
    }
    w.requestQuit();
}

// A button the level loses leaves no gap: the column closes up over its place.
TEST_F(RightsOfTheLevelInTheWindow, TheButtonColumnClosesUpOverAHiddenButton)
{
    setStartLevelRights(allPermissions());
    Frm_Main w(app);
    w.resize(1280, 1024);
    w.ApplyRights();
    ASSERT_TRUE(w.rightButton(3)->isVisibleTo(&w));
    const QPoint priceAt = w.rightButton(3)->pos();
    QSet<int> without = allPermissions();
    without.remove(Permission::PriceButton);
    setStartLevelRights(without);
    w.ApplyRights();
    ASSERT_FALSE(w.rightButton(3)->isVisibleTo(&w));
    bool taken = false;
    for (int i = 0; i < 6; ++i)
        taken = taken || (w.rightButton(i)->isVisibleTo(&w) && w.rightButton(i)->pos() == priceAt);
    EXPECT_TRUE(taken) << "no button stands where PRICE stood";
    w.requestQuit();
}
