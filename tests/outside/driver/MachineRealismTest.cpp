#include "DriverFixture.h"

#include "outside/driver/DriverCalibration.h"
#include "outside/driver/ui/DiagnosticWindow.h"

#include <QComboBox>

TEST_F(DriverFixture, WhiteHasTheLargestCanister)
{
    const double white = driver->cTanks().Item(circuitOf(QStringLiteral("WT"))).Capacity;
    for (int c = 1; c <= driver->cTanks().Count(); ++c)
        if (c != circuitOf(QStringLiteral("WT")))
            EXPECT_LT(driver->cTanks().Item(c).Capacity, white) << "circuit " << c;
}

TEST_F(DriverFixture, CalibrationFactorChangesWhatIsPoured)
{
    const int circuit = circuitOf(QStringLiteral("YE"));
    ASSERT_TRUE(DriverCalibration(dataFolder() + QStringLiteral("/CAL")).store(circuit, 1.1, QDate(2024, 6, 1)));
    const double before = level(QStringLiteral("YE"));
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Add(QStringLiteral("YE"), 20.0);
    EXPECT_TRUE(f.Dose());
    EXPECT_NEAR(before - level(QStringLiteral("YE")), 22.0, 1e-9);
    EXPECT_NEAR(f.cReport().Item(1).Item(1).QuantityCC, 22.0, 1e-9);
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
