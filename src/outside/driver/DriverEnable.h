#pragma once

// Capability flags the station sets from the operator's rights; the driver's windows
// show or enable their commands accordingly. The commands the station always allows
// start true, everything an operator must be granted starts false.
struct DriverEnable
{
    bool ShowTankFillUpButton = true;
    bool ShowTankFullButton = false;
    bool ShowTankEmptyButton = false;
    bool CanChangeTankLevel = false;
    bool CanChangeTankAdvise = false;
    bool CanChangeTankAlarm = false;
    bool CanChangeTankAssociation = false;
    bool CanChangeTankCapacity = false;
    bool CanChangeTankDoseAlarm = false;
    bool ShowAdvancedOptions = false;
    bool CanChangeTankSafetyDrop = false;
    bool CanChangeTankUnblock = false;
    bool ShowTankDoseAlarm = false;
    bool CanCalibrate = false;
    bool CanChangeMachineParameters = false;
    bool CanAgitateTank = true;
    bool CanPurge = true;
    bool ShowComponentDetails = false;
    bool CanIgnorePurgeAlarm = false;
    bool CanReplaceTank = false;
    bool CanFillPipe = false;
    bool CanStopFillPipe = false;
    bool CanStillFillPipe = false;
    bool CanEmptyPipe = false;
    bool CanUseGravimetric = true;
    bool CanChangeAdvMovPurge = false;
};
