#include "DriverFixture.h"

#include "outside/driver/DriverCalibration.h"
#include "outside/driver/DriverTanks.h"
#include "outside/driver/ui/CalibrationWindow.h"
#include "outside/driver/ui/DiagnosticWindow.h"
#include "outside/utilities/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

TEST_F(DriverFixture, WhiteHasTheLargestCanister)
{
    const double white = driver->cTanks().Item(circuitOf(QStringLiteral("WT"))).Capacity;
    for (int c = 1; c <= driver->cTanks().Count(); ++c) {
        if (c != circuitOf(QStringLiteral("WT"))) {
            EXPECT_LT(driver->cTanks().Item(c).Capacity, white) << "circuit " << c;
        }
    }
}

// A pump that pours a tenth too much: uncalibrated it pours 22 cc for 20; calibrated with the
// factor it measures (1.1) the machine drives it for less and 20 cc leave the tank.
TEST_F(DriverFixture, CalibrationMakesACircuitPourWhatWasAsked)
{
    const int circuit = circuitOf(QStringLiteral("YE"));
    driver->cTanks().Item(circuit).SimulatedPumpRatio = 1.1;
    DriverFormula &f = driver->cFormula();
    const auto dose = [&] {
        const double before = level(QStringLiteral("YE"));
        f.Clear();
        f.Add(QStringLiteral("YE"), 20.0);
        EXPECT_TRUE(f.Dose());
        return before - level(QStringLiteral("YE"));
    };
    EXPECT_NEAR(dose(), 22.0, 1e-9);
    EXPECT_NEAR(f.cReport().Item(1).Item(1).QuantityCC, 22.0, 1e-9);

    ASSERT_TRUE(DriverCalibration(dataFolder() + QStringLiteral("/CAL")).store(circuit, 1.1, QDate(2024, 6, 1)));
    EXPECT_NEAR(dose(), 20.0, 1e-9);
    EXPECT_NEAR(f.cReport().Item(1).Item(1).QuantityCC, 20.0, 1e-9);
    EXPECT_TRUE(f.cReport().Item(1).Item(1).TotalDosed);
}

TEST_F(DriverFixture, NormalDoseHonoursTheSensorsLikeTheSilentOne)
{
    struct Case
    {
        const char *name;
        bool pailOn;
        bool cupOff;
        bool standBy;
    };
    const Case cases[] = {
        {"no can in place", false, true, false},
        {"cap closed", true, false, false},
        {"stand-by", true, true, true},
    };
    for (const Case &c : cases) {
        driver->DrvStatus().simulatePail(c.pailOn);
        driver->DrvStatus().simulateCup(c.cupOff);
        if (c.standBy)
            driver->GoStandBy();
        const double before = level(QStringLiteral("WT"));
        DriverFormula &f = driver->cFormula();
        f.Clear();
        f.Add(QStringLiteral("WT"), 5.0);
        EXPECT_FALSE(f.Dose()) << c.name;
        EXPECT_EQ(f.cReport().Count(), 0) << c.name;
        EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), before) << c.name;
        EXPECT_EQ(driver->DoseFormula({circuitOf(QStringLiteral("WT"))}, {5.0}), Driver::DoseNotReady) << c.name;
        driver->DrvStatus().simulatePail(true);
        driver->DrvStatus().simulateCup(true);
        driver->GoDispense(false);
    }
}

TEST_F(DriverFixture, MachineRemembersItsLastDoseAcrossAReconnect)
{
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Pails = 2;
    f.DoseId = QStringLiteral("dose-1");
    f.Add(QStringLiteral("WT"), 10.0);
    f.Add(QStringLiteral("KX"), 2.0);
    // Stopped in the second can's first line: the memory must say one can and a started one.
    QObject::connect(driver.get(), &Driver::lineStarting, driver.get(), [this](int can, int line) {
        if (can == 2 && line == 2)
            driver->StopDosage();
    });
    EXPECT_FALSE(f.Dose());
    driver.reset();
    driver = connectNew();

    DriverReport recalled;
    EXPECT_FALSE(driver->recallDose(QStringLiteral("another"), recalled));
    ASSERT_TRUE(driver->recallDose(QStringLiteral("dose-1"), recalled));
    ASSERT_GE(recalled.Count(), 2);
    EXPECT_TRUE(recalled.Item(1).isComplete());
    EXPECT_TRUE(recalled.Item(2).Item(1).TotalDosed);
    EXPECT_FALSE(recalled.Item(2).Item(2).TotalDosed);
    EXPECT_TRUE(recalled.Item(2).Item(2).IsToDose);
    EXPECT_EQ(recalled.Item(1).Item(1).cComponent.Code, QStringLiteral("WT"));
}

