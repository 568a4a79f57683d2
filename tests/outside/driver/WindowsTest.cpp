/*
 * Operates the driver's widget windows without an operator: it finds boxes and buttons by object
 * name, sets values, clicks, and checks what reached the tanks and parameters. What a window
 * allows comes from the flags in cEnable(), which the tests set before they build the window. To
 * prove that a change was stored and not just held in memory, they close the connection and read
 * it back through a new driver. The last test needs neither driver nor window and checks the
 * calibration arithmetic and its storage.
 */
#include "DriverFixture.h"

#include "outside/driver/DriverCalibration.h"
#include "outside/driver/ui/ParametersWindow.h"
#include "outside/driver/ui/PipesMaintenanceWindow.h"
#include "outside/driver/ui/TanksWindow.h"
#include "outside/driver/ui/WidgetDriverWindows.h"
#include "support/ScriptedMessageBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {
// Searches the window's whole widget tree for a widget of type T with that object name. If there
// is none, the test fails with the name but runs on, and the caller gets null.
template <typename T>
T *child(QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}
} // namespace

TEST_F(DriverFixture, TanksWindowFollowsTheCapabilityFlags)
{
    struct Case
    {
        const char *name;
        // A pointer to member lets one loop switch a different flag for each row.
        bool DriverEnable::*flag;
        const char *widget;
        bool visibility; // the flag shows/hides rather than enables/disables
    };
    const Case cases[] = {
        {"Cbo_Component", &DriverEnable::CanChangeTankAssociation, "Cbo_Component", false},
        {"UT_Capacity", &DriverEnable::CanChangeTankCapacity, "UT_Capacity", false},
        {"UT_Level", &DriverEnable::CanChangeTankLevel, "UT_Level", false},
        {"UT_Advise", &DriverEnable::CanChangeTankAdvise, "UT_Advise", false},
        {"UT_Minimum", &DriverEnable::CanChangeTankAlarm, "UT_Minimum", false},
        {"UT_PurgeHours", &DriverEnable::CanChangeTankDoseAlarm, "UT_PurgeHours", false},
        {"Cmd_Full", &DriverEnable::ShowTankFullButton, "Cmd_Full", true},
        {"Cmd_Empty", &DriverEnable::ShowTankEmptyButton, "Cmd_Empty", true},
        {"Cmd_FillUp", &DriverEnable::ShowTankFillUpButton, "Cmd_FillUp", true},
        {"Cmd_Purge", &DriverEnable::CanPurge, "Cmd_Purge", true},
        {"Cmd_IgnoreAlarm", &DriverEnable::CanIgnorePurgeAlarm, "Cmd_IgnoreAlarm", true},
        {"BC_Advanced", &DriverEnable::ShowAdvancedOptions, "BC_Advanced", true},
    };
    for (const Case &c : cases) {
        for (bool on : {false, true}) {
            // Starts from the defaults each time, so no flag from the row before can influence the
            // result.
            driver->cEnable() = DriverEnable();
            driver->cEnable().ShowTankDoseAlarm = true; // keep the purge time box shown
            driver->cEnable().*c.flag = on;
            TanksWindow window(*driver);
            QWidget *widget = child<QWidget>(window, c.widget);
            if (!widget)
                continue;
            // The window is never shown, so isVisible() would be false for every child. isHidden()
            // tells whether the widget itself was hidden, which works without showing anything.
            const bool state = c.visibility ? !widget->isHidden() : widget->isEnabled();
            EXPECT_EQ(state, on) << c.name << (on ? " on" : " off");
        }
    }
    // Back to the defaults, without the ShowTankDoseAlarm that the loop sets: the purge time box
    // is now hidden and not merely disabled.
    driver->cEnable() = DriverEnable();
    TanksWindow hidden(*driver);
    EXPECT_TRUE(child<QWidget>(hidden, "UT_PurgeHours")->isHidden());
}

