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

// "New formula" and "Edit formula" are shown, not only enabled, for a level with their right.
TEST(RightsButtons, TheFormulaButtonsShowOnlyWithTheirRight)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        const RightsView view = viewWith(right ? QSet<int>{Permission::NewEditFormulaButtons} : QSet<int>{});
        for (int button : {0, 1}) {
            EXPECT_EQ(view.visible.value(RightsRules::rightButton(button)), right) << button;
            EXPECT_EQ(view.enabled.value(RightsRules::rightButton(button)), right) << button;
        }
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