TEST_F(DriverFixture, DiagnosticWindowPlacesACanOnTheScale)
{
    DiagnosticWindow window(*driver);
    auto *size = window.findChild<QComboBox *>(QStringLiteral("Cmb_CanSize"));
    ASSERT_TRUE(size);
    const int index = size->findData(2.5);
    ASSERT_GE(index, 0);
    size->setCurrentIndex(index);
    Q_EMIT size->activated(index);
    EXPECT_NEAR(driver->PailWeight(QStringLiteral("Autodetect can size")), 2500.0 * 0.93 * 1.4, 1e-6);
    size->setCurrentIndex(0);
    Q_EMIT size->activated(0);
    EXPECT_EQ(driver->PailWeight(QStringLiteral("Autodetect can size")), 0.0);
    EXPECT_FALSE(driver->DrvStatus().PailOn);
}

// The machine's panel lets an operator without a machine try every refusal: an alarm that a
// reset clears or not, a tank run dry or at a chosen level, a pump that pours wrong, and the
// scale's reading.
TEST_F(DriverFixture, DiagnosticPanelDrivesAlarmsTanksPumpsAndShowsTheScale)
{
    DiagnosticWindow window(*driver);
    auto *alarm = window.findChild<QCheckBox *>(QStringLiteral("Check_Alarm"));
    auto *stuck = window.findChild<QCheckBox *>(QStringLiteral("Check_AlarmStuck"));
    auto *reset = window.findChild<QPushButton *>(QStringLiteral("Cmd_ResetAlarm"));
    auto *circuits = window.findChild<QComboBox *>(QStringLiteral("Cbo_SimCircuit"));
    auto *levelBox = window.findChild<QDoubleSpinBox *>(QStringLiteral("UT_SimLevel"));
    auto *setLevel = window.findChild<QPushButton *>(QStringLiteral("Cmd_SetLevel"));
    auto *empty = window.findChild<QPushButton *>(QStringLiteral("Cmd_EmptyTank"));
    auto *ratio = window.findChild<QDoubleSpinBox *>(QStringLiteral("UT_PumpRatio"));
    auto *setRatio = window.findChild<QPushButton *>(QStringLiteral("Cmd_SetPumpRatio"));
    auto *weigh = window.findChild<QPushButton *>(QStringLiteral("Cmd_Weigh"));
    auto *reading = window.findChild<QLabel *>(QStringLiteral("Lbl_ScaleReading"));
    ASSERT_TRUE(alarm && stuck && reset && circuits && levelBox && setLevel && empty && ratio && setRatio && weigh && reading);

    for (bool stays : {false, true}) {
        stuck->setChecked(stays);
        alarm->setChecked(true);
        EXPECT_EQ(driver->IsReadyToDispense(), 1);
        reset->click();
        EXPECT_EQ(driver->IsReadyToDispense(), stays ? 1 : 0) << stays;
        alarm->setChecked(false);
    }
    stuck->setChecked(false);
    EXPECT_EQ(driver->IsReadyToDispense(), 0);

    const QString black = QStringLiteral("KX");
    circuits->setCurrentIndex(circuits->findData(circuitOf(black)));
    levelBox->setValue(300.0);
    setLevel->click();
    EXPECT_DOUBLE_EQ(level(black), 300.0);
    empty->click();
    EXPECT_TRUE(driver->cTanks().Item(circuitOf(black)).IsEmpty());
    levelBox->setValue(1000.0);
    setLevel->click();
    ratio->setValue(1.2);
    setRatio->click();
    driver->cFormula().Clear();
    driver->cFormula().Add(black, 10.0);
    ASSERT_TRUE(driver->cFormula().Dose());
    EXPECT_NEAR(level(black), 988.0, 1e-9);

    weigh->click();
    EXPECT_EQ(reading->text(), QStringLiteral("%1 g").arg(180.0 + 12.0 * 1.2, 0, 'f', 2));
    driver->DrvStatus().simulatePail(false);
    weigh->click();
    EXPECT_EQ(reading->text(), QStringLiteral("No reading"));
}

