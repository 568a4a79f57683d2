/*
 * Runs doses on the simulated machine and compares three results: the return value, the report for
 * each can and line, and the tank levels. A dose takes colorant only down to a tank's minimum
 * level, moves on to another tank with the same colorant, and can be stopped from a signal or a
 * queued event. Other tests cover readiness codes, label printing, demo mode, weighing and an
 * unconnected driver. The fixture gives each test its own folder and sets the simulated times to
 * zero, so Dose returns with the outcome already final.
 */
#include "DriverFixture.h"

#include <QTimer>

TEST_F(DriverFixture, FreshFolderGetsADefaultMachine)
{
    for (const char *sub : {"Settings", "CAL", "Local", "Log"})
        EXPECT_TRUE(QDir(dataFolder()).exists(QLatin1String(sub))) << sub;
    EXPECT_EQ(driver->typeName(), QStringLiteral("ZOR_MLTessaro"));
    EXPECT_EQ(driver->EBoardVersion(), QStringLiteral("2,15"));
    EXPECT_EQ(driver->cTanks().Count(), 16);
    EXPECT_EQ(driver->cComponents().Count(), 14);
    int assigned = 0;
    for (int c = 1; c <= driver->cTanks().Count(); ++c) {
        const DriverTank &tank = driver->cTanks().Item(c);
        assigned += tank.hasComponent() ? 1 : 0;
        // A new machine starts with full tanks, which is why other tests can dose without filling
        // them first.
        EXPECT_DOUBLE_EQ(tank.CurrentLevel(), tank.Capacity);
        EXPECT_GE(tank.Capacity, 2000.0);
        EXPECT_LE(tank.Capacity, 3000.0);
    }
    // Two of the 16 tanks stay without a colorant. Circuit 16 is one of them, and later tests use
    // it as a spare or as an invalid target.
    EXPECT_EQ(assigned, 14);
    EXPECT_FALSE(driver->cTanks().SomeTankToPurge());
    EXPECT_FALSE(driver->CheckMaintenance(false, true));

    // The second family gets a folder of its own, so its default files do not mix with those of
    // the fixture's machine.
    auto corvel = createDriver(DriverFamily::Corvel, nullptr);
    ASSERT_TRUE(corvel->StartConnection(QDir(tmp.path()).filePath(QStringLiteral("Driver/Corvel_Uxa"))));
    EXPECT_EQ(corvel->typeName(), QStringLiteral("ZOR_MLCorvel"));
    EXPECT_EQ(corvel->EBoardVersion(), QStringLiteral("3,04"));
}

TEST_F(DriverFixture, DoseLowersLevelsAndTheyPersistAcrossReconnect)
{
    const double white = level(QStringLiteral("WT"));
    const double black = level(QStringLiteral("KX"));
    DriverFormula &f = driver->cFormula();
    f.Clear();
    // Quantities are per can, so two cans take 2 x 100 = 200 cc of WT and 2 x 10.5 = 21 cc of KX
    // from the tanks.
    f.Pails = 2;
    f.Add(QStringLiteral("WT"), 100.0);
    f.Add(QStringLiteral("kx"), 10.5); // codes compare without case
    f.UpdateTotal();
    ASSERT_TRUE(f.Dose());

    ASSERT_EQ(f.cReport().Count(), 2);
    for (int can = 1; can <= 2; ++can) {
        const DriverReportCan &report = f.cReport().Item(can);
        ASSERT_EQ(report.Count(), 2);
        EXPECT_DOUBLE_EQ(report.Item(1).QuantityCC, 100.0);
        EXPECT_DOUBLE_EQ(report.Item(2).QuantityCC, 10.5);
        EXPECT_DOUBLE_EQ(report.Item(2).cComponent.SpecificWeight, 1.20);
        EXPECT_TRUE(report.Item(1).IsToDose && report.Item(1).TotalDosed && !report.Item(1).PartialDosed);
    }
    EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white - 200.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("KX")), black - 21.0);

    // The test saves nothing itself, so the levels must have been stored by the dose or by closing
    // the connection.
    driver->CloseConnection();
    driver = connectNew();
    EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white - 200.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("KX")), black - 21.0);
}

