#pragma once

#include "settings/MachineFamily.h"

#include <QHash>
#include <QString>

#include <functional>

struct DriverEnable;

// What ApplyRights needs to know about the station at the moment it runs. Filled by the
// main window from the login component, the settings and the database connection, so that
// the rules below can be checked without a window.
struct RightsFacts
{
    std::function<bool(int)> hasPermission;
    bool mayManageLevels = false;
    bool mayManageOperators = false;
    QString levelName;
    bool changePasswordFlag = false;
    bool startLevelFlag = false;
    bool operatorsInUse = false;
    QString operatorName;

    qint32 machineType = MachineFamily::Tessaro;
    bool qbxManagementEnabled = false;
    bool hasStandardDatabase = false;
    int selectedTab = 1; // 1..4
    bool tab1Visible = true;
    // Asked only when permission 29 is held (it may load the search control's data).
    std::function<bool()> ensureAdvancedSearchLoaded;
};

// The state of the window that the current level's rights lead to. Controls are named by
// their object names ("Cmd_Right_3", "MnuDati", ...); a control missing from a map is left
// as it is, which matters for the "Data" menu of a level without permissions 5 and 23.
struct RightsView
{
    bool AllowSaveFormula = false;
    bool AllowEditFormula = false;
    bool AllowManageQueue = false;
    bool AllowCustomizeLogo = false;
    bool AllowAdvancedOptions = false;

    QHash<QString, bool> visible;
    QHash<QString, bool> enabled;

    bool tab4Visible = false;
    // The tab to select afterwards; 0 leaves the selection alone.
    int selectTab = 0;

    bool isVisible(const QString &name, bool fallback = true) const { return visible.value(name, fallback); }
    bool isEnabled(const QString &name, bool fallback = true) const { return enabled.value(name, fallback); }
};

namespace RightsRules {

// Object names of the button columns.
QString leftButton(int index);
QString rightButton(int index);

// Every step of ApplyRights that decides a flag, a visibility or an enabling, in order.
RightsView evaluate(const RightsFacts &facts);

// The driver's capability flags, written in the order the driver expects them.
void applyDriverCapabilities(DriverEnable &enable, const std::function<bool(int)> &hasPermission);

} // namespace RightsRules
