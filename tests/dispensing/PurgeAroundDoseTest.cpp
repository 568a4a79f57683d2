#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/RecordDispense.h"
#include "outside/driver/QuietDriverWindows.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/utilities/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint64 kDay = 24 * 3600 * 1000;

// The operator's answer to the machine's maintenance proposal.
class MaintenanceAnswer : public QuietDriverWindows
{
public:
    bool proposeMaintenance(Driver &, const QStringList &, bool) override
    {
        ++asked;
        return accept;
    }
    bool accept = false;
    int asked = 0;
};

// A station that asks for the purge at start, whose tanks stood idle past their purge time and
// whose operator put the purge off at start.
class PurgeAroundDoseTest : public DispenseFixture
{
protected:
    void SetUp() override
    {
        DispenseFixture::SetUp();
        if (HasFatalFailure())
            return;
        app.config->AskStartPurge = true;
        app.config->AllowIgnoreStartUpPurge = false;
        clock.advance(3 * kDay);
        ASSERT_TRUE(app.driver->cTanks().SomeTankToPurge());
        app.state.PurgePending = true;
    }

    int dose(Formula &formula)
    {
        int cans = 0;
        return DispenseFormula(app, formula, true, cans) ? cans : -1;
    }

    MaintenanceAnswer windows;
};

} // namespace

// Before each dose the station proposes the purge put off at start again: put off once more,
// nothing is poured; done, the dose goes on.
TEST_F(PurgeAroundDoseTest, APurgePutOffAtStartIsProposedAgainBeforeTheDose)
{
    Formula formula = firstFormula();
    const QString code = formula.inCan().line(0).code;
    const double before = level(code);

    EXPECT_EQ(dose(formula), -1);
    EXPECT_EQ(windows.asked, 1);
    EXPECT_DOUBLE_EQ(level(code), before);
    EXPECT_TRUE(app.state.PurgePending);

    windows.accept = true;
    EXPECT_EQ(dose(formula), 1);
    EXPECT_EQ(windows.asked, 2);
    EXPECT_FALSE(app.state.PurgePending);
    EXPECT_LT(level(code), before);

    // Nothing pending: the next dose asks nothing.
    EXPECT_EQ(dose(formula), 1);
    EXPECT_EQ(windows.asked, 2);
}

// Put off once more, the dose leaves its caller none of the previous dose's report to read
// as its own.
TEST_F(PurgeAroundDoseTest, ADosePutOffForThePurgeLeavesNoReportOfThePreviousDose)
{
    app.state.PurgePending = false;
    Formula formula = firstFormula();
    ASSERT_EQ(dose(formula), 1);
    ASSERT_EQ(app.driver->cFormula().cReport().Count(), 1);
    clock.advance(3 * kDay);
    app.state.PurgePending = true;
    EXPECT_EQ(dose(formula), -1);
    EXPECT_EQ(windows.asked, 1);
    EXPECT_EQ(app.driver->cFormula().cReport().Count(), 0);
}

TEST_F(PurgeAroundDoseTest, APurgeTheOperatorMayIgnoreIsNotProposedBeforeTheDose)
{
    app.config->AllowIgnoreStartUpPurge = true;
    Formula formula = firstFormula();
    EXPECT_EQ(dose(formula), 1);
    EXPECT_EQ(windows.asked, 0);
}

// A dose smaller than a circuit's small-dose limit does not count as its purge while it pours,
// but once the dispense is recorded the circuit's idle time starts again: the next morning's
// check does not ask to purge a colorant that was just used.
TEST_F(PurgeAroundDoseTest, ASmallDoseRestartsTheCircuitsIdleTimeOnceRecorded)
{
    app.state.PurgePending = false;
    Formula formula = firstFormula();
    FormulaDb::ColorantLine line = formula.inCan().line(0);
    DriverTank &tank = app.driver->cTanks().Item(app.driver->cTanks().circuitsFor(line.code).value(0));
    ASSERT_GT(tank.cPurge(1).SmallDoseCC, 0.0);
    line.cc = tank.cPurge(1).SmallDoseCC / 2;
    line.grams = line.cc;
    formula.editInCan().clearLines();
    formula.editInCan().addLine(line);
    ASSERT_TRUE(tank.IsInPurgeAlarm());

    EXPECT_EQ(dose(formula), 1);
    EXPECT_FALSE(tank.IsInPurgeAlarm());
    EXPECT_FALSE(tank.SmallDispensing());
}

// The can barcodes of the custom report belong to one dispense: a list an earlier dispense
// left behind is not sent with the next one.
TEST_F(PurgeAroundDoseTest, TheCanBarcodesOfAnEarlierDispenseAreNotSentWithTheNext)
{
    app.state.PurgePending = false;
    const QString report = app.paths.DataPath + QStringLiteral("Report/");
    ASSERT_TRUE(QDir().mkpath(report));
    ASSERT_TRUE(IniFile::write(report + ReportAdvExporter::settingsFileName(), QStringLiteral("Exporter"),
                               QStringLiteral("Enabled"), QStringLiteral("-1")));
    const QString folder = app.paths.SharedDataPath + QStringLiteral("TmpBarcode/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile list(folder + QStringLiteral("BarcodeListForCustomReport.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("OLD-CAN|1\r\n");
    list.close();

    Formula formula = firstFormula();
    EXPECT_EQ(dose(formula), 1);
    QDir outbox(report + QStringLiteral("Outbox"));
    const QStringList sent = outbox.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_EQ(sent.size(), 1);
    QFile file(outbox.filePath(sent.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cans = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cans")).toArray();
    ASSERT_EQ(cans.size(), 1);
    EXPECT_EQ(cans.at(0).toObject().value(QStringLiteral("barcode")).toString(), QString());
}

// Only the Tessaro family leaves the small doses' alarms to the station; the other family's
// machine keeps its own account of them.
TEST_F(PurgeAroundDoseTest, OnlyTheTessaroFamilysSmallDoseAlarmsAreResetByTheRecord)
{
    app.state.PurgePending = false;
    for (const DriverFamily family : {DriverFamily::Tessaro, DriverFamily::Corvel}) {
        SCOPED_TRACE(family == DriverFamily::Tessaro ? "Tessaro" : "Corvel");
        if (family == DriverFamily::Corvel) {
            QString error;
            app.driver = createDriver(DriverFamily::Corvel, app.paths.ProgramPath, &error);
            ASSERT_TRUE(app.driver) << error.toStdString();
            ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/Corvel_Uxa")));
        }
        DriverTank &tank = app.driver->cTanks().Item(1);
        tank.setSmallDispensing(true);
        Formula formula = firstFormula();
        int cans = 0;
        ASSERT_TRUE(RecordDispense(app, formula, nullptr, true, cans));
        EXPECT_EQ(tank.SmallDispensing(), family == DriverFamily::Corvel);
    }
}
