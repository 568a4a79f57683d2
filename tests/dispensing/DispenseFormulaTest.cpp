/*
 * Runs the dispense road against the fixture's simulated machine and checks what a dose leaves
 * behind: tank levels, job number, formula text file, driver log, last-dispense report and report
 * store. A test takes a formula from the demo database, sets the configuration, the tanks or the
 * scripted answers, calls DispenseFormula and then reads those traces back; one test calls just
 * the step that fills the driver's formula. Refusals are checked the other way round, by traces
 * that must be absent or unchanged. GoogleTest builds a new fixture for each test, but within a
 * test the calls share one station, so settings and levels carry over from one call to the next.
 */
#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseTexts.h"
#include "outside/driver/Driver.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

using DispenseFormulaTest = DispenseFixture;

namespace {
// The formula text file lies under MainPath, while the log and the reports that these tests read
// lie under DataPath.
QString zorPath(const Application &app)
{
    return app.paths.MainPath + QStringLiteral("/TxtFormula/Formula.zor");
}
} // namespace

TEST_F(DispenseFormulaTest, StandardFormulaInThreeCansLowersTanksAndWritesEveryRecord)
{
    Formula formula = firstFormula(3);
    ASSERT_GT(formula.inCan().lineCount(), 0);
    const FormulaDb::ColorantLine first = formula.inCan().line(0);
    const double before = level(first.code);

    // Starts at a value no dose can give, so the 3 expected below must have been written by the
    // call.
    int cans = -1;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 3);
    // Three cans each take the line's cc from the tank. The tolerance covers the rounding of
    // repeated subtraction in doubles.
    EXPECT_NEAR(level(first.code), before - 3 * first.cc, 1e-6);

    // Store number 12 padded to four digits, the first number after SetUp reset the counter, then
    // month and year of the manual clock: 14 June 2024 gives 0624.
    EXPECT_EQ(formula.jobNumber(), QStringLiteral("0012-0001-0624"));
    EXPECT_EQ(app.config->JobNumber, formula.jobNumber());
    EXPECT_EQ(IniFile::read(app.paths.StoreIniPath, QStringLiteral("Information"), QStringLiteral("JobNumber")),
              formula.jobNumber());

    // The expected text comes from the same function that builds the file, so this proves that the
    // file was written with that text, not that its layout is right.
    EXPECT_EQ(TestFiles::read(zorPath(app)), DispenseTexts::formulaFile(formula, true));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("\tDispenser\tStartFormula\t")
                             + DispenseTexts::startFormulaText(formula, true)));
    // The braces hold the can's number and the number of cans. Checking the first and the last can
    // shows that the log is written can by can.
    EXPECT_TRUE(log.contains(QStringLiteral("\tDispenser\tDispensed\t{1;3}{")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tDispenser\tDispensed\t{3;3}{")));
    EXPECT_TRUE(log.contains(QStringLiteral("\tDispenser\tEndFormula\t")));

    const QStringList last = QString::fromUtf8(TestFiles::read(app.paths.DataPath + QStringLiteral("Report/LastDispense.txt")))
                                 .split(QStringLiteral("\r\n"));
    EXPECT_EQ(last.value(2), QStringLiteral("CAN;CODE;REQUIRED_ML;DISPENSED_ML;REQUIRED_G;DISPENSED_G"));
    // Three lines up to and including the column header, then one row per can and colorant. With
    // two colorants, three cans give 3 + 6 + 1 = 10 parts.
    EXPECT_EQ(last.size(), 3 + 3 * formula.inCan().lineCount() + 1); // the last line break leaves an empty tail
    EXPECT_TRUE(last.value(3).startsWith(QStringLiteral("1;") + first.code + QLatin1Char(';')));

    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    const QList<ReportRecord> records = store.queryByJobNumber(formula.jobNumber());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].numberOfCans, 3);
    EXPECT_EQ(store.cans(records[0].id).size(), 3);
    // The store must be able to turn a colorant id back into its code, as its lines refer to
    // colorants by id.
    EXPECT_EQ(store.colorantCode(first.colorantId), first.code);
}

