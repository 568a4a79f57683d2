#pragma once

#include <QString>

#include <array>

// The station's permissions, numbered 1..34: the number is what every check passes, the
// text (through its text id) is what the login component shows when rights are edited.
struct PermissionInfo
{
    int number;
    qint32 textId;
    const char16_t *defaultText;
};

namespace Permission {
constexpr int Count = 34;
constexpr int ShowMachineParameters = 1;
constexpr int ChangeMachineParameters = 2;
constexpr int ShowManualCommands = 3;
constexpr int ShowMaintenance = 4;
constexpr int ShowData = 5;
constexpr int ShowOptions = 6;
constexpr int TankChangeLevel = 7;
constexpr int TankChangeAlarms = 8;
constexpr int TankFullEmptyButtons = 9;
constexpr int TankAdvancedOptions = 10;
constexpr int TankCalibration = 11;
constexpr int TankAssociation = 12;
constexpr int TankCapacity = 13;
constexpr int TankStepsAlarm = 14;
constexpr int TankPurgeAlarm = 15;
constexpr int IgnorePurgeAlarm = 16;
constexpr int ManageCustomFormulas = 17;
constexpr int NewEditFormulaButtons = 18;
constexpr int ChangeLogo = 19;
constexpr int CustomizeComponents = 20;
constexpr int CustomizePails = 21;
constexpr int AdvancedSettings = 22;
constexpr int ExportData = 23;
constexpr int PriceButton = 24;
constexpr int LabelButton = 25;
constexpr int ManageQueue = 26;
constexpr int GravimetricAutocalibration = 27;
constexpr int CreateAdvancedSearch = 28;
constexpr int UseAdvancedSearch = 29;
constexpr int DatabaseManagement = 30;
constexpr int PurgeAdvancedSettings = 31;
constexpr int PriceCostSelection = 32;
constexpr int DoublePriceSelection = 33;
constexpr int EditStandardFormula = 34;
} // namespace Permission

const std::array<PermissionInfo, Permission::Count> &permissionTable();
// The translated display text of permission n (1..34).
QString permissionText(int number);