TEST_F(DriverFixture, DryTankDosesPartiallyAndReportsIt)
{
    DriverTank &black = driver->cTanks().Item(circuitOf(QStringLiteral("KX")));
    // What can be poured is the level above the minimum, here 4 cc. The first can asks for 10 and
    // gets 4, and the second gets nothing.
    black.setCurrentLevel(black.MinimumLevel + 4.0);
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Pails = 2;
    f.Add(QStringLiteral("KX"), 10.0);
    f.Add(QStringLiteral("WT"), 50.0);
    f.Add(QStringLiteral("ZZ"), 3.0); // not in the machine: asked for, never poured
    // One incomplete line is enough for false, yet the other lines are still poured: WT is
    // complete in both cans.
    EXPECT_FALSE(f.Dose());

    const DriverReportCan &first = f.cReport().Item(1);
    EXPECT_DOUBLE_EQ(first.Item(1).QuantityCC, 4.0);
    EXPECT_TRUE(first.Item(1).IsToDose);
    EXPECT_TRUE(first.Item(1).PartialDosed);
    EXPECT_FALSE(first.Item(1).TotalDosed);
    EXPECT_TRUE(first.Item(2).TotalDosed);
    // A colorant the machine has no tank for leaves the can incomplete, not silently complete.
    EXPECT_TRUE(first.Item(3).IsToDose);
    EXPECT_FALSE(first.Item(3).TotalDosed || first.Item(3).PartialDosed);
    const DriverReportCan &second = f.cReport().Item(2);
    // A line that got nothing keeps IsToDose with both dosed flags off, which sets it apart from a
    // partly poured one.
    EXPECT_TRUE(second.Item(1).IsToDose);
    EXPECT_FALSE(second.Item(1).PartialDosed || second.Item(1).TotalDosed);
    EXPECT_DOUBLE_EQ(second.Item(1).QuantityCC, 0.0);
    EXPECT_TRUE(second.Item(2).TotalDosed);
    EXPECT_TRUE(black.IsEmpty());
    // Empty means down to the minimum level, not down to zero.
    EXPECT_DOUBLE_EQ(black.CurrentLevel(), black.MinimumLevel);

    // Filling up clears the empty mark.
    black.setCurrentLevel(black.Capacity);
    EXPECT_FALSE(black.IsEmpty());
}

TEST_F(DriverFixture, AColorantInTwoTanksContinuesFromTheSecond)
{
    DriverTank &first = driver->cTanks().Item(circuitOf(QStringLiteral("KX")));
    DriverTank &spare = driver->cTanks().Item(16);
    spare.setComponentCode(QStringLiteral("KX"));
    spare.setCurrentLevel(1000.0);
    // The first tank can give 6 of the 10 cc, so the remaining 4 come from the spare: 1000 - 4 =
    // 996. The line still counts as totally dosed.
    first.setCurrentLevel(first.MinimumLevel + 6.0);
    driver->cFormula().Clear();
    driver->cFormula().Add(QStringLiteral("KX"), 10.0);
    ASSERT_TRUE(driver->cFormula().Dose());
    EXPECT_TRUE(driver->cFormula().cReport().Item(1).Item(1).TotalDosed);
    EXPECT_DOUBLE_EQ(spare.CurrentLevel(), 996.0);
}

TEST_F(DriverFixture, StopDosageEndsTheDoseWithPartialReport)
{
    const double white = level(QStringLiteral("WT"));
    const double black = level(QStringLiteral("KX"));
    QObject::connect(driver.get(), &Driver::lineStarting, driver.get(), [this](int can, int line) {
        if (can == 1 && line == 2)
            driver->StopDosage();
    });
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Pails = 2;
    f.Add(QStringLiteral("WT"), 30.0);
    f.Add(QStringLiteral("KX"), 5.0);
    EXPECT_FALSE(f.Dose());
    // The report holds both cans although the second was never started, so its lines can be read
    // as not dosed.
    ASSERT_EQ(f.cReport().Count(), 2);
    EXPECT_TRUE(f.cReport().Item(1).Item(1).TotalDosed);
    EXPECT_TRUE(f.cReport().Item(1).Item(2).IsToDose);
    EXPECT_FALSE(f.cReport().Item(1).Item(2).PartialDosed || f.cReport().Item(1).Item(2).TotalDosed);
    EXPECT_FALSE(f.cReport().Item(2).Item(1).TotalDosed);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white - 30.0);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("KX")), black);
    EXPECT_FALSE(driver->isBusy());
}