TEST_F(DispenseFormulaTest, ManualFormulaReachesTheDriverWithoutProductDetails)
{
    Formula formula = firstFormula(1);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, false, cans, false));
    const DriverFormula &d = app.driver->cFormula();
    EXPECT_EQ(d.BaseCode, QString());
    EXPECT_EQ(d.BaseColor, 16777215);
    EXPECT_EQ(d.BasePesoSpec, 1.0);
    // The base quantity is the one value here still taken from the formula; the other base and can
    // details get neutral values.
    EXPECT_EQ(d.BaseQuantityCC, formula.inCan().baseQuantityCc());
    EXPECT_EQ(d.PailCapacityCC, 0.0);
    EXPECT_EQ(d.PailDescription, QString());
    EXPECT_EQ(d.Note, QString());
    EXPECT_EQ(d.BaseBarCode, QString());
    const QStringList zor = QString::fromUtf8(TestFiles::read(zorPath(app))).split(QStringLiteral("\r\n"));
    // The blanked lines hold one space, not nothing. Past the end of the file value(i) gives an
    // empty string, so a file that is too short fails here too.
    for (int i = 0; i < formula.selectionCount() + 1; ++i)
        EXPECT_EQ(zor.value(i), QStringLiteral(" ")) << "line " << i;
    EXPECT_TRUE(zor.value(formula.selectionCount() + 2).startsWith(QStringLiteral(" ;0;")));
}

TEST_F(DispenseFormulaTest, DatabaseFormulaFillsTheDriverNoteInOrder)
{
    Formula formula = firstFormula(2);
    DriverFormula target;
    DispenseRoad::fillDriverFormula(target, formula, true);
    QStringList expected;
    for (const FormulaDb::SelectionEntry &e : formula.selections())
        expected << e.text();
    // A name is dropped only when it equals the entry just before it: A, A, B becomes A, B, while
    // A, B, A stays whole.
    for (const QString &name : formula.names())
        if (!expected.isEmpty() && expected.last() == name)
            continue;
        else
            expected << name;
    expected << formula.inCan().base().code + QStringLiteral(": ") + formula.inCan().can().description;
    // Names repeat the selection texts; the note keeps each run of equal texts once.
    QStringList note = target.Note.split(QStringLiteral("\r\n"));
    EXPECT_EQ(note.last(), expected.last());
    // Selections are numbered from 1, unlike the can's colorant lines, which start at 0.
    EXPECT_EQ(note.first(), formula.selection(1).text());
    EXPECT_EQ(target.Pails, 2);
    EXPECT_EQ(target.Count(), formula.inCan().lineCount());
    EXPECT_EQ(target.Selection1, formula.selection(1).text());
    EXPECT_EQ(target.BaseBarCode, formula.barcode());
}

// One formula meets one obstacle after another, and each obstacle is lifted before the next, so
// that a refusal can be put down to a single check. The traces are looked at once, after the last
// refusal, which covers them all.
TEST_F(DispenseFormulaTest, RefusalsLeaveJobNumberFileAndDriverUntouched)
{
    Formula formula = firstFormula();
    int cans = 0;
    // The machine's refusals come before the dose leaves any trace, like the operator's: no
    // can in place, a base can whose barcode nobody scanned, a tank too low.
    app.driver->DrvStatus().simulatePail(false);
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    app.driver->DrvStatus().simulatePail(true);
    app.config->BaseCanBarcodeCheck = true;
    // Without a barcode on the formula there would be nothing to scan, and the refusal below would
    // not test the check.
    ASSERT_FALSE(formula.barcode().isEmpty());
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    // The refusal itself is logged; only the start of a dose must be missing from the log.
    EXPECT_TRUE(logText().contains(QStringLiteral("\tBaseCanRefused\tNo barcode read")));
    app.config->BaseCanBarcodeCheck = false;
    const QString code = formula.inCan().line(0).code;
    // A colorant may sit in several circuits, so all of them are emptied; one full tank left over
    // could cover the dose.
    for (int circuit : app.driver->cTanks().circuitsFor(code))
        app.driver->cTanks().Item(circuit).setCurrentLevel(0);
    // Answers the question about the low tank. The answer has to be queued before the call that
    // asks.
    box.queueAnswer(MsgResult::No);
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    for (int circuit : app.driver->cTanks().circuitsFor(code))
        app.driver->cTanks().Item(circuit).setCurrentLevel(app.driver->cTanks().Item(circuit).Capacity);

    app.config->ShowFormulaNoteMsg = true;
    formula.setNotes({QStringLiteral("Stir well")});
    // The scripted window sets Bool_Undo to the opposite of this flag, so false cancels the dose.
    dialogs.confirmNote = false;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(dialogs.notes, 1);

    // The note is still shown, so it must now be confirmed for the road to get as far as the
    // customer question.
    dialogs.confirmNote = true;
    app.config->ManageCustomer = true;
    app.config->AlwaysAskCustomerConfirm = true;
    dialogs.confirmCustomer = false;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(dialogs.customerQuestions, 1);

    EXPECT_FALSE(QFile::exists(zorPath(app)));
    EXPECT_FALSE(QFile::exists(app.paths.StoreIniPath));
    EXPECT_EQ(formula.jobNumber(), QString());
    EXPECT_FALSE(logText().contains(QStringLiteral("StartFormula")));

    app.config->KeepCustomerChecked = true; // a kept customer is not asked again
    // The same formula object now goes through, which shows that the refusals left it usable. The
    // count stays at 1 because the customer is not asked again.
    EXPECT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(dialogs.customerQuestions, 1);
}

