/*
 * Changes the simulated can, cap and alarm, or asks for a stop, from callbacks that run while a
 * formula is being dosed, then compares the report, the tank levels, the last error and the log
 * with what was poured. The callbacks are lambdas on the driver's lineStarting and lineDosed
 * signals and a window object that answers the can change. They act inside the Dose() call, so
 * they must be in place before it. Levels are compared as differences, because the passes of a
 * loop pour from the same tanks.
 */
#include "DriverFixture.h"

#include "QuietDriverWindows.h"

#include <QFile>

#include <functional>

namespace {

// Answers the can change and, like an operator who forgot the next can, may leave the
// place under the nozzle empty.
class CanChangeWindows : public QuietDriverWindows
{
public:
    // Constructing the object is enough to put it in charge: the base class installs it and
    // installs null again on destruction.
    CanChangeWindows(Driver &driver, bool placeNextCan) : m_driver(driver), m_place(placeNextCan) {}
    bool confirmCanRemoved(Driver &, int, int) override
    {
        ++asked;
        // The can goes away in both cases, so one put back counts as a new can; with m_place false
        // the place is still empty when the driver goes on.
        m_driver.DrvStatus().simulatePail(false);
        if (m_place)
            m_driver.DrvStatus().simulatePail(true);
        // Saying yes lets the driver carry on, so a stop before the next can comes from the sensor
        // and not from the answer.
        return true;
    }
    int asked = 0;

private:
    Driver &m_driver;
    bool m_place;
};

// Joins the text of every readable file in the Log folder, so a test need not know the log's file
// name.
QString logOf(const QString &folder)
{
    QString all;
    const QDir dir(folder + QStringLiteral("/Log"));
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}

} // namespace

// A sensor that changes while the machine pours stops it at once: what was poured stays in
// the report and in the tanks, nothing more is poured, and the log says why.
TEST_F(DriverFixture, ASensorChangingDuringTheDoseStopsIt)
{
    struct Case
    {
        const char *name;
        std::function<void(DriverStatus &)> change;
        const char *reason;
    };
    const Case cases[] = {
        {"can removed", [](DriverStatus &s) { s.simulatePail(false); }, "No can in place"},
        {"cap closed", [](DriverStatus &s) { s.simulateCup(false); }, "Cap closed"},
        {"alarm raised", [](DriverStatus &s) { s.simulateAlarm(true, false, false); }, "Machine alarm"},
    };
    for (const Case &c : cases) {
        DriverStatus &status = driver->DrvStatus();
        // The passes share one driver, so the last case's change is undone first; otherwise the
        // second case would start without a can.
        status.simulateAlarm(false, false, false);
        status.simulatePail(true);
        status.simulateCup(true);
        const double white = level(QStringLiteral("WT"));
        const double black = level(QStringLiteral("KX"));
        const QMetaObject::Connection hook = QObject::connect(driver.get(), &Driver::lineStarting, driver.get(),
                                                              [&](int can, int line) {
                                                                  if (can == 1 && line == 2)
                                                                      c.change(status);
                                                              });
        DriverFormula &f = driver->cFormula();
        f.Clear();
        // With a second can planned, a white level down by 10.0 and not 20.0 shows that the stop
        // ends the whole dose.
        f.Pails = 2;
        f.Add(QStringLiteral("WT"), 10.0);
        f.Add(QStringLiteral("KX"), 4.0);
        EXPECT_FALSE(f.Dose()) << c.name;
        // The lambda holds references to this pass's variables, so it must not outlive the pass.
        QObject::disconnect(hook);

        ASSERT_GE(f.cReport().Count(), 1) << c.name;
        const DriverReportCan &first = f.cReport().Item(1);
        EXPECT_TRUE(first.Item(1).TotalDosed) << c.name;
        EXPECT_TRUE(first.Item(2).IsToDose) << c.name;
        EXPECT_FALSE(first.Item(2).TotalDosed || first.Item(2).PartialDosed) << c.name;
        EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white - 10.0) << c.name;
        EXPECT_DOUBLE_EQ(level(QStringLiteral("KX")), black) << c.name;
        EXPECT_TRUE(driver->lastError().contains(QLatin1String(c.reason))) << c.name;
        EXPECT_TRUE(logOf(dataFolder()).contains(QStringLiteral("\tDoseStopped\t"))) << c.name;
        EXPECT_TRUE(logOf(dataFolder()).contains(QLatin1String(c.reason))) << c.name;
        EXPECT_FALSE(driver->isBusy()) << c.name;
    }
}

// After the operator confirms the can change, the machine looks for the next can before it
// pours into it.
TEST_F(DriverFixture, NoNewCanAfterTheCanChangeStopsBeforeTheNextCan)
{
    driver->ShowRemoveCanMessage = true;
    for (bool placed : {true, false}) {
        driver->DrvStatus().simulatePail(true);
        CanChangeWindows windows(*driver, placed);
        const double white = level(QStringLiteral("WT"));
        DriverFormula &f = driver->cFormula();
        f.Clear();
        f.Pails = 2;
        f.Add(QStringLiteral("WT"), 10.0);
        EXPECT_EQ(f.Dose(), placed);
        // One question for two cans: it comes between them, not after the last.
        EXPECT_EQ(windows.asked, 1);
        EXPECT_DOUBLE_EQ(level(QStringLiteral("WT")), white - (placed ? 20.0 : 10.0)) << placed;
        ASSERT_EQ(f.cReport().Count(), 2);
        EXPECT_EQ(f.cReport().Item(2).Item(1).TotalDosed, placed);
        if (!placed)
            EXPECT_TRUE(driver->lastError().contains(QStringLiteral("No can in place")));
    }
}

// STOP in the middle of a line: the line keeps exactly what left the tank.
TEST_F(DriverFixture, StopInTheMiddleOfALineKeepsWhatWasPoured)
{
    const double black = level(QStringLiteral("KX"));
    double seen = 0.0;
    QObject::connect(driver.get(), &Driver::lineDosed, driver.get(), [&](int can, int line, double dosed) {
        // The test on seen lets only the first report of the line stop the dose, so a later one
        // cannot overwrite the quantity.
        if (can == 1 && line == 2 && seen == 0.0) {
            seen = dosed;
            driver->StopDosage();
        }
    });
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Add(QStringLiteral("WT"), 5.0);
    f.Add(QStringLiteral("KX"), 40.0);
    f.Add(QStringLiteral("YE"), 3.0);
    EXPECT_FALSE(f.Dose());
    // Strictly between 0 and 40 means the stop really fell inside the line.
    ASSERT_GT(seen, 0.0);
    ASSERT_LT(seen, 40.0);
    const DriverReportLine &stopped = f.cReport().Item(1).Item(2);
    EXPECT_TRUE(stopped.PartialDosed);
    EXPECT_FALSE(stopped.TotalDosed);
    EXPECT_DOUBLE_EQ(stopped.QuantityCC, seen);
    EXPECT_DOUBLE_EQ(level(QStringLiteral("KX")), black - seen);
    EXPECT_FALSE(f.cReport().Item(1).Item(3).TotalDosed || f.cReport().Item(1).Item(3).PartialDosed);
}
