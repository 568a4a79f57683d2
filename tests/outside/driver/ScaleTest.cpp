#include "DriverFixture.h"

// The scale under the nozzle weighs the can and what has been poured into it; a can taken
// away takes its colorant with it.
TEST_F(DriverFixture, TheScaleWeighsTheCanWithWhatWasPouredIntoIt)
{
    driver->cParameters().SimulatedPailWeight = 200.0;
    const QString prompt = QStringLiteral("Autodetect can size");
    EXPECT_DOUBLE_EQ(driver->PailWeight(prompt), 200.0);
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Add(QStringLiteral("WT"), 10.0); // 1.95 g per cc
    ASSERT_TRUE(f.Dose());
    EXPECT_NEAR(driver->PailWeight(prompt), 219.5, 1e-9);
    // A silent dose pours into the same can.
    ASSERT_EQ(driver->DoseFormula({circuitOf(QStringLiteral("KX"))}, {5.0}), Driver::DoseDone);
    EXPECT_NEAR(driver->PailWeight(prompt), 225.5, 1e-9);

    driver->DrvStatus().simulatePail(false);
    EXPECT_EQ(driver->PailWeight(prompt), 0.0);
    driver->DrvStatus().simulatePail(true);
    EXPECT_DOUBLE_EQ(driver->PailWeight(prompt), 200.0);

    // Every can of a dose is a fresh one under the nozzle.
    f.Clear();
    f.Pails = 2;
    f.Add(QStringLiteral("WT"), 10.0);
    ASSERT_TRUE(f.Dose());
    EXPECT_NEAR(driver->PailWeight(prompt), 219.5, 1e-9);
}

// With the scale check on, every line is weighed: the scale's word is the line's quantity,
// and a line whose weight is off by more than the tolerance is not dosed completely.
TEST_F(DriverFixture, ScaleCheckWeighsEveryLineAndRefusesAWrongWeight)
{
    struct Case
    {
        const char *name;
        bool check;
        double pumpRatio;
        bool total;
        double quantity;
    };
    const Case cases[] = {
        {"no check", false, 1.0, true, 20.0},
        {"true pump", true, 1.0, true, 20.0},
        {"within the tolerance", true, 1.01, true, 20.2},
        {"a tenth too much", true, 1.1, false, 22.0},
        {"a tenth too little", true, 0.9, false, 18.0},
    };
    const int circuit = circuitOf(QStringLiteral("YE"));
    for (const Case &c : cases) {
        driver->cParameters().ScaleCheck = c.check;
        driver->cParameters().ScaleTolerance = 2.0;
        driver->cTanks().Item(circuit).SimulatedPumpRatio = c.pumpRatio;
        DriverFormula &f = driver->cFormula();
        f.Clear();
        f.Add(QStringLiteral("WT"), 5.0);
        f.Add(QStringLiteral("YE"), 20.0);
        EXPECT_EQ(f.Dose(), c.total) << c.name;
        const DriverReportLine &line = f.cReport().Item(1).Item(2);
        EXPECT_EQ(line.UseScale, c.check) << c.name;
        EXPECT_EQ(line.TotalDosed, c.total) << c.name;
        EXPECT_EQ(line.PartialDosed, !c.total) << c.name;
        EXPECT_NEAR(line.QuantityCC, c.quantity, 1e-9) << c.name;
        EXPECT_TRUE(f.cReport().Item(1).Item(1).TotalDosed) << c.name;
    }
}

// The scale's own wander stays within what it is set to and never refuses a right line.
TEST_F(DriverFixture, ScaleNoiseStaysWithinItsBound)
{
    driver->cParameters().SimulatedPailWeight = 200.0;
    driver->cParameters().SimulatedScaleNoise = 0.01;
    driver->cParameters().ScaleCheck = true;
    driver->cParameters().ScaleTolerance = 0.0;
    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        const double reading = driver->PailWeight(QString());
        EXPECT_NEAR(reading, 200.0, 0.01);
        moved = moved || reading != 200.0;
    }
    EXPECT_TRUE(moved);
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Add(QStringLiteral("KX"), 0.1);
    EXPECT_TRUE(f.Dose());
    EXPECT_NEAR(f.cReport().Item(1).Item(1).QuantityCC, 0.1, 0.02 / 1.2 + 1e-9);
}
