// What the operator sees and what the road refuses while the machine doses: the dose
// window and its STOP, the machine's sensors, the base-can check, and the record that is
// made whatever fails during the dose.

#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseJournal.h"
#include "dispensing/ui/Frm_DispenseProgress.h"
#include "outside/driver/Driver.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The scripted windows, plus the real dose window and a scanned barcode.
class TrustDialogs : public ScriptedDispenseDialogs
{
public:
    // Puts the real window behind the interface the dose code works with. The window is a member,
    // so it closes and goes away together with the view.
    class View : public DispenseProgressView
    {
    public:
        View(TrustDialogs &owner, Driver &driver, const Formula &formula, const DriverFormula &driverFormula)
            : window(driver, formula, driverFormula)
        {
            window.show();
            // The test borrows this pointer. It is valid only while the view handed to the dose
            // code lives, so it is read from handlers that run during the dose and not afterwards.
            owner.window = &window;
        }
        Frm_DispenseProgress window;
    };
    std::unique_ptr<DispenseProgressView> showProgress(Driver &driver, const Formula &formula,
                                                       const DriverFormula &driverFormula) override
    {
        return std::make_unique<View>(*this, driver, formula, driverFormula);
    }
    // Stands in for the scan field. An empty scanned string plays the cancelled scan, and the
    // counter tells whether the operator was asked at all.
    QString askBaseCanBarcode(const Formula &) override
    {
        ++scans;
        return scanned;
    }
    Frm_DispenseProgress *window = nullptr;
    QString scanned;
    int scans = 0;
};

class DispenseTrustTest : public DispenseFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the dialogs assigned here are the ones left in place when
        // the test body starts.
        DispenseFixture::SetUp();
        app.dispenseDialogs = &trust;
    }

    // Reads the result back through a store opened anew on the report folder, not through objects
    // used during the dose. An empty list means that no record carries the formula's job number.
    QList<ReportCan> storedCans(const Formula &formula)
    {
        ReportStore store;
        EXPECT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
        const QList<ReportRecord> records = store.queryByJobNumber(formula.jobNumber());
        return records.isEmpty() ? QList<ReportCan>() : store.cans(records.first().id);
    }

    TrustDialogs trust;
};

} // namespace

TEST_F(DispenseTrustTest, DoseWindowShowsTheLinesAndStopAbortsMidWayWithThePartialDoseRecorded)
{
    Formula formula = firstFormula(3);
    ASSERT_GE(formula.inCan().lineCount(), 1);
    QStringList seenCans;
    bool rowsRight = false;
    QObject::connect(app.driver.get(), &Driver::lineStarting, app.driver.get(), [&](int can, int line) {
        ASSERT_TRUE(trust.window);
        seenCans << trust.window->Lbl_Can->text();
        // STOP is clicked at the first line of the second can: can 1 is complete by then and can 2
        // has received nothing, which is why the count ends at 1 of 3.
        if (can == 2 && line == 1) {
            const QTableWidget *grid = trust.window->Grid_Lines;
            // The window can be inspected only while the dose runs, so the outcome is kept in a
            // flag and checked later. The row count is compared first, and the cells are touched
            // only if it matches. The volume is shown rounded to two decimals.
            rowsRight = grid->rowCount() == formula.inCan().lineCount()
                        && grid->item(0, 0)->text().startsWith(formula.inCan().line(0).code)
                        && grid->item(0, 1)->text() == TextUtil::formatNormalized(NumberUtil::roundTo(formula.inCan().line(0).cc, 2));
            EXPECT_TRUE(trust.window->isModal() || trust.window->windowModality() == Qt::ApplicationModal);
            QTest::mouseClick(trust.window->Cmd_Stop, Qt::LeftButton);
        }
    }, Qt::QueuedConnection); // as a click arrives: while the machine lets window events run
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_TRUE(rowsRight);
    EXPECT_TRUE(seenCans.contains(QStringLiteral("Can 1 of 3")));
    EXPECT_TRUE(seenCans.contains(QStringLiteral("Can 2 of 3")));
    EXPECT_EQ(cans, 1);
    // Stopped before the second can's first drop: only the first can reached the store.
    const QList<ReportCan> stored = storedCans(formula);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].lines[0].leftUndosed);
    // The journal is for doses still under way. Once the partial dose is in the store, no journal
    // file may stay behind.
    EXPECT_TRUE(QDir(DispenseJournal::folderFor(app.paths.DataPath + QStringLiteral("Report/"))).entryList(QDir::Files).isEmpty());
}