TEST_F(DriverFixture, TanksWindowTakesOverOnlyWhatTheOperatorMayChange)
{
    driver->cEnable() = DriverEnable();
    driver->cEnable().CanChangeTankLevel = true;
    driver->cEnable().ShowTankEmptyButton = true;
    TanksWindow window(*driver);
    const int white = circuitOf(QStringLiteral("WT"));
    window.selectCircuit(white);
    const double capacity = driver->cTanks().Item(white).Capacity;
    child<QDoubleSpinBox>(window, "UT_Level")->setValue(1000.0);
    // Disabling a box only keeps the user out; setValue() still changes it. Apply therefore has to
    // leave the value out on its own account.
    child<QDoubleSpinBox>(window, "UT_Capacity")->setValue(100.0); // disabled box: ignored
    child<QPushButton>(window, "Cmd_Apply")->click();
    EXPECT_DOUBLE_EQ(driver->cTanks().Item(white).CurrentLevel(), 1000.0);
    EXPECT_DOUBLE_EQ(driver->cTanks().Item(white).Capacity, capacity);
    // Rows count from 0 and circuits from 1, hence the minus one. Column 4 shows the level with
    // one decimal, and the text proves that Apply also refreshes the table.
    EXPECT_EQ(child<QTableWidget>(window, "Table_Tanks")->item(white - 1, 4)->text(), QStringLiteral("1000.0"));

    child<QPushButton>(window, "Cmd_Empty")->click();
    EXPECT_TRUE(driver->cTanks().Item(white).IsEmpty());
    // Stored at once: a new connection sees it.
    driver->CloseConnection();
    driver = connectNew();
    EXPECT_TRUE(driver->cTanks().Item(white).IsEmpty());
}

// The purge program of a circuit is changed only with its own right; without it the window
// shows it and keeps it as it is.
TEST_F(DriverFixture, PurgeProgramIsEditedOnlyWithItsRight)
{
    const int white = circuitOf(QStringLiteral("WT"));
    // A copy and not a reference, because the second pass changes the tank and the reconnect
    // replaces the driver.
    const DriverPurge original = driver->cTanks().Item(white).cPurge(1);
    // The pass without the right must come first: it compares with the original values, which the
    // allowed pass then overwrites.
    for (bool allowed : {false, true}) {
        driver->cEnable() = DriverEnable();
        driver->cEnable().CanChangeTankLevel = true; // Apply is there either way
        driver->cEnable().CanChangeAdvMovPurge = allowed;
        TanksWindow window(*driver);
        window.selectCircuit(white);
        auto *program = child<QWidget>(window, "BC_PurgeProgram");
        auto *advanced = child<QCheckBox>(window, "Check_PurgeAdvSettings");
        auto *ml = child<QDoubleSpinBox>(window, "UT_PurgeMl");
        auto *times = child<QSpinBox>(window, "UT_PurgePreTimes");
        ASSERT_TRUE(program && advanced && ml && times);
        // The program stays visible in both passes; only its editing boxes follow the right.
        EXPECT_FALSE(program->isHidden());
        for (QWidget *w : std::initializer_list<QWidget *>{advanced, ml, times})
            EXPECT_EQ(w->isEnabled(), allowed) << w->objectName().toStdString();
        // The opposite of the original value, so a change that gets through is noticed whatever
        // the tank started with.
        advanced->setChecked(!original.isAdvSettings);
        ml->setValue(3.5);
        times->setValue(4);
        child<QPushButton>(window, "Cmd_Apply")->click();
        // The allowed pass is not checked here but after the reconnect, which also proves that
        // Apply stored it.
        if (!allowed) {
            const DriverPurge &kept = driver->cTanks().Item(white).cPurge(1);
            EXPECT_EQ(kept.isAdvSettings, original.isAdvSettings);
            EXPECT_DOUBLE_EQ(kept.Ml, original.Ml);
            EXPECT_EQ(kept.PreTimes, original.PreTimes);
        }
    }
    driver->CloseConnection();
    driver = connectNew();
    const DriverPurge &saved = driver->cTanks().Item(white).cPurge(1);
    EXPECT_EQ(saved.isAdvSettings, !original.isAdvSettings);
    EXPECT_DOUBLE_EQ(saved.Ml, 3.5);
    EXPECT_EQ(saved.PreTimes, 4);
    // 3.5 poured 4 times makes 14.0.
    EXPECT_DOUBLE_EQ(saved.quantity(), 14.0);
}

TEST_F(DriverFixture, ParametersAreStoredOnlyWithTheRightToChangeThem)
{
    driver->cEnable().CanChangeMachineParameters = false;
    {
        ParametersWindow window(*driver);
        EXPECT_FALSE(child<QPushButton>(window, "Cmd_Save")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(window, "Check_DemoMode")->isEnabled());
        // save() refuses by itself, so the right holds even when it is called without the disabled
        // button.
        EXPECT_FALSE(window.save());
    }
    driver->cEnable().CanChangeMachineParameters = true;
    ParametersWindow window(*driver);
    child<QCheckBox>(window, "Check_DemoMode")->setChecked(true);
    child<QCheckBox>(window, "Check_ScaleCheck")->setChecked(true);
    child<QDoubleSpinBox>(window, "UT_ScaleTolerance")->setValue(3.5);
    ASSERT_TRUE(window.save());
    driver->CloseConnection();
    driver = connectNew();
    EXPECT_TRUE(driver->cParameters().DemoMode);
    EXPECT_TRUE(driver->cParameters().ScaleCheck);
    EXPECT_DOUBLE_EQ(driver->cParameters().ScaleTolerance, 3.5);
}