// A station whose window layer handed in no windows (a runner, a tool) has nobody to confirm
// the note or the customer: both refuse the dose, and nothing else asks for a window.
TEST_F(DispenseFormulaTest, WithoutWindowsTheNoteAndTheCustomerAreNotConfirmed)
{
    // Takes back the pointer the fixture set. The scripted object itself lives on, so its counters
    // can still show at the end that nobody called it.
    app.dispenseDialogs = nullptr;
    Formula formula = firstFormula();
    ASSERT_FALSE(formula.barcode().isEmpty());
    int cans = 0;
    struct Case
    {
        const char *name;
        bool note;
        bool customer;
        bool dispensed;
    };
    const Case cases[] = {
        {"neither asked", false, false, true},
        {"note", true, false, false},
        {"customer", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.config->ShowFormulaNoteMsg = c.note;
        formula.setNotes({QStringLiteral("Stir well")});
        app.config->ManageCustomer = c.customer;
        app.config->AlwaysAskCustomerConfirm = c.customer;
        // Each case runs twice: with the barcode check on it is refused whatever the case says,
        // and with it off the note and customer settings alone decide.
        app.config->BaseCanBarcodeCheck = true;
        app.driver->cParameters().BarCodeEnabled = false;
        // Nobody scans the base can either.
        EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
        app.config->BaseCanBarcodeCheck = false;
        EXPECT_EQ(DispenseFormula(app, formula, true, cans), c.dispensed);
    }
    EXPECT_EQ(dialogs.notes + dialogs.customerQuestions, 0);
}

TEST_F(DispenseFormulaTest, NoMachineRecordsEveryCanAsDispensedWithoutTheDriver)
{
    app.config->eMachineType = 1;
    // The type is set in the running state as well as in the configuration, because the fixture
    // has already started the station with a machine.
    app.state.MachineType = 1;
    Formula formula = firstFormula(2);
    const QString code = formula.inCan().line(0).code;
    const double before = level(code);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 2);
    // Compared exactly, since no pour may touch the level at all.
    EXPECT_EQ(level(code), before);
    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    const QList<ReportCan> stored = store.cans(store.queryByJobNumber(formula.jobNumber()).value(0).id);
    ASSERT_EQ(stored.size(), 2);
    ASSERT_EQ(stored[1].lines.size(), formula.inCan().lineCount());
    for (int j = 0; j < stored[1].lines.size(); ++j) {
        const ReportLine &line = stored[1].lines[j];
        EXPECT_EQ(line.line, j + 1);
        EXPECT_EQ(line.dispensedCc, line.requiredCc);
        EXPECT_EQ(line.difference, 0.0);
    }
}

// A road the machine refuses tells its caller nothing was dosed: no can, and none of the
// previous dose's report (which a caller would read as this dose's).
TEST_F(DispenseFormulaTest, ARefusedDoseLeavesNoCansAndNoReportOfThePreviousDose)
{
    Formula formula = firstFormula(2);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    // Proves that there is an old report to clear; otherwise the zero at the end would say
    // nothing.
    ASSERT_EQ(app.driver->cFormula().cReport().Count(), 2);
    app.driver->DrvStatus().simulatePail(false);
    // Set to -1 so that the 0 below must come from the refused call, not from a variable left
    // alone.
    cans = -1;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    EXPECT_EQ(app.driver->cFormula().cReport().Count(), 0);
}

TEST_F(DispenseFormulaTest, FormulaWithoutColorantsKeepsThePreviousTextFileButIsLogged)
{
    Formula formula = firstFormula();
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    const QByteArray previous = TestFiles::read(zorPath(app));
    Formula empty = firstFormula();
    empty.editInCan().clearLines();
    // The result is left unchecked, as only the file and the log matter here.
    DispenseFormula(app, empty, true, cans);
    EXPECT_EQ(TestFiles::read(zorPath(app)), previous);
    // The log also holds the first dose's StartFormula; the empty groups tell this one apart from
    // it.
    EXPECT_TRUE(logText().contains(QStringLiteral("\tStartFormula\t{}{}{}{}{}{}")));
}

