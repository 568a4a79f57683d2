#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseTexts.h"
#include "labels/LabelPrintBackend.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/IniFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

namespace {

// A station whose labels go to the template printer, printed before dosing, one per can
// (label mode 3); the test sees every start of the template printer and can refuse it.
class FilesOtherProgramsRead : public DispenseFixture
{
protected:
    void SetUp() override
    {
        DispenseFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(rtfFolder()));
        TestFiles::write(rtfFolder() + QStringLiteral("oPOSPrintLabelFromRtf.exe"), "#!/bin/sh\n");
        TestFiles::write(rtfFolder() + QStringLiteral("StandardLayout.rtf"), "{\\rtf1 %BaseCode%}");
        IniDocument layout;
        layout.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QStringLiteral("0"));
        layout.setValue(QStringLiteral("General"), QStringLiteral("AutoPrintMode"), QStringLiteral("3"));
        app.config->LayoutNameStd = QStringLiteral("StandardLabel.INI");
        ASSERT_TRUE(layout.save(app.paths.MainPath + QStringLiteral("/Layout/") + app.config->LayoutNameStd));
        LabelProcess::setStarter([this](const QString &program, const QStringList &arguments) {
            starts << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return printerStarts;
        });
    }
    void TearDown() override
    {
        LabelProcess::setStarter({});
        DispenseFixture::TearDown();
    }

    QString rtfFolder() const { return app.paths.MainPath + QStringLiteral("/Layout/RtfLayout/"); }
    QString posData() const { return rtfFolder() + QStringLiteral("POSData.txt"); }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ScriptedMessageBox::Call &call : box.calls())
            texts << call.title + QStringLiteral(" | ") + call.text;
        return texts;
    }

    int storedDispenses(const QString &jobNumber)
    {
        ReportStore store;
        EXPECT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
        return int(store.queryByJobNumber(jobNumber).size());
    }

    QStringList starts;
    bool printerStarts = true;
};

} // namespace

// The two labels are printed before dosing with this formula's data: the data file holds it
// when the template printer starts.
TEST_F(FilesOtherProgramsRead, TheTemplatePrinterPrintsEachCanBeforeDosing)
{
    Formula formula = firstFormula(2);
    int cans = 0;
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(starts.size(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(TestFiles::read(posData())).contains(QStringLiteral("%JobNumber%;") + formula.jobNumber()));
    EXPECT_TRUE(box.calls().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

// The journal that must be on the disk before the machine starts cannot be written: the
// dose is refused before any label is printed and before a job number is taken.
TEST_F(FilesOtherProgramsRead, ADoseTheJournalRefusesPrintsNothingAndTakesNoJobNumber)
{
    ASSERT_TRUE(QDir().mkpath(app.paths.reportFolder()));
    TestFiles::write(app.paths.reportFolder() + QStringLiteral("Journal"), "in the way");
    Formula formula = firstFormula(2);
    int cans = -1;
    EXPECT_FALSE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(cans, 0);
    EXPECT_TRUE(starts.isEmpty()) << starts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(formula.jobNumber().isEmpty());
    EXPECT_TRUE(IniFile::read(app.paths.StoreIniPath, QStringLiteral("Information"), QStringLiteral("JobNumber")).isEmpty());
    EXPECT_FALSE(QFile::exists(app.paths.MainPath + QStringLiteral("/TxtFormula/Formula.zor")));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("The dispense journal cannot be written")));
    EXPECT_TRUE(logText().contains(QStringLiteral("\tDispenser\tDoseRefused\tJournal: ")));

    // Once the journal can be written, the next dose takes the first number of the month.
    QFile::remove(app.paths.reportFolder() + QStringLiteral("Journal"));
    ASSERT_TRUE(DispenseFormula(app, formula, true, cans));
    EXPECT_EQ(formula.jobNumber(), QStringLiteral("0012-0001-0624"));
}

// Each file another program or the template printer reads that cannot be written, and a
// template printer that does not start: told, logged, and no label printed from the data of
// the formula before. The dose itself goes on and is recorded.
TEST_F(FilesOtherProgramsRead, AFileThatCannotBeWrittenIsToldLoggedAndPrintsNothingStale)
{
    struct Case
    {
        const char *name;
        std::function<void()> fail;
        int starts;
        QString told;
        QString logged;
    };
    const QString zor = app.paths.MainPath + QStringLiteral("/TxtFormula/Formula.zor");
    const QList<Case> cases = {
        {"POSData.txt cannot be written", [&] { QFile::remove(posData()) && QDir().mkpath(posData()); }, 0,
         QStringLiteral("Mixora Runtime error: 75 | ") + posData(), QStringLiteral("\tLabel\tPOSDataFailed\t") + posData()},
        {"the template printer does not start", [&] { printerStarts = false; }, 2,
         QStringLiteral("Print label | A label could not be printed"), QStringLiteral("\tLabel\tTemplatePrinterFailed\t")},
        {"Formula.zor cannot be written", [&] { QFile::remove(zor) && QDir().mkpath(zor); }, 2,
         QStringLiteral("Warning | The formula file for other programs could not be written:\r\n") + zor,
         QStringLiteral("\tDispenser\tFormulaFileFailed\t") + zor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous formula's data is there for the template printer to find.
        Formula previous = firstFormula();
        int cans = 0;
        ASSERT_TRUE(DispenseFormula(app, previous, true, cans));
        starts.clear();
        box.clear();
        c.fail();

        Formula formula = firstFormula(2);
        ASSERT_TRUE(DispenseFormula(app, formula, true, cans)) << "the dose goes on";
        EXPECT_EQ(cans, 2);
        EXPECT_EQ(storedDispenses(formula.jobNumber()), 1);
        EXPECT_EQ(starts.size(), c.starts);
        const QStringList texts = boxTexts();
        EXPECT_EQ(texts.size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(texts.value(0).startsWith(c.told)) << texts.value(0).toStdString();
        EXPECT_TRUE(logText().contains(c.logged)) << c.logged.toStdString();

        QDir(posData()).removeRecursively();
        QDir(zor).removeRecursively();
        printerStarts = true;
    }
}

// A disk that fills while Formula.zor is written: the previous dose's file goes, so the program
// that reads it does not take it for this one.
TEST(FormulaFile, AWriteThatFailsRemovesThePreviousFormula)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("TxtFormula/Formula.zor"));
    QString error;
    ASSERT_TRUE(DispenseRoad::writeFormulaFile(path, "previous\r\n", &error)) << error.toStdString();
    bool written = true;
    {
        FileSizeLimit limit(4);
        written = DispenseRoad::writeFormulaFile(path, QByteArray(64, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
