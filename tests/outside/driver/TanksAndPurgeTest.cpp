/*
 * Moves a test clock instead of waiting, and checks when tanks raise the purge alarm, what clears
 * it and which settings survive a reconnect. Once the clock reaches a purge's IdleHours the tank
 * reports an alarm, and CheckMaintenance() turns alarms and a due cap cleaning into tasks that the
 * installed window accepts or declines. Purges and doses lower the tank levels, which is how the
 * tests measure what was poured. A reconnect replaces the driver, so tanks have to be fetched
 * again from the new one.
 */
#include "DriverFixture.h"

#include "QuietDriverWindows.h"

namespace {
// In milliseconds, the unit clock.advance() takes; 64 bits wide because 25 days already exceed a
// 32-bit int.
constexpr qint64 kHour = 3600 * 1000;

// Answers the driver's maintenance question and counts the calls.
class AnsweringWindows : public QuietDriverWindows
{
public:
    explicit AnsweringWindows(bool accept) : m_accept(accept) {}
    bool proposeMaintenance(Driver &, const QStringList &t, bool) override
    {
        // Each call replaces the list, so it holds what was proposed last.
        tasks = t;
        return m_accept;
    }
    bool confirmCanRemoved(Driver &, int, int) override { return m_accept; }
    QStringList tasks;

private:
    bool m_accept;
};
} // namespace

TEST_F(DriverFixture, IdleTanksRaiseThePurgeAlarmAndAPurgeClearsIt)
{
    DriverTank &white = driver->cTanks().Item(circuitOf(QStringLiteral("WT")));
    const double idle = white.cPurge(1).IdleHours;
    // The limit itself counts as idle: one millisecond short of it there is no alarm, and the next
    // millisecond raises it.
    clock.advance(qint64(idle * kHour) - 1);
    EXPECT_FALSE(driver->cTanks().SomeTankToPurge());
    clock.advance(1);
    EXPECT_TRUE(driver->cTanks().SomeTankToPurge());
    EXPECT_TRUE(white.IsInPurgeAlarm());
    EXPECT_FALSE(driver->cTanks().Item(16).IsInPurgeAlarm()); // no colorant, nothing to purge

    const double before = white.CurrentLevel();
    ASSERT_TRUE(driver->PurgeOne(white.Circuit()));
    EXPECT_DOUBLE_EQ(white.CurrentLevel(), before - white.cPurge(1).quantity());
    EXPECT_FALSE(white.IsInPurgeAlarm());
    // Only WT was purged; the other colorants have been idle just as long and keep the overall
    // alarm up until PurgeAll().
    EXPECT_TRUE(driver->cTanks().SomeTankToPurge());

    ASSERT_TRUE(driver->PurgeAll(true));
    EXPECT_FALSE(driver->cTanks().SomeTankToPurge());
}

TEST_F(DriverFixture, SmallDosesLeaveTheAlarmUntilTheStationResetsThem)
{
    const double idle = driver->cTanks().Item(1).cPurge(1).IdleHours;
    clock.advance(qint64(idle * kHour));
    DriverTank &white = driver->cTanks().Item(circuitOf(QStringLiteral("WT")));
    DriverTank &black = driver->cTanks().Item(circuitOf(QStringLiteral("KX")));
    DriverFormula &f = driver->cFormula();
    f.Clear();
    // Half of the small dose limit is too little to clear the alarm and marks the tank as
    // SmallDispensing, while 5.0 of KX is enough to clear its own.
    f.Add(QStringLiteral("WT"), white.cPurge(1).SmallDoseCC / 2);
    f.Add(QStringLiteral("KX"), 5.0);
    ASSERT_TRUE(f.Dose());
    EXPECT_TRUE(white.IsInPurgeAlarm());
    EXPECT_TRUE(white.SmallDispensing());
    EXPECT_FALSE(black.IsInPurgeAlarm());

    // Returns how many tanks were reset. Only WT carries the small dose mark; BY poured nothing
    // and keeps its alarm, and a second call finds no tank left.
    EXPECT_EQ(driver->cTanks().ResetAllPurgeAlertBecauseSmallDispensing(), 1);
    EXPECT_FALSE(white.IsInPurgeAlarm());
    EXPECT_FALSE(white.SmallDispensing());
    EXPECT_TRUE(driver->cTanks().Item(circuitOf(QStringLiteral("BY"))).IsInPurgeAlarm());
    EXPECT_EQ(driver->cTanks().ResetAllPurgeAlertBecauseSmallDispensing(), 0);
}

