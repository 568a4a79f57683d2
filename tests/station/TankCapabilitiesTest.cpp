/*
 * Checks that RightsRules::applyDriverCapabilities sets the flags of a DriverEnable from a lookup
 * of permission numbers, and that nothing of the flags' earlier state survives. Both runs of a
 * table row start from a fresh object with its flags turned round, get the rules applied through
 * after(), and read back one flag. The first run grants all the rights and the second takes away
 * the row's own right, so a flag tied to a right has to come out true and then false. A last case
 * applies the rules with no lookup.
 */
#include "outside/driver/DriverEnable.h"
#include "station/Permissions.h"
#include "station/RightsRules.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// What the machine's windows allowed before this login: every flag the other way round.
DriverEnable inverted()
{
    DriverEnable e;
    // These are the flags that the table in the test lists. A flag added there belongs here too;
    // otherwise it starts from its default, and a rule that forgets to write it may go unnoticed.
    for (bool DriverEnable::*flag :
         {&DriverEnable::ShowTankFillUpButton, &DriverEnable::ShowTankFullButton, &DriverEnable::ShowTankEmptyButton,
          &DriverEnable::CanChangeTankLevel, &DriverEnable::CanChangeTankAdvise, &DriverEnable::CanChangeTankAlarm,
          &DriverEnable::CanChangeTankAssociation, &DriverEnable::CanChangeTankCapacity,
          &DriverEnable::CanChangeTankDoseAlarm, &DriverEnable::ShowAdvancedOptions,
          &DriverEnable::CanChangeTankSafetyDrop, &DriverEnable::CanChangeTankUnblock, &DriverEnable::ShowTankDoseAlarm,
          &DriverEnable::CanCalibrate, &DriverEnable::CanChangeMachineParameters, &DriverEnable::CanAgitateTank,
          &DriverEnable::CanPurge, &DriverEnable::ShowComponentDetails, &DriverEnable::CanIgnorePurgeAlarm,
          &DriverEnable::CanReplaceTank, &DriverEnable::CanFillPipe, &DriverEnable::CanStopFillPipe,
          &DriverEnable::CanStillFillPipe, &DriverEnable::CanEmptyPipe, &DriverEnable::CanUseGravimetric,
          &DriverEnable::CanChangeAdvMovPurge})
        e.*flag = !(DriverEnable().*flag);
    return e;
}

DriverEnable after(const QSet<int> &granted)
{
    // A new object for each call, so the result depends on the granted set and on nothing an
    // earlier call left.
    DriverEnable e = inverted();
    RightsRules::applyDriverCapabilities(e, [granted](int n) { return granted.contains(n); });
    return e;
}

} // namespace

// Each of the machine's tank and maintenance capabilities follows its own right at every
// login, whatever the machine allowed before; a few are always on or always off.
TEST(TankCapabilities, EachCapabilityFollowsItsRight)
{
    const struct
    {
        const char *name;
        bool DriverEnable::*flag;
        int right; // 0: not a right's, always the value below
        // Read for rows whose right is 0; rows with a right ignore it.
        bool always;
    } cases[] = {
        {"fill up", &DriverEnable::ShowTankFillUpButton, 0, true},
        {"full", &DriverEnable::ShowTankFullButton, Permission::TankFullEmptyButtons, false},
        {"empty", &DriverEnable::ShowTankEmptyButton, Permission::TankFullEmptyButtons, false},
        {"level", &DriverEnable::CanChangeTankLevel, Permission::TankChangeLevel, false},
        {"advise", &DriverEnable::CanChangeTankAdvise, Permission::TankChangeAlarms, false},
        {"alarm", &DriverEnable::CanChangeTankAlarm, Permission::TankChangeAlarms, false},
        {"association", &DriverEnable::CanChangeTankAssociation, Permission::TankAssociation, false},
        {"capacity", &DriverEnable::CanChangeTankCapacity, Permission::TankCapacity, false},
        {"dose alarm", &DriverEnable::CanChangeTankDoseAlarm, Permission::TankPurgeAlarm, false},
        {"show dose alarm", &DriverEnable::ShowTankDoseAlarm, Permission::TankPurgeAlarm, false},
        {"advanced", &DriverEnable::ShowAdvancedOptions, Permission::TankAdvancedOptions, false},
        {"safety drop", &DriverEnable::CanChangeTankSafetyDrop, Permission::TankAdvancedOptions, false},
        {"unblock", &DriverEnable::CanChangeTankUnblock, 0, false},
        {"calibrate", &DriverEnable::CanCalibrate, Permission::TankCalibration, false},
        {"parameters", &DriverEnable::CanChangeMachineParameters, Permission::ChangeMachineParameters, false},
        {"agitate", &DriverEnable::CanAgitateTank, 0, true},
        {"purge", &DriverEnable::CanPurge, 0, true},
        {"component details", &DriverEnable::ShowComponentDetails, 0, false},
        {"ignore purge alarm", &DriverEnable::CanIgnorePurgeAlarm, Permission::IgnorePurgeAlarm, false},
        {"replace tank", &DriverEnable::CanReplaceTank, Permission::ShowMaintenance, false},
        {"fill pipe", &DriverEnable::CanFillPipe, Permission::ShowMaintenance, false},
        {"stop fill pipe", &DriverEnable::CanStopFillPipe, Permission::ShowMaintenance, false},
        {"still fill pipe", &DriverEnable::CanStillFillPipe, Permission::ShowMaintenance, false},
        {"empty pipe", &DriverEnable::CanEmptyPipe, Permission::ShowMaintenance, false},
        {"gravimetric", &DriverEnable::CanUseGravimetric, 0, true},
        {"advanced purge", &DriverEnable::CanChangeAdvMovPurge, Permission::PurgeAdvancedSettings, false},
    };
    // Permission numbers run from 1 to Count inclusive. 0 is left out, which frees it to mean "no
    // right" in the table.
    QSet<int> every;
    for (int n = 1; n <= Permission::Count; ++n)
        every.insert(n);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSet<int> without = every;
        // For a row with right 0 this removes nothing, so its fixed value is checked twice with
        // the full set. Rights shared by several rows, such as ShowMaintenance, turn off several
        // flags at once, but each row looks at its own.
        without.remove(c.right);
        // c.flag is resolved before .* applies it to the returned object. With "level", the first
        // line expects true; the second expects false though the other rights are still granted,
        // which shows that no other right can stand in for TankChangeLevel.
        EXPECT_EQ(after(every).*c.flag, c.right ? true : c.always);
        EXPECT_EQ(after(without).*c.flag, c.right ? false : c.always);
    }
    DriverEnable none = inverted();
    // Unlike after(), which passes a lookup even for an empty set, this hands over none, so the
    // rules have to answer without calling one.
    RightsRules::applyDriverCapabilities(none, {});
    EXPECT_FALSE(none.CanCalibrate) << "no login: no right";
}
