/*
 * Turns the rights of the current level and some facts about the station into a RightsView, and
 * the same rights into the driver's capability flags. evaluate fills two maps keyed by control
 * name, one for visibility and one for enabling, which the caller has to apply. Its steps run in a
 * fixed order because a later insert replaces an earlier one for the same control. A right that
 * cannot be asked, because no callback was given, counts as not held in both functions.
 */
#include "station/RightsRules.h"

#include "station/Permissions.h"
#include "outside/driver/DriverEnable.h"

namespace RightsRules {

// The text has to equal the button's object name, since the maps of the view are keyed by it;
// index 1 gives "Cmd_Left_1".
QString leftButton(int index)
{
    return QStringLiteral("Cmd_Left_%1").arg(index);
}

QString rightButton(int index)
{
    return QStringLiteral("Cmd_Right_%1").arg(index);
}

namespace {

// Decides visibility alone: a control named only through here keeps the enabled state it had.
void show(RightsView &view, const QString &name, bool on)
{
    view.visible.insert(name, on);
}

void showAndEnable(RightsView &view, const QString &name, bool on)
{
    view.visible.insert(name, on);
    view.enabled.insert(name, on);
}

void dataMenu(RightsView &view, const RightsFacts &facts, const std::function<bool(int)> &has)
{
    const bool showData = has(Permission::ShowData);
    const bool exportData = has(Permission::ExportData);
    // Without both rights the menu stays hidden and its entries keep whatever they had.
    show(view, QStringLiteral("MnuDati"), showData || exportData);
    if (!showData && !exportData)
        return;
    show(view, QStringLiteral("MnuPrices"), showData);
    show(view, QStringLiteral("MnuCustom"), showData);
    show(view, QStringLiteral("MunMisure"), showData);
    // The customise entries live under "Customize", which only permission 5 shows; the
    // component and can editors are still decided here so that the menu is consistent once
    // permission 5 returns.
    show(view, QStringLiteral("MnuAnComponents"), has(Permission::CustomizeComponents));
    show(view, QStringLiteral("MnuAnCans"), has(Permission::CustomizePails));
    show(view, QStringLiteral("MnuExport"), exportData);
    // With just one of the two rights there is only one group of entries and nothing to separate.
    show(view, QStringLiteral("MnuSepData"), showData && exportData);

    const bool create = has(Permission::CreateAdvancedSearch);
    const bool manage = has(Permission::DatabaseManagement);
    // Without a standard database only MnuAddConfiguration can remain of these four, as it depends
    // on the right alone. With the database and permission 30 but not 28, everything except
    // MnuAdvSearch is shown.
    show(view, QStringLiteral("MnuAdvSearch"), facts.hasStandardDatabase && create);
    show(view, QStringLiteral("MnuSelectDB"), facts.hasStandardDatabase && manage);
    show(view, QStringLiteral("MnuAddConfiguration"), manage);
    show(view, QStringLiteral("MnuSepAdv"), facts.hasStandardDatabase && (create || manage));
}

} // namespace

RightsView evaluate(const RightsFacts &facts)
{
    RightsView view;
    // An unset function would throw when called, so it is replaced by one that refuses every
    // right.
    const std::function<bool(int)> has = facts.hasPermission ? facts.hasPermission : [](int) { return false; };
    const int tab = facts.selectedTab;

    // 1-3: flags of the settings object and the right-hand buttons that follow them.
    view.AllowSaveFormula = has(Permission::ManageCustomFormulas);
    view.AllowEditFormula = has(Permission::NewEditFormulaButtons);
    view.AllowManageQueue = has(Permission::ManageQueue);
    // The button needs the right that belongs to the selected tab: custom formulas on tab 2, the
    // queue on tab 3. On tabs 1 and 4 it is disabled whatever the rights.
    view.enabled.insert(rightButton(5), (tab == 2 && view.AllowSaveFormula) || (tab == 3 && view.AllowManageQueue));
    // Permission 34 counts only on tabs 1 and 4: a level with permission 18 but without 34 has
    // this button disabled on tab 1 and enabled on tab 2.
    view.enabled.insert(rightButton(1), view.AllowEditFormula
                                            && !((tab == 1 || tab == 4) && !has(Permission::EditStandardFormula)));
    view.enabled.insert(rightButton(0), view.AllowEditFormula);
    show(view, rightButton(5), view.AllowSaveFormula);
    show(view, rightButton(1), view.AllowEditFormula);
    show(view, rightButton(0), view.AllowEditFormula);
    // Shading hands its additions to the manual editor: the same right.
    show(view, QStringLiteral("mnuShade"), view.AllowEditFormula);
    showAndEnable(view, rightButton(4), view.AllowManageQueue);

    // 4
    view.AllowCustomizeLogo = has(Permission::ChangeLogo);
    view.AllowAdvancedOptions = has(Permission::AdvancedSettings);

    // 6
    dataMenu(view, facts, has);

    // 7
    if (facts.machineType == MachineFamily::NoMachine) {
        // Without a machine only these two controls are decided; the entries named in the other
        // branch stay out of the map and keep their state.
        showAndEnable(view, leftButton(1), false);
        show(view, QStringLiteral("MnuGestione"), false);
    } else {
        showAndEnable(view, leftButton(1), true);
        show(view, QStringLiteral("MnuGestione"), true);
        show(view, QStringLiteral("MnuParMacchina"), has(Permission::ShowMachineParameters));
        // The driver's CanCalibrate is set from permission 11 just before.
        show(view, QStringLiteral("MnuTest"), has(Permission::TankCalibration));
        show(view, QStringLiteral("mnuPipesMaintenance"), has(Permission::ShowMaintenance));
        show(view, QStringLiteral("sepMaintenance"), has(Permission::ShowMaintenance));
        show(view, QStringLiteral("MnuManuali"), has(Permission::ShowManualCommands));
        // Left undecided when the manual commands are hidden, so mnuManQBX then keeps its last
        // state.
        if (has(Permission::ShowManualCommands))
            show(view, QStringLiteral("mnuManQBX"), facts.qbxManagementEnabled);
    }

    // 8
    show(view, QStringLiteral("MnuStrumenti"), true);
    // Managing levels or operators is enough to show the login entry without permission 6; the
    // separator appears as soon as one of the two entries does.
    const bool manageLogin = facts.mayManageLevels || facts.mayManageOperators;
    if (has(Permission::ShowOptions) || manageLogin) {
        show(view, QStringLiteral("sepTools"), true);
        show(view, QStringLiteral("MnuOpzioni"), has(Permission::ShowOptions));
        show(view, QStringLiteral("MnuOrgLogin"), manageLogin);
    } else {
        show(view, QStringLiteral("sepTools"), false);
        show(view, QStringLiteral("MnuOrgLogin"), false);
        show(view, QStringLiteral("MnuOpzioni"), false);
    }

    // 9
    showAndEnable(view, rightButton(3), has(Permission::PriceButton));
    showAndEnable(view, rightButton(2), has(Permission::LabelButton));

    // 10
    view.tab4Visible = has(Permission::UseAdvancedSearch) && facts.ensureAdvancedSearchLoaded
                       && facts.ensureAdvancedSearchLoaded();
    // A hidden tab must not stay selected: tab 4 gives way to tab 1, or to tab 2 when tab 1 is
    // hidden as well. From the other tabs selectTab stays 0.
    if (tab == 4 && !view.tab4Visible)
        view.selectTab = facts.tab1Visible ? 1 : 2;

    // 11
    if (facts.machineType == MachineFamily::Corvel) {
        // Has to follow step 7, which may have shown both entries from permissions 4 and 11; these
        // inserts replace its answers.
        show(view, QStringLiteral("mnuPipesMaintenance"), false);
        show(view, QStringLiteral("MnuTest"), false);
    }

    // 12
    const bool changePassword = !facts.levelName.isEmpty() && facts.changePasswordFlag;
    show(view, QStringLiteral("MnuPWD"), changePassword);
    show(view, QStringLiteral("SepLog"), changePassword);

    // 13
    showAndEnable(view, leftButton(2),
                  !facts.startLevelFlag || (facts.operatorsInUse && !facts.operatorName.isEmpty()));
    return view;
}

// Overwrites every flag named below, so it can run again after a change of level without keeping
// anything of the previous one.
void applyDriverCapabilities(DriverEnable &e, const std::function<bool(int)> &hasPermission)
{
    // With an empty function only the four flags set to a constant true stay on.
    const auto has = [&](int n) { return hasPermission && hasPermission(n); };
    e.ShowTankFillUpButton = true;
    e.ShowTankFullButton = has(Permission::TankFullEmptyButtons);
    e.ShowTankEmptyButton = has(Permission::TankFullEmptyButtons);
    e.CanChangeTankLevel = has(Permission::TankChangeLevel);
    // Permission 8 governs the advise and the alarm limit together, while the dose alarm further
    // down hangs on permission 15, both for showing and for changing it.
    e.CanChangeTankAdvise = has(Permission::TankChangeAlarms);
    e.CanChangeTankAlarm = has(Permission::TankChangeAlarms);
    e.CanChangeTankAssociation = has(Permission::TankAssociation);
    e.CanChangeTankCapacity = has(Permission::TankCapacity);
    e.CanChangeTankDoseAlarm = has(Permission::TankPurgeAlarm);
    e.ShowAdvancedOptions = has(Permission::TankAdvancedOptions);
    e.CanChangeTankSafetyDrop = has(Permission::TankAdvancedOptions);
    // No permission opens this one; like ShowComponentDetails it is off for every level.
    e.CanChangeTankUnblock = false;
    e.ShowTankDoseAlarm = has(Permission::TankPurgeAlarm);
    e.CanCalibrate = has(Permission::TankCalibration);
    e.CanChangeMachineParameters = has(Permission::ChangeMachineParameters);
    e.CanAgitateTank = true;
    e.CanPurge = true;
    e.ShowComponentDetails = false;
    e.CanIgnorePurgeAlarm = has(Permission::IgnorePurgeAlarm);
    // Permission 4 decides tank replacement and the four pipe flags after it as one block, so
    // withdrawing it stops them all.
    e.CanReplaceTank = has(Permission::ShowMaintenance);
    e.CanFillPipe = has(Permission::ShowMaintenance);
    e.CanStopFillPipe = has(Permission::ShowMaintenance);
    e.CanStillFillPipe = has(Permission::ShowMaintenance);
    e.CanEmptyPipe = has(Permission::ShowMaintenance);
    e.CanUseGravimetric = true;
    e.CanChangeAdvMovPurge = has(Permission::PurgeAdvancedSettings);
}

} // namespace RightsRules