TEST_F(DriverFixture, EmptiedPipeTakesTheCircuitOutOfUseUntilFilled)
{
    driver->cEnable().CanEmptyPipe = driver->cEnable().CanFillPipe = true;
    PipesMaintenanceWindow window(*driver);
    const int black = circuitOf(QStringLiteral("KX"));
    window.emptyPipe(black);
    // KX has a single circuit, so with its pipe empty no circuit is left to dose it from.
    EXPECT_TRUE(driver->cTanks().circuitsFor(QStringLiteral("KX")).isEmpty());
    // Read after the pipe was emptied, so the difference below is the filling alone: it takes one
    // pipe volume out of the tank.
    const double level = driver->cTanks().Item(black).CurrentLevel();
    window.fillPipe(black);
    EXPECT_EQ(driver->cTanks().circuitsFor(QStringLiteral("KX")), QList<int>{black});
    EXPECT_DOUBLE_EQ(driver->cTanks().Item(black).CurrentLevel(), level - PipesMaintenanceWindow::PipeVolumeCC);
    // The priming quantity was for that one purge.
    EXPECT_DOUBLE_EQ(driver->cTanks().Item(black).cPurge(1).Ml, 2.0);
}

TEST_F(DriverFixture, MaintenanceIsProposedToTheOperatorThroughTheWindows)
{
    WidgetDriverWindows windows;
    // This window does not install itself here as the quiet ones do. It is a local object, so it
    // must be taken out again before the test ends.
    DriverWindows::install(&windows);
    ScriptedMessageBox box;
    clock.advance(25LL * 3600 * 1000);

    // Queued beforehand, because the question is asked and answered inside CheckMaintenance().
    box.queueAnswer(MsgResult::No);
    EXPECT_TRUE(driver->CheckMaintenance(false, true));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].style, MsgStyle::YesNo + MsgStyle::Question);
    EXPECT_TRUE(box.calls()[0].text.contains(QStringLiteral("Purge circuit 2 (KX)")));
    // Answering No leaves the tanks in alarm, so the second half needs no further move of the
    // clock.
    EXPECT_TRUE(driver->cTanks().SomeTankToPurge());

    // Without manual commands the operator is told and the machine purges.
    box.clear();
    EXPECT_TRUE(driver->CheckMaintenance(false, false));
    ASSERT_EQ(box.calls().size(), 1);
    // Plain information without Yes and No, which is why no answer is queued for it.
    EXPECT_EQ(box.calls()[0].style, MsgStyle::Information);
    EXPECT_FALSE(driver->cTanks().SomeTankToPurge());
    DriverWindows::install(nullptr);
}

TEST(DriverCalibrationTest, FactorOfATestPour)
{
    struct Row
    {
        // The factor is the weighed grams divided by the expected ones, cc times specific weight.
        double cc, specificWeight, grams, factor;
    };
    // For the second row 16.5 / (10.0 * 1.5) = 1.1, and for the third 9.0 / (10.0 * 1) = 0.9. The
    // fifth would give about 6.67, which is rejected. A result of 0.0 stands for no usable factor,
    // so a caller must not take it as a correction.
    const Row rows[] = {
        {10.0, 1.5, 15.0, 1.0},  // exact
        {10.0, 1.5, 16.5, 1.1},  // pump pours more
        {10.0, 0.0, 9.0, 0.9},   // no specific weight counts as 1
        {10.0, 1.5, 0.0, 0.0},   // nothing weighed
        {10.0, 1.5, 100.0, 0.0}, // beyond reason
        {0.0, 1.5, 15.0, 0.0},   // nothing poured
    };
    for (const Row &r : rows)
        EXPECT_NEAR(DriverCalibration::computeFactor(r.cc, r.specificWeight, r.grams), r.factor, 1e-12) << r.grams;

    QTemporaryDir tmp;
    DriverCalibration cal(tmp.path() + QStringLiteral("/CAL"));
    // A circuit with nothing stored has factor 1.0, which leaves quantities as they are, unlike
    // the 0.0 of a failed computation.
    EXPECT_DOUBLE_EQ(cal.factor(3), 1.0);
    ASSERT_TRUE(cal.store(3, 1.05, QDate(2026, 3, 15)));
    EXPECT_DOUBLE_EQ(cal.factor(3), 1.05);
    EXPECT_EQ(cal.date(3), QDate(2026, 3, 15));
}
