/*
 * Pins down how permissions and station state turn into visible menus, enabled buttons and the
 * selected tab. The tests fill a RightsFacts value, pass it to RightsRules::evaluate and inspect
 * the RightsView that comes back, so no window is needed. Several tests change one fact and
 * evaluate again, which shows the effect of that fact alone. Driver capabilities take a second
 * path: applyDriverCapabilities sets flags on a DriverEnable from a callback that answers for
 * permission numbers.
 */
#include "station/Permissions.h"
#include "station/RightsRules.h"
#include "outside/driver/DriverEnable.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Baseline for the tests: a named start level, a standard database and an advanced search that
// loads. The lambda holds its own copy of the granted set, so the facts stay valid after the
// argument is gone.
RightsFacts facts(QSet<int> granted, int tab = 1)
{
    RightsFacts f;
    f.hasPermission = [granted](int n) { return granted.contains(n); };
    f.selectedTab = tab;
    f.hasStandardDatabase = true;
    f.levelName = QStringLiteral("Operator");
    f.startLevelFlag = true;
    f.ensureAdvancedSearchLoaded = [] { return true; };
    return f;
}

// Permission numbers start at 1 and include Count itself, hence the <= in the loop.
QSet<int> all()
{
    QSet<int> s;
    for (int n = 1; n <= Permission::Count; ++n)
        s.insert(n);
    return s;
}

} // namespace

// Which entries of the "Data" menu a level sees; "-" marks an entry the rules leave alone.
TEST(RightsRules, DataMenuFollowsPermissions5And23)
{
    // One character of expected stands for one entry, in the order of the names array below;
    // changing that order means changing each expected string.
    struct Case
    {
        const char *name;
        QSet<int> granted;
        bool standardDb;
        const char *expected; // Dati Prices Custom Units Components Cans Export SepData AdvSearch SelectDB AddConf SepAdv
    };
    // Take "export alone" with 23 and 20: 100010100000 has ones at positions 1, 5 and 7, so the
    // menu itself, the components and the export show, while prices, custom and units stay hidden
    // without 5.
    const Case cases[] = {
        {"none", {}, true, "0-----------"},
        {"show data alone", {5}, true, "111100000000"},
        {"show data and export", {5, 23}, true, "111100110000"},
        {"export alone", {23, 20}, true, "100010100000"},
        {"export with customise and database rights", {23, 20, 21, 28, 30}, true, "100011101111"},
        {"no standard database", {5, 28, 30}, false, "111100000010"},
    };
    const char *names[] = {"MnuDati", "MnuPrices", "MnuCustom", "MunMisure", "MnuAnComponents", "MnuAnCans",
                           "MnuExport", "MnuSepData", "MnuAdvSearch", "MnuSelectDB", "MnuAddConfiguration", "MnuSepAdv"};
    for (const Case &c : cases) {
        RightsFacts f = facts(c.granted);
        f.hasStandardDatabase = c.standardDb;
        const RightsView view = RightsRules::evaluate(f);
        QString got;
        for (const char *n : names) {
            const QString key = QString::fromLatin1(n);
            // An entry missing from the map differs from a hidden one: the rules took no decision
            // on it. With no permission at all, MnuDati is decided and the other eleven are left
            // out.
            got += view.visible.contains(key) ? (view.visible.value(key) ? QLatin1Char('1') : QLatin1Char('0'))
                                              : QLatin1Char('-');
        }
        EXPECT_EQ(got.toStdString(), c.expected) << c.name;
    }
}

TEST(RightsRules, RightButtonsPerTabAndPermission)
{
    struct Case
    {
        QSet<int> granted;
        int tab;
        bool editEnabled, deleteEnabled, manualEnabled, queueShown;
    };
    // Delete depends on the tab as well. On tab 2 it comes with 17, while on tab 3 permission 17
    // alone leaves it off and adding 26 turns it on, together with the queue button.
    const Case cases[] = {
        {{18}, 1, false, false, true, false},       // tab 1 needs permission 34 for EDIT
        {{18, 34}, 1, true, false, true, false},
        {{18}, 4, false, false, true, false},
        {{18}, 2, true, false, true, false},        // tab 2 follows 18 alone
        {{17, 18}, 2, true, true, true, false},
        {{17, 26}, 3, false, true, false, true},    // tab 3 deletes with the queue right
        {{17}, 3, false, false, false, false},
    };
    for (const Case &c : cases) {
        const RightsView v = RightsRules::evaluate(facts(c.granted, c.tab));
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(v.isEnabled(RightsRules::rightButton(1)), c.editEnabled);
        EXPECT_EQ(v.isEnabled(RightsRules::rightButton(5)), c.deleteEnabled);
        EXPECT_EQ(v.isEnabled(RightsRules::rightButton(0)), c.manualEnabled);
        EXPECT_EQ(v.isVisible(RightsRules::rightButton(4)), c.queueShown);
    }
    // With 24 as the single permission, button 3 shows while 2 and 5 stay hidden.
    const RightsView v = RightsRules::evaluate(facts({24}));
    EXPECT_TRUE(v.isVisible(RightsRules::rightButton(3)));
    EXPECT_FALSE(v.isVisible(RightsRules::rightButton(2)));
    EXPECT_FALSE(v.isVisible(RightsRules::rightButton(5)));
}

