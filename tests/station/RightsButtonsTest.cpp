#include "station/Permissions.h"
#include "station/RightsRules.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

RightsView viewWith(const QSet<int> &granted)
{
    RightsFacts f;
    f.hasPermission = [granted](int n) { return granted.contains(n); };
    f.selectedTab = 2;
    f.hasStandardDatabase = true;
    f.ensureAdvancedSearchLoaded = [] { return true; };
    return RightsRules::evaluate(f);
}

} // namespace

// "New formula" and "Edit formula" are shown, not only enabled, for a level with their right;
// "Shade a trial...", which ends in the editor, with them.
TEST(RightsButtons, TheFormulaButtonsShowOnlyWithTheirRight)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        const RightsView view = viewWith(right ? QSet<int>{Permission::NewEditFormulaButtons} : QSet<int>{});
        for (int button : {0, 1}) {
            EXPECT_EQ(view.visible.value(RightsRules::rightButton(button)), right) << button;
            EXPECT_EQ(view.enabled.value(RightsRules::rightButton(button)), right) << button;
        }
        EXPECT_EQ(view.visible.value(QStringLiteral("mnuShade")), right);
    }
}

// The separator above the advanced entries of the "Data" menu shows with either of them.
TEST(RightsButtons, TheAdvancedSeparatorShowsWithEitherAdvancedEntry)
{
    const struct
    {
        QSet<int> granted;
        bool search, select, separator;
    } cases[] = {
        {{Permission::ShowData, Permission::CreateAdvancedSearch}, true, false, true},
        {{Permission::ShowData, Permission::DatabaseManagement}, false, true, true},
        {{Permission::ShowData}, false, false, false},
    };
    for (const auto &c : cases) {
        const RightsView view = viewWith(c.granted);
        EXPECT_EQ(view.visible.value(QStringLiteral("MnuAdvSearch")), c.search);
        EXPECT_EQ(view.visible.value(QStringLiteral("MnuSelectDB")), c.select);
        EXPECT_EQ(view.visible.value(QStringLiteral("MnuSepAdv")), c.separator);
    }
}

// The canisters button and the machine menu belong to a station with a machine.
TEST(RightsButtons, TheMachinesButtonAndMenuFollowTheMachine)
{
    for (const int type : {MachineFamily::Tessaro, MachineFamily::NoMachine, MachineFamily::Corvel}) {
        SCOPED_TRACE(type);
        RightsFacts f;
        f.hasPermission = [](int) { return true; };
        f.machineType = type;
        f.ensureAdvancedSearchLoaded = [] { return true; };
        const RightsView view = RightsRules::evaluate(f);
        const bool machine = type != MachineFamily::NoMachine;
        EXPECT_EQ(view.visible.value(RightsRules::leftButton(1)), machine);
        EXPECT_EQ(view.enabled.value(RightsRules::leftButton(1)), machine);
        EXPECT_EQ(view.visible.value(QStringLiteral("MnuGestione")), machine);
    }
}

// Each entry below shows for a level with every right and hides when its own right alone is
// taken away (on a Tessaro station with a standard database).
TEST(RightsButtons, EachEntryNeedsItsOwnRight)
{
    const struct
    {
        const char *entry;
        int right;
    } cases[] = {
        {"MnuParMacchina", Permission::ShowMachineParameters}, {"MnuTest", Permission::TankCalibration},
        {"mnuPipesMaintenance", Permission::ShowMaintenance},  {"sepMaintenance", Permission::ShowMaintenance},
        {"MnuManuali", Permission::ShowManualCommands},         {"MnuOpzioni", Permission::ShowOptions},
        {"Cmd_Right_3", Permission::PriceButton},                {"Cmd_Right_2", Permission::LabelButton},
        {"Cmd_Right_4", Permission::ManageQueue},                {"MnuPrices", Permission::ShowData},
        {"MnuCustom", Permission::ShowData},                     {"MunMisure", Permission::ShowData},
        {"MnuAnComponents", Permission::CustomizeComponents},   {"MnuAnCans", Permission::CustomizePails},
        {"MnuExport", Permission::ExportData},                   {"MnuSepData", Permission::ExportData},
        {"MnuAdvSearch", Permission::CreateAdvancedSearch},     {"MnuSelectDB", Permission::DatabaseManagement},
        {"MnuAddConfiguration", Permission::DatabaseManagement},
    };
    QSet<int> every;
    for (int n = 1; n <= Permission::Count; ++n)
        every.insert(n);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromLatin1(c.entry);
        EXPECT_TRUE(viewWith(every).visible.value(entry));
        QSet<int> without = every;
        without.remove(c.right);
        EXPECT_FALSE(viewWith(without).visible.value(entry, true));
    }
}