TEST_F(DriverFixture, AnAbortWaitingInTheEventQueueStopsTheDose)
{
    // The way an abort command file reaches a running dose: an event handled while the
    // machine lets window events run.
    const double white = level(QStringLiteral("WT"));
    // The timer only queues the stop; it cannot run until Dose lets events through. That has to
    // happen before the first pour, or WT would already have dropped.
    QTimer::singleShot(0, driver.get(), [this] { driver->StopDosage(); });
    driver->cFormula().Clear();
    driver->cFormula().Add(QStringLiteral("WT"), 30.0);
    EXPECT_FALSE(driver->cFormula().Dose());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white);
    // The stop request does not outlive the dose it was meant for.
    EXPECT_TRUE(driver->cFormula().Dose());
}

TEST_F(DriverFixture, SilentDoseAnswersItsOutcomeCodes)
{
    DriverTank &black = driver->cTanks().Item(circuitOf(QStringLiteral("KX")));
    const int b = black.Circuit();
    // Circuits and quantities are parallel lists, so differing lengths are refused, as is a
    // negative quantity.
    EXPECT_EQ(driver->DoseFormula({b}, {1.0, 2.0}), Driver::DoseBadArguments);
    EXPECT_EQ(driver->DoseFormula({b}, {-1.0}), Driver::DoseBadArguments);
    EXPECT_EQ(driver->DoseFormula({99}, {1.0}), Driver::DoseUnknownCircuit);
    EXPECT_EQ(driver->DoseFormula({16}, {1.0}), Driver::DoseUnknownCircuit); // no colorant
    driver->DrvStatus().simulatePail(false);
    EXPECT_EQ(driver->IsReadyToDispense(), 2);
    EXPECT_EQ(driver->DoseFormula({b}, {1.0}), Driver::DoseNotReady);
    driver->DrvStatus().simulatePail(true);
    // The can is back in place, so stand-by alone is now the reason for the refusal. GoDispense
    // has to end it before the next dose can work.
    ASSERT_TRUE(driver->GoStandBy());
    EXPECT_EQ(driver->DoseFormula({b}, {1.0}), Driver::DoseNotReady);
    ASSERT_TRUE(driver->GoDispense(false));
    const double before = black.CurrentLevel();
    EXPECT_EQ(driver->DoseFormula({b}, {1.5}), Driver::DoseDone);
    EXPECT_DOUBLE_EQ(black.CurrentLevel(), before - 1.5);
    // Only 1 cc is available for the 2 cc asked, so the dose starts but ends as incomplete instead
    // of being refused.
    black.setCurrentLevel(black.MinimumLevel + 1.0);
    EXPECT_EQ(driver->DoseFormula({b}, {2.0}), Driver::DoseIncomplete);
}

TEST_F(DriverFixture, AlarmsThatResetAllowDosingAndStuckOnesRefuse)
{
    DriverStatus &status = driver->DrvStatus();
    status.simulateAlarm(true, false, false);
    // The alarm is reported as code 1, yet the dose below succeeds because this alarm gives way to
    // a reset.
    EXPECT_EQ(driver->IsReadyToDispense(), 1);
    driver->cFormula().Clear();
    driver->cFormula().Add(QStringLiteral("WT"), 1.0);
    EXPECT_TRUE(driver->cFormula().Dose());

    status.simulateAlarm(false, true, false, /*stuck*/ true);
    const double white = level(QStringLiteral("WT"));
    EXPECT_FALSE(driver->cFormula().Dose());
    EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white);
    // The stuck alarm is still set, so code 5 shows that a closed cup is reported ahead of it.
    status.simulateCup(false);
    EXPECT_EQ(driver->IsReadyToDispense(), 5);
}