TEST(RightsRules, LosingAdvancedSearchLeavesTheSearchTab)
{
    // Starts on tab 4 without permission 29, so the rules have to move the user off a tab that is
    // about to disappear.
    RightsFacts f = facts({}, 4);
    EXPECT_FALSE(RightsRules::evaluate(f).tab4Visible);
    EXPECT_EQ(RightsRules::evaluate(f).selectTab, 1);
    // Tab 1 is the first choice to fall back on; with it hidden, tab 2 takes over.
    f.tab1Visible = false;
    EXPECT_EQ(RightsRules::evaluate(f).selectTab, 2);

    f = facts({29}, 4);
    EXPECT_TRUE(RightsRules::evaluate(f).tab4Visible);
    // A selectTab of 0 means no switch: the current tab may stay.
    EXPECT_EQ(RightsRules::evaluate(f).selectTab, 0);
    // Without its data the search tab stays hidden even with the right.
    f.ensureAdvancedSearchLoaded = [] { return false; };
    EXPECT_FALSE(RightsRules::evaluate(f).tab4Visible);

    // The search control is only asked when the right is held.
    bool asked = false;
    f = facts({}, 2);
    // The assignment is also the return value, so the callback records the call and reports
    // success at once.
    f.ensureAdvancedSearchLoaded = [&] { return asked = true; };
    RightsRules::evaluate(f);
    EXPECT_FALSE(asked);
}

TEST(RightsRules, MachineTypes)
{
    // Every permission is granted, so what is hidden in the next checks is hidden by the machine
    // type and not by a missing right.
    RightsFacts f = facts(all());
    f.machineType = 1;
    RightsView v = RightsRules::evaluate(f);
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuGestione")));
    EXPECT_FALSE(v.isVisible(RightsRules::leftButton(1)));
    EXPECT_FALSE(v.isEnabled(RightsRules::leftButton(1)));

    f.machineType = 2;
    v = RightsRules::evaluate(f);
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuGestione")));
    EXPECT_TRUE(v.isVisible(RightsRules::leftButton(1)));
    EXPECT_FALSE(v.isVisible(QStringLiteral("mnuPipesMaintenance")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuTest")));
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuParMacchina")));

    // The type-dependent entries return with type 0, and the QBX entry follows its own flag
    // although its permission is held.
    f.machineType = 0;
    f.qbxManagementEnabled = false;
    v = RightsRules::evaluate(f);
    EXPECT_TRUE(v.isVisible(QStringLiteral("mnuPipesMaintenance")));
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuTest")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("mnuManQBX")));

    v = RightsRules::evaluate(facts({}));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuManuali")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuTest")));
}

TEST(RightsRules, ToolsPasswordAndLogout)
{
    RightsFacts f = facts({});
    RightsView v = RightsRules::evaluate(f);
    // The tools menu itself stays visible without any permission, while its guarded entries and
    // their separator go.
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuStrumenti")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuOpzioni")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuOrgLogin")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("sepTools")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuPWD")));
    // At the start level with nobody logged in a logout changes nothing.
    EXPECT_FALSE(v.isVisible(RightsRules::leftButton(2)));

    // These facts are separate from the numbered permissions. They bring back the login, password
    // and logout entries, but MnuOpzioni stays hidden.
    f.mayManageOperators = true;
    f.changePasswordFlag = true;
    f.operatorsInUse = true;
    f.operatorName = QStringLiteral("Anna");
    v = RightsRules::evaluate(f);
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuOrgLogin")));
    EXPECT_FALSE(v.isVisible(QStringLiteral("MnuOpzioni")));
    EXPECT_TRUE(v.isVisible(QStringLiteral("MnuPWD")));
    EXPECT_TRUE(v.isVisible(RightsRules::leftButton(2)));

    // Without a level name the separator SepLog is hidden, even with an operator logged in.
    f.levelName.clear();
    EXPECT_FALSE(RightsRules::evaluate(f).isVisible(QStringLiteral("SepLog")));
}

TEST(RightsRules, SettingsFlagsAndDriverCapabilities)
{
    // The set holds 17 but not 18: saving a formula is allowed while editing one is not.
    const RightsView v = RightsRules::evaluate(facts({17, 19, 22, 26}));
    EXPECT_TRUE(v.AllowSaveFormula);
    EXPECT_FALSE(v.AllowEditFormula);
    EXPECT_TRUE(v.AllowCustomizeLogo);
    EXPECT_TRUE(v.AllowAdvancedOptions);
    EXPECT_TRUE(v.AllowManageQueue);

    DriverEnable e;
    // The callback answers whether a permission number is held, here 4, 9 and 11. Flags are
    // grouped with && where each must be set and with || where none may be, so a failure names the
    // group and not the flag.
    RightsRules::applyDriverCapabilities(e, [](int n) { return n == 4 || n == 9 || n == 11; });
    EXPECT_TRUE(e.ShowTankFullButton && e.ShowTankEmptyButton && e.CanCalibrate);
    EXPECT_TRUE(e.CanReplaceTank && e.CanFillPipe && e.CanStopFillPipe && e.CanStillFillPipe && e.CanEmptyPipe);
    EXPECT_FALSE(e.CanChangeTankLevel || e.CanChangeMachineParameters || e.CanIgnorePurgeAlarm || e.CanChangeAdvMovPurge);
    EXPECT_TRUE(e.ShowTankFillUpButton && e.CanAgitateTank && e.CanPurge && e.CanUseGravimetric);

    // A fresh object, so nothing set under the partial rights above carries over.
    DriverEnable everything;
    RightsRules::applyDriverCapabilities(everything, [](int) { return true; });
    // These three never follow a right.
    EXPECT_FALSE(everything.CanChangeTankUnblock);
    EXPECT_FALSE(everything.ShowComponentDetails);
    EXPECT_TRUE(everything.CanChangeTankSafetyDrop && everything.ShowTankDoseAlarm && everything.CanChangeAdvMovPurge);
}