TEST_F(DispenseTrustTest, MachineNotReadyRefusesBeforeAnythingIsPoured)
{
    struct Case
    {
        const char *name;
        bool pailOn;
        bool cupOff;
        const char *reason;
    };
    // Each case breaks one sensor condition and keeps the other in order, so the reason in the
    // message can come only from the broken one.
    const Case cases[] = {
        {"closed cap", true, false, "cap closed"},
        {"no can", false, true, "no can in place"},
    };
    for (const Case &c : cases) {
        box.clear();
        app.driver->DrvStatus().simulatePail(c.pailOn);
        app.driver->DrvStatus().simulateCup(c.cupOff);
        Formula formula = firstFormula();
        // The tank level is taken before the attempt. A refusal has to leave it unchanged, as well
        // as giving one message, no finished can and no record.
        const double before = level(formula.inCan().line(0).code);
        int cans = 0;
        EXPECT_FALSE(DispenseFormula(app, formula, true, cans)) << c.name;
        EXPECT_EQ(cans, 0) << c.name;
        EXPECT_DOUBLE_EQ(level(formula.inCan().line(0).code), before) << c.name;
        ASSERT_EQ(box.calls().size(), 1) << c.name;
        EXPECT_TRUE(box.calls().first().text.contains(QLatin1String(c.reason))) << c.name;
        EXPECT_TRUE(storedCans(formula).isEmpty()) << c.name;
    }
}

TEST_F(DispenseTrustTest, BaseCanCheckRefusesAWrongBarcodeAndTakesTheRightOne)
{
    app.config->BaseCanBarcodeCheck = true;
    Formula formula = firstFormula();
    ASSERT_FALSE(formula.barcode().isEmpty());
    const double before = level(formula.inCan().line(0).code);
    int cans = 0;

    // A wrong code is refused with a message that names both the scanned barcode and the expected
    // one, so the operator can compare them.
    trust.scanned = QStringLiteral("8000000000000");
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_DOUBLE_EQ(level(formula.inCan().line(0).code), before);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("8000000000000")));
    EXPECT_TRUE(box.calls().first().text.contains(formula.barcode()));

    // Cancelled scan: refused quietly.
    box.clear();
    trust.scanned.clear();
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_TRUE(box.calls().isEmpty());

    // The same formula passes after two refusals, so a refused scan leaves nothing behind that
    // blocks the next attempt.
    trust.scanned = formula.barcode();
    EXPECT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_LT(level(formula.inCan().line(0).code), before);

    // The machine's own reader, when it has one, spares the operator the field.
    trust.scans = 0;
    app.driver->cParameters().BarCodeEnabled = true;
    app.driver->DrvStatus().simulateBarcode(formula.barcode());
    EXPECT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(trust.scans, 0);
}

TEST_F(DispenseTrustTest, FailureDuringTheDoseStillRecordsWhatWasPoured)
{
    Formula formula = firstFormula(2);
    // With the default connection type the handler runs inside the driver's emit, unlike the
    // queued one in the STOP test, so the exception breaks out in the middle of the dose.
    // DispenseFormula has to turn it into a false result and still write the record.
    QObject::connect(app.driver.get(), &Driver::lineStarting, app.driver.get(), [](int can, int) {
        if (can == 2)
            throw std::runtime_error("board lost");
    });
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    // The failure comes at the start of can 2, so just the first can counts and just that one is
    // stored.
    EXPECT_EQ(cans, 1);
    EXPECT_EQ(storedCans(formula).size(), 1);
    EXPECT_TRUE(QDir(DispenseJournal::folderFor(app.paths.DataPath + QStringLiteral("Report/"))).entryList(QDir::Files).isEmpty());
}