// The station refuses a dose at once only for what the machine cannot clear by itself.
TEST(ReadyCodeTest, OnlyStandByNoCanOrClosedCapNeedTheOperator)
{
    // Code 1 is the alarm state that a dose may clear by a reset, so like 0 it does not call for
    // the operator.
    const struct { int code; bool needsOperator; } cases[] = {
        {0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}, {8, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadyCode::needsOperator(c.code), c.needsOperator) << c.code;
}

namespace {
// Stands in for a real printer and notes the mode, the can and how many cans the report held at
// the moment of each call.
class RecordingPrinter : public DriverLabelPrinter
{
public:
    bool printCanLabels(const DriverPrintLabel &labels, int can, const DriverReport &report) override
    {
        calls.append({labels.AutoPrintMode, can, report.Count()});
        return true;
    }
    struct Call
    {
        int mode, can, reportedCans;
        // QList needs this to compare the recorded calls with the expected ones.
        bool operator==(const Call &o) const { return mode == o.mode && can == o.can && reportedCans == o.reportedCans; }
    };
    QList<Call> calls;
};
} // namespace

TEST_F(DriverFixture, QueuedLabelsPrintBeforeOrAfterEachCan)
{
    RecordingPrinter printer;
    // The printer is set for the class, not for one driver, and this one lives on the stack. It
    // must be taken out again before the test returns, or later doses would call a destroyed
    // object.
    DriverPrintLabel::setPrinter(&printer);
    DriverPrintLabel &labels = driver->cPrintLabel();
    driver->cFormula().Clear();
    driver->cFormula().Pails = 2;
    driver->cFormula().Add(QStringLiteral("WT"), 1.0);

    labels.Remove_All();
    labels.AutoPrintMode = DriverPrintLabel::NoPrint;
    // The label is queued once and serves the later doses too; with NoPrint it stays unprinted.
    labels.Add(QStringLiteral("layout"));
    driver->cFormula().Dose();
    EXPECT_TRUE(printer.calls.isEmpty());

    labels.AutoPrintMode = DriverPrintLabel::BeforeEachCan;
    driver->cFormula().Dose();
    labels.AutoPrintMode = DriverPrintLabel::AfterEachCan;
    driver->cFormula().Dose();
    // Before each can, the report holds only the finished cans: 0, then 1. After each can it
    // includes the current one: 1, then 2. The count starts again with every dose.
    const QList<RecordingPrinter::Call> expected{{1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(printer.calls, expected);
    DriverPrintLabel::setPrinter(nullptr);
}

TEST_F(DriverFixture, DemoModeSetBeforeConnectingIsKeptAndSaveModeStoresIt)
{
    // A separate folder is used because the fixture's own machine has already created its settings
    // in the other one.
    QTemporaryDir other;
    auto demo = createDriver(DriverFamily::Tessaro, nullptr);
    // Set before the connection loads the machine's files, so loading must not put the flag back
    // to its default.
    demo->cParameters().DemoMode = true;
    ASSERT_TRUE(demo->StartConnection(other.path()));
    EXPECT_TRUE(demo->cParameters().DemoMode);
    EXPECT_TRUE(demo->cParameters().SaveMode());
    demo->CloseConnection();

    // A new driver object carries no flag in memory, so DemoMode can only come from what SaveMode
    // stored.
    auto again = createDriver(DriverFamily::Tessaro, nullptr);
    ASSERT_TRUE(again->StartConnection(other.path()));
    EXPECT_TRUE(again->cParameters().DemoMode);
    // Demo mode doses for real too.
    again->cParameters().MsPerCC = again->cParameters().MsPerCan = 0;
    const DriverTank &white = again->cTanks().Item(again->cTanks().circuitsFor(QStringLiteral("WT")).value(0));
    const double before = white.CurrentLevel();
    again->cFormula().Add(QStringLiteral("WT"), 12.0);
    EXPECT_TRUE(again->cFormula().Dose());
    EXPECT_DOUBLE_EQ(white.CurrentLevel(), before - 12.0);
}

TEST_F(DriverFixture, PailWeightReadsTheSimulatedScale)
{
    driver->cParameters().SimulatedPailWeight = 212.5;
    EXPECT_DOUBLE_EQ(driver->PailWeight(QStringLiteral("Autodetect can size")), 212.5);
    driver->DrvStatus().simulatePail(false);
    // The simulated weight is still set, but without a can in place the scale reads zero.
    EXPECT_DOUBLE_EQ(driver->PailWeight(QStringLiteral("Autodetect can size")), 0.0);
}

TEST(DriverConnection, FailsWithoutAFolderAndRefusesWorkUnconnected)
{
    auto driver = createDriver(DriverFamily::Tessaro, nullptr);
    EXPECT_FALSE(driver->StartConnection(QString()));
    EXPECT_FALSE(driver->lastError().isEmpty());
    // Lines can be added without a connection; only the work itself is refused.
    driver->cFormula().Add(QStringLiteral("WT"), 1.0);
    EXPECT_FALSE(driver->cFormula().Dose());
    EXPECT_FALSE(driver->PurgeAll(false));
    EXPECT_NE(driver->IsReadyToDispense(), 0);
}
