/*
 * Copies the purge values between the editable members and the stored set; commit fills Stored by
 * position, so both orders must match.
 */
#include "outside/driver/DriverPurge.h"

void DriverPurge::LoadData()
{
    isAdvSettings = m_stored.isAdvSettings;
    Ml = m_stored.Ml;
    PreTimes = m_stored.PreTimes;
    IdleHours = m_stored.IdleHours;
    SmallDoseCC = m_stored.SmallDoseCC;
    IsRefreshed = true;
}

void DriverPurge::commit()
{
    m_stored = {isAdvSettings, Ml, PreTimes, IdleHours, SmallDoseCC};
    IsRefreshed = true;
}