// STOP while a line pours: the store records that line with what really left the tank.
TEST_F(DispenseTrustTest, StopInTheMiddleOfALineRecordsWhatWasPouredOfIt)
{
    Formula formula = firstFormula();
    const FormulaDb::Colorant colorant = *app.db->colorant(formula.inCan().line(0).colorantId);
    formula.editInCan().clearLines();
    formula.editInCan().addColorant(colorant, 12.0);
    const double before = level(colorant.code);
    double poured = 0.0;
    QObject::connect(app.driver.get(), &Driver::lineDosed, app.driver.get(), [&](int, int, double dosed) {
        if (poured == 0.0) {
            poured = dosed;
            app.driver->StopDosage();
        }
    });
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    ASSERT_GT(poured, 0.0);
    ASSERT_LT(poured, 12.0);
    EXPECT_DOUBLE_EQ(level(colorant.code), before - poured);
    const QList<ReportCan> stored = storedCans(formula);
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(stored[0].lines.size(), 1);
    const ReportLine &line = stored[0].lines[0];
    EXPECT_NEAR(line.dispensedCc, poured, 1e-9);
    EXPECT_DOUBLE_EQ(line.requiredCc, 12.0);
    EXPECT_EQ(line.colorantId, colorant.id);
    EXPECT_NEAR(line.requiredGrams, 12.0 * colorant.specificWeight, 1e-9);
    EXPECT_NEAR(line.dispensedGrams, poured * colorant.specificWeight, 1e-9);
    EXPECT_NEAR(line.difference, poured - 12.0, 1e-9);
    EXPECT_NEAR(line.differencePercent, (poured - 12.0) * 100.0 / 12.0, 1e-9);
    EXPECT_TRUE(line.toDose);
    EXPECT_TRUE(line.leftUndosed);
    // The operator is told what the unfinished can holds, to finish it by hand.
    ASSERT_FALSE(box.calls().isEmpty());
    const QString told = box.calls().first().text;
    EXPECT_TRUE(told.contains(QStringLiteral("Can 1 holds so far:\r\n") + colorant.code + QStringLiteral(": ")
                              + TextUtil::formatNormalized(NumberUtil::roundTo(poured, 2)) + QStringLiteral(" of 12 cc")))
        << told.toStdString();
    // The road lets go of the machine's can signal with the road: a later can must not reach
    // the journal of a finished dose.
    EXPECT_FALSE(QObject::disconnect(app.driver.get(), &Driver::canDosed, nullptr, nullptr));
}

// A machine that weighs its lines: the store says so per line, and keeps the weighed quantity.
TEST_F(DispenseTrustTest, LinesCheckedOnTheScaleAreStoredAsWeighed)
{
    app.driver->cParameters().ScaleCheck = true;
    app.driver->cParameters().SimulatedScaleNoise = 0.0;
    Formula formula = firstFormula();
    const FormulaDb::ColorantLine first = formula.inCan().line(0);
    DriverTanks &tanks = app.driver->cTanks();
    tanks.Item(tanks.circuitsFor(first.code).value(0)).SimulatedPumpRatio = 1.5;
    int cans = 0;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    const QList<ReportCan> stored = storedCans(formula);
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(stored[0].lines.size(), formula.inCan().lineCount());
    for (const ReportLine &line : stored[0].lines)
        EXPECT_TRUE(line.byScale) << line.line;
    EXPECT_TRUE(stored[0].lines[0].leftUndosed);
    EXPECT_NEAR(stored[0].lines[0].dispensedCc, first.cc * 1.5, 1e-6);
    EXPECT_NEAR(stored[0].lines[0].differencePercent, 50.0, 1e-6);
}

// A base in a can that has no barcode cannot be checked: the dose goes on without asking for
// a scan, and the log says so once, not at every dose of it.
TEST_F(DispenseTrustTest, ABaseCanWithoutBarcodeIsDosedUncheckedAndLoggedOnce)
{
    app.config->BaseCanBarcodeCheck = true;
    QJsonObject json = firstFormula().toJson();
    QJsonObject can = json.value(QStringLiteral("can")).toObject();
    can.insert(QStringLiteral("barcode"), QString());
    json.insert(QStringLiteral("can"), can);
    bool ok = false;
    Formula formula = Formula::fromJson(json, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(formula.barcode().isEmpty());
    int cans = 0;
    for (int dose = 1; dose <= 2; ++dose)
        EXPECT_TRUE(DispenseFormula(app, formula, true, cans)) << dose;
    EXPECT_EQ(trust.scans, 0);
    // The set of pairs already told lives as long as the program: an earlier test may have
    // told this pair already.
    EXPECT_LE(logText().count(QStringLiteral("\tBaseCanUnchecked\t")), 1);
}