// The tools menu always shows; its separator and the login organiser follow the options right
// and the level's own rights over levels and operators; a Corvel machine has no pipes
// maintenance or tank test; changing the password needs a named level that may change it; the
// logout button shows for any level but the start one, or for a logged-in operator.
TEST(RightsButtons, TheToolsAndLoginEntriesFollowTheLevel)
{
    const auto evaluate = [](const std::function<void(RightsFacts &)> &adjust) {
        RightsFacts f;
        f.hasPermission = [](int) { return false; };
        f.machineType = MachineFamily::Tessaro;
        f.levelName = QStringLiteral("Operator");
        f.startLevelFlag = true;
        f.ensureAdvancedSearchLoaded = [] { return true; };
        adjust(f);
        return RightsRules::evaluate(f);
    };
    RightsView v = evaluate([](RightsFacts &) {});
    EXPECT_TRUE(v.visible.value(QStringLiteral("MnuStrumenti")));
    for (const char *hidden : {"sepTools", "MnuOrgLogin", "MnuOpzioni", "MnuPWD", "SepLog", "Cmd_Left_2"})
        EXPECT_FALSE(v.visible.value(QString::fromLatin1(hidden), true)) << hidden;

    v = evaluate([](RightsFacts &f) { f.mayManageOperators = true; });
    EXPECT_TRUE(v.visible.value(QStringLiteral("sepTools")));
    EXPECT_TRUE(v.visible.value(QStringLiteral("MnuOrgLogin")));
    EXPECT_FALSE(v.visible.value(QStringLiteral("MnuOpzioni"), true));
    v = evaluate([](RightsFacts &f) { f.mayManageLevels = true; });
    EXPECT_TRUE(v.visible.value(QStringLiteral("MnuOrgLogin")));
    v = evaluate([](RightsFacts &f) { f.hasPermission = [](int n) { return n == Permission::ShowOptions; }; });
    EXPECT_TRUE(v.visible.value(QStringLiteral("sepTools")));
    EXPECT_TRUE(v.visible.value(QStringLiteral("MnuOpzioni")));
    EXPECT_FALSE(v.visible.value(QStringLiteral("MnuOrgLogin"), true));

    v = evaluate([](RightsFacts &f) {
        f.hasPermission = [](int) { return true; };
        f.machineType = MachineFamily::Corvel;
    });
    EXPECT_FALSE(v.visible.value(QStringLiteral("mnuPipesMaintenance"), true));
    EXPECT_FALSE(v.visible.value(QStringLiteral("MnuTest"), true));

    v = evaluate([](RightsFacts &f) { f.changePasswordFlag = true; });
    EXPECT_TRUE(v.visible.value(QStringLiteral("MnuPWD")));
    EXPECT_TRUE(v.visible.value(QStringLiteral("SepLog")));
    v = evaluate([](RightsFacts &f) {
        f.changePasswordFlag = true;
        f.levelName.clear();
    });
    EXPECT_FALSE(v.visible.value(QStringLiteral("MnuPWD"), true));

    v = evaluate([](RightsFacts &f) { f.startLevelFlag = false; });
    EXPECT_TRUE(v.visible.value(QStringLiteral("Cmd_Left_2")));
    EXPECT_TRUE(v.enabled.value(QStringLiteral("Cmd_Left_2")));
    v = evaluate([](RightsFacts &f) {
        f.operatorsInUse = true;
        f.operatorName = QStringLiteral("Anna");
    });
    EXPECT_TRUE(v.visible.value(QStringLiteral("Cmd_Left_2")));
    v = evaluate([](RightsFacts &f) { f.operatorsInUse = true; });
    EXPECT_FALSE(v.visible.value(QStringLiteral("Cmd_Left_2"), true)) << "operators in use, nobody logged in";
}