TEST_F(DispenseFormulaTest, ShortTankIsCaughtBeforeAnythingIsPoured)
{
    Formula formula = firstFormula(3);
    const FormulaDb::ColorantLine line = formula.inCan().line(0);
    // Enough above the reserve for one and a half cans of the first colorant.
    const QList<int> circuits = app.driver->cTanks().circuitsFor(line.code);
    for (int circuit : circuits) {
        DriverTank &tank = app.driver->cTanks().Item(circuit);
        // The first circuit gets one and a half cans above its reserve and the others only their
        // reserve. For 2 cc per can, 3 cc are usable against 6 cc needed, so 3 cc are missing.
        tank.setCurrentLevel(tank.MinimumLevel + (circuit == circuits.first() ? line.cc * 1.5 : 0.0));
    }
    // Taken after the levels were lowered, so any later difference can only come from the dose.
    QHash<int, double> levels;
    for (int circuit = 1; circuit <= app.driver->cTanks().Count(); ++circuit)
        levels[circuit] = app.driver->cTanks().Item(circuit).CurrentLevel();
    int cans = 0;
    box.queueAnswer(MsgResult::No);
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    ASSERT_EQ(box.calls().size(), 1);
    const QString question = box.calls().first().text;
    EXPECT_TRUE(question.contains(line.code)) << question.toStdString();
    // Three cans needed less one and a half available leaves one and a half missing, rounded to
    // one decimal as in the question.
    EXPECT_TRUE(question.contains(TextUtil::formatNormalized(NumberUtil::roundTo(line.cc * 1.5, 1)) + QStringLiteral(" cc missing")))
        << question.toStdString();
    for (int circuit = 1; circuit <= app.driver->cTanks().Count(); ++circuit)
        EXPECT_DOUBLE_EQ(app.driver->cTanks().Item(circuit).CurrentLevel(), levels[circuit]) << circuit;
    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    EXPECT_TRUE(store.queryByJobNumber(formula.jobNumber()).isEmpty());
}

TEST_F(DispenseFormulaTest, LabelsThatCannotPrintAreToldOnceAndTheDispenseIsRecorded)
{
    // Labels after dosing, one per can, and no printer to take them.
    IniDocument layout;
    layout.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QStringLiteral("1"));
    layout.setValue(QStringLiteral("General"), QStringLiteral("AutoPrintMode"), QStringLiteral("4"));
    layout.setValue(QStringLiteral("R1"), QStringLiteral("NInfo"), QStringLiteral("1"));
    layout.setValue(QStringLiteral("R1I1"), QStringLiteral("eInfo"), QStringLiteral("19"));
    app.config->LayoutNameStd = QStringLiteral("StandardLabel.INI");
    QDir().mkpath(app.paths.MainPath + QStringLiteral("/Layout"));
    ASSERT_TRUE(layout.save(app.paths.MainPath + QStringLiteral("/Layout/") + app.config->LayoutNameStd));

    Formula formula = firstFormula(3);
    int cans = -1;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 3);
    int told = 0;
    // Adds 1 for each message with this opening and 0 for others, so unrelated messages do not
    // disturb the count.
    for (const ScriptedMessageBox::Call &call : box.calls())
        told += call.text.startsWith(QStringLiteral("A label could not be printed"));
    // Three cans mean three labels that fail, yet the operator is told a single time.
    EXPECT_EQ(told, 1);

    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    EXPECT_EQ(store.queryByJobNumber(formula.jobNumber()).size(), 1);
}

// A colorant no tank holds, with the setting that lets the others be dosed ("Dispense others"):
// the road doses the rest, and the record and the count of complete cans say the can is not
// complete — never a dispense reported whole that lacks one of its colorants.
TEST_F(DispenseFormulaTest, AColorantWithoutATankLeavesTheCanIncomplete)
{
    app.config->NotAssociatedCanisterRule = 0;
    Formula formula = firstFormula();
    const QString missing = formula.inCan().line(0).code;
    // Adds one colorant other than the first, so that there is something left to dose. The line
    // count checked below relies on the demo formula having a single line.
    for (const FormulaDb::Colorant &c : app.db->colorants())
        if (c.code != missing) {
            FormulaDb::ColorantLine other;
            other.code = c.code;
            other.colorantId = c.id;
            other.cc = 1.0;
            // The weight of exactly 1 cc is the specific weight itself: at 1.25 g per cc the line
            // weighs 1.25 g.
            other.grams = c.specificWeight;
            formula.editInCan().addLine(other);
            break;
        }
    ASSERT_EQ(formula.inCan().lineCount(), 2);
    const double otherBefore = level(formula.inCan().line(1).code);
    for (int circuit : app.driver->cTanks().circuitsFor(missing))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    int cans = 0;
    // False does not mean that nothing was poured here: the can was dosed in part, and cans counts
    // only complete ones. The store below still holds that can.
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    const QList<ReportCan> stored = store.cans(store.queryByJobNumber(formula.jobNumber()).value(0).id);
    ASSERT_EQ(stored.size(), 1);
    ASSERT_FALSE(stored[0].lines.isEmpty());
    EXPECT_TRUE(stored[0].lines[0].leftUndosed);
    EXPECT_EQ(stored[0].lines[0].dispensedCc, 0.0);
    EXPECT_LT(level(formula.inCan().line(1).code), otherBefore) << "the others were dosed";
}