// Levels are kept after every line in two state files beside the tanks file. After a
// reconnect the newest whole one counts; one cut short counts for nothing (the other
// still holds the state before it); a tanks file put back by hand is not overridden.
TEST_F(DriverFixture, LevelsAfterEveryLineSurviveACutWriteAndYieldToARestoredTanksFile)
{
    const QString tanksFile = dataFolder() + QStringLiteral("/Settings/Tanks.ini");
    const QString general = QStringLiteral("General");
    const double full = level(QStringLiteral("WT"));
    const auto dose = [this](double cc) {
        DriverFormula &f = driver->cFormula();
        f.Clear();
        f.Add(QStringLiteral("WT"), cc);
        return f.Dose();
    };
    ASSERT_TRUE(dose(10.0));
    ASSERT_TRUE(dose(5.0));
    driver.reset();
    driver = connectNew();
    EXPECT_NEAR(level(QStringLiteral("WT")), full - 15.0, 1e-9) << "the newest state";

    // Cut the state file written last in the middle: the state one write earlier remains.
    ASSERT_TRUE(dose(1.0));
    driver.reset();
    const IniDocument whole = DriverTanks::loadNewest(tanksFile);
    qint64 best = -1;
    QString last;
    for (const QString &suffix : {QStringLiteral(".1"), QStringLiteral(".2")}) {
        QFile f(tanksFile + suffix);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        const qint64 n = IniDocument::fromBytes(all.mid(all.indexOf('\n') + 1)).value(general, QStringLiteral("Sequence")).toLongLong();
        if (n > best)
            best = n, last = f.fileName();
    }
    ASSERT_EQ(whole.value(general, QStringLiteral("Sequence")).toLongLong(), best);
    {
        QFile f(last);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    const qint64 remaining = DriverTanks::loadNewest(tanksFile).value(general, QStringLiteral("Sequence")).toLongLong();
    EXPECT_EQ(remaining, best - 1);
    driver = connectNew();
    EXPECT_LE(level(QStringLiteral("WT")), full - 15.0 + 1e-9);
    EXPECT_GE(level(QStringLiteral("WT")), full - 16.0 - 1e-9);

    // A tanks file put back by hand (here: full tanks) is what the machine has.
    driver.reset();
    IniDocument restored = IniDocument::load(tanksFile);
    const int count = restored.value(general, QStringLiteral("Count")).toInt();
    ASSERT_GT(count, 0);
    for (int c = 1; c <= count; ++c) {
        const QString s = QStringLiteral("Tank%1").arg(c, 2, 10, QLatin1Char('0'));
        restored.setValue(s, QStringLiteral("CurrentLevel"), restored.value(s, QStringLiteral("Capacity")));
    }
    restored.setValue(general, QStringLiteral("Sequence"), QStringLiteral("123456789"));
    ASSERT_TRUE(restored.save(tanksFile));
    driver = connectNew();
    EXPECT_NEAR(level(QStringLiteral("WT")), driver->cTanks().Item(circuitOf(QStringLiteral("WT"))).Capacity, 1e-9);
}

// Calibrating twice through the window lands on the pump's real behaviour and stays there:
// the second test pour is already driven through the first factor, and the new factor corrects
// the one in use instead of replacing it (it used to swing back to 1). The weight is the
// scale's, read before and after the test pour.
TEST_F(DriverFixture, CalibrationThroughTheWindowConverges)
{
    driver->cEnable().CanCalibrate = true;
    const QString code = QStringLiteral("YE");
    const int circuit = circuitOf(code);
    driver->cTanks().Item(circuit).SimulatedPumpRatio = 1.1;
    CalibrationWindow window(*driver);
    auto *circuits = window.findChild<QComboBox *>(QStringLiteral("Cbo_Circuit"));
    auto *quantity = window.findChild<QDoubleSpinBox *>(QStringLiteral("UT_Quantity"));
    auto *measured = window.findChild<QDoubleSpinBox *>(QStringLiteral("UT_Measured"));
    ASSERT_TRUE(circuits && quantity && measured);
    circuits->setCurrentIndex(circuits->findData(circuit));
    quantity->setValue(20.0);
    const DriverCalibration calibration(dataFolder() + QStringLiteral("/CAL"));
    for (int round = 0; round < 2; ++round) {
        measured->setValue(0.0);
        ASSERT_TRUE(window.testPour());
        ASSERT_TRUE(window.calibrate());
        EXPECT_NEAR(calibration.factor(circuit), 1.1, 1e-3) << "round " << round + 1;
    }
}
