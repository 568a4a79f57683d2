/*
 * Holds the fixed list of permissions and turns a permission number into its display text. The
 * table supplies a text id and an English default, and Translate() receives both.
 */
#include "station/Permissions.h"

#include "outside/messages/Translate.h"

// The row's position is what counts: permissionText() finds number n at index n - 1 and does not
// compare the number field, so rows must stay in order without gaps. A new permission needs a row
// at the end, a higher Count and its constant; a raised Count without a row would leave an entry
// with a null text. The text id equals the number only up to 22; number 23 already has id 278.
const std::array<PermissionInfo, Permission::Count> &permissionTable()
{
    static const std::array<PermissionInfo, Permission::Count> table = {{
        {1, 1, u"Show machine parameters"},
        {2, 2, u"Allow change machine parameters"},
        {3, 3, u"Show manual commands"},
        {4, 4, u"Show maintenance"},
        {5, 5, u"Show data"},
        {6, 6, u"Show options"},
        {7, 7, u"Canisters: Allow change level directly"},
        {8, 8, u"Canisters: Allow change level's alarms"},
        {9, 9, u"Canisters: Show Full/Empty buttons"},
        {10, 10, u"Canisters: Show advanced options"},
        {11, 11, u"Canisters: Allow calibration"},
        {12, 12, u"Canisters: Allow change component/tank association"},
        {13, 13, u"Canisters: Allow change tank capacity"},
        {14, 14, u"Canisters: Allow change steps alarm"},
        {15, 15, u"Canisters: Allow change purge alarm"},
        {16, 16, u"Allow ignore purge alarm"},
        {17, 17, u"Allow manage custom formulas"},
        {18, 18, u"Show New/Edit formula buttons"},
        {19, 19, u"Allow change Logo/Informations"},
        {20, 20, u"Allow customize Components"},
        {21, 21, u"Allow customize Pails"},
        {22, 22, u"Allow Advanced Settings"},
        {23, 278, u"Allow export data"},
        {24, 280, u"Show Price button"},
        {25, 281, u"Show Label button"},
        {26, 293, u"Allow manage dispense queue"},
        {27, 304, u"Allow dispense with gravimetric autocalibration"},
        {28, 307, u"Allow create Advanced Search"},
        {29, 308, u"Allow use Advanced Search"},
        {30, 310, u"Allow standard database management"},
        {31, 318, u"Allow manage purge advanced settings"},
        {32, 583, u"Allow Price\\Cost selection"},
        {33, 584, u"Allow double price selection"},
        {34, 633, u"Allow edit standard formula button"},
    }};
    return table;
}

QString permissionText(int number)
{
    // Numbers such as 0 or 35 give an empty text instead of reading outside the table.
    if (number < 1 || number > Permission::Count)
        return {};
    // Number 26 reads index 25, which holds text id 293 and "Allow manage dispense queue".
    const PermissionInfo &p = permissionTable()[size_t(number - 1)];
    return Translate(p.textId, QString::fromUtf16(p.defaultText));
}