TEST_F(DriverFixture, PurgeValuesSetForOnePurgeAreNotStored)
{
    DriverTank &white = driver->cTanks().Item(circuitOf(QStringLiteral("WT")));
    const double storedMl = white.cPurge(1).Ml;
    // The way a remote "purge at" works: values for this purge, purge, reload.
    DriverPurge &purge = white.cPurge(1);
    purge.isAdvSettings = false;
    // 7.0 poured 2 times makes the 14.0 that the level drops by below.
    purge.Ml = 7.0;
    purge.PreTimes = 2;
    purge.IsRefreshed = false;
    const double before = white.CurrentLevel();
    ASSERT_TRUE(driver->PurgeOne(white.Circuit(), 1));
    EXPECT_DOUBLE_EQ(white.CurrentLevel(), before - 14.0);
    purge.LoadData();
    EXPECT_DOUBLE_EQ(purge.Ml, storedMl);
    EXPECT_TRUE(purge.IsRefreshed);

    // Changed in memory only, so that a purge with the stored quantity can be told from one with
    // the current values.
    purge.Ml = 9.0;
    ASSERT_TRUE(driver->PurgeOne(white.Circuit(), 0)); // mode 0 pours the stored quantity
    EXPECT_DOUBLE_EQ(white.CurrentLevel(), before - 14.0 - white.cPurge(1).storedQuantity());
    // Ml is still 9.0 in memory here, so the reconnect shows that closing does not write it.
    driver->CloseConnection();
    driver = connectNew();
    EXPECT_DOUBLE_EQ(driver->cTanks().Item(circuitOf(QStringLiteral("WT"))).cPurge(1).Ml, storedMl);
}

TEST_F(DriverFixture, TankSettingsPersistAcrossReconnect)
{
    DriverTank &tank = driver->cTanks().Item(3);
    tank.Capacity = 2000.0;
    tank.setCurrentLevel(1234.5);
    tank.AdviseLevel = 450.0;
    tank.IsDisabled = true;
    tank.cPurge(1).IdleHours = 48.0;
    tank.setComponentCode(QStringLiteral("WT"));
    // Has to come before the connection is closed, since the new driver reads back what was
    // stored.
    ASSERT_TRUE(driver->cTanks().saveData());
    driver->CloseConnection();

    driver = connectNew();
    const DriverTank &back = driver->cTanks().Item(3);
    EXPECT_DOUBLE_EQ(back.Capacity, 2000.0);
    EXPECT_DOUBLE_EQ(back.CurrentLevel(), 1234.5);
    EXPECT_DOUBLE_EQ(back.AdviseLevel, 450.0);
    EXPECT_TRUE(back.IsDisabled);
    EXPECT_DOUBLE_EQ(back.cPurge(1).IdleHours, 48.0);
    EXPECT_EQ(back.ComponentCode(), QStringLiteral("WT"));
    // A disabled tank is never counted for its colorant.
    EXPECT_FALSE(driver->cTanks().circuitsFor(QStringLiteral("WT")).contains(3));
}

TEST_F(DriverFixture, CheckMaintenanceFindsPurgesAndCapCleaningAndDoesWhatIsAccepted)
{
    EXPECT_FALSE(driver->CheckMaintenance(false, true));
    clock.advance(25 * kHour);
    {
        AnsweringWindows declines(false);
        // The result says that something was due, not that it was done: it is true even when the
        // operator declines, and the tanks then stay in alarm.
        EXPECT_TRUE(driver->CheckMaintenance(false, true));
        EXPECT_EQ(declines.tasks.size(), 14);
        EXPECT_TRUE(driver->cTanks().SomeTankToPurge());
    }
    {
        AnsweringWindows accepts(true);
        EXPECT_TRUE(driver->CheckMaintenance(false, true));
        EXPECT_FALSE(driver->cTanks().SomeTankToPurge());
    }
    EXPECT_FALSE(driver->CheckMaintenance(true, true));

    // Cap cleaning is due after its interval, and done when accepted.
    for (int c = 1; c <= driver->cTanks().Count(); ++c)
        driver->cTanks().Item(c).cPurge(1).IdleHours = 0;
    // With IdleHours at 0 no tank asks for a purge, however long it stands, so cap cleaning is the
    // only task left to propose.
    clock.advance(qint64(driver->cParameters().CapCleaningDays) * 24 * kHour);
    AnsweringWindows accepts(true);
    EXPECT_TRUE(driver->CheckMaintenance(false, false));
    EXPECT_EQ(accepts.tasks, QStringList{QStringLiteral("Cap cleaning")});
    // The cleaning is dated by the test clock, and that date keeps the next check from finding it
    // due again.
    EXPECT_EQ(driver->cParameters().LastCapCleaning, clock.now().date());
    EXPECT_FALSE(driver->CheckMaintenance(false, false));
}

TEST_F(DriverFixture, RefusingToTakeTheCanAwayStopsTheRemainingCans)
{
    AnsweringWindows refuses(false);
    driver->ShowRemoveCanMessage = true;
    driver->cFormula().Clear();
    driver->cFormula().Pails = 3;
    driver->cFormula().Add(QStringLiteral("WT"), 2.0);
    // The question comes after can 1 is poured, so that can is complete and the refusal costs only
    // the cans after it.
    EXPECT_FALSE(driver->cFormula().Dose());
    EXPECT_TRUE(driver->cFormula().cReport().Item(1).isComplete());
    EXPECT_FALSE(driver->cFormula().cReport().Item(2).isComplete());
}

TEST_F(DriverFixture, AgitationTakesItsSimulatedTime)
{
    driver->cParameters().MsPerAgitationSecond = 10;
    const qint64 start = clock.ticks();
    EXPECT_TRUE(driver->AgitateForSeconds(30));
    // 30 seconds at 10 ms each make 300 ms on the clock; a negative time is refused.
    EXPECT_EQ(clock.ticks() - start, 300);
    EXPECT_FALSE(driver->AgitateForSeconds(-1));
}
