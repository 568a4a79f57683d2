// The shading window's own rules: what it offers without an instrument, what it refuses, how a
// failed reading leaves the trial, and what "Add to the can" hands on and takes back.

#include "matching/ui/Frm_Shade.h"

#include "support/DemoStation.h"
#include "support/ScriptedMessageBox.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "settings/Class_Config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Each test gets its own demo station and trial formula, and builds the window after setting the
// configuration it needs. Message boxes are recorded in the box member, so tests read what the
// operator would have been told.
class FrmShadeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        DemoStation::setPaths(app, tmp.path());
        app.config = std::make_unique<Class_Config>();
        DemoStation::connectDemoDatabase(app, 200);
        // Needs the connection made on the line before, since the formula is read from it.
        trial = DemoStation::firstFormula(*app.db);
        ASSERT_GE(trial.inCan().lineCount(), 1);
    }
    // A handler may capture a test's local variables by reference, so it must not outlive the
    // test.
    void TearDown() override { ModalSeam::setHandler({}); }

    // A target the trial misses by a few units.
    std::unique_ptr<Frm_Shade> window(Frm_Shade::AddToCan addToCan = {}, bool withTarget = true)
    {
        // A first window without a target only serves to read the model's colour of the trial.
        // Every call stores it in predicted, so a test may use that member only after calling
        // window().
        auto probe = std::make_unique<Frm_Shade>(app, trial, std::nullopt, Frm_Shade::AddToCan {});
        predicted = probe->session().predictedTrial().lab;
        // The offsets of 1, 1.5 and 2 put the target about 2.7 units away in plain Lab distance,
        // enough that a reading of the predicted colour is not on target.
        const Colour::Lab target { predicted.L + 1.0, predicted.a - 1.5, predicted.b + 2.0 };
        return std::make_unique<Frm_Shade>(app, trial,
            withTarget ? std::optional(Colour::FormulationTarget::fromLab(target)) : std::nullopt, addToCan);
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const ScriptedMessageBox::Call &c : box.calls())
            texts << c.text;
        return texts;
    }
    static QString fake() { return QStringLiteral(MIXORA_SOURCE_DIR "/tests/outside/spectro/fake-spotread"); }
    static QString session(const char *name)
    {
        return QStringLiteral(MIXORA_SOURCE_DIR "/tests/outside/spectro/sessions/") + QLatin1String(name);
    }

    // Declared before the application so that it is destroyed after it: the folder must outlast
    // the database opened in it.
    QTemporaryDir tmp;
    Application app;
    Formula trial;
    Colour::Lab predicted;
    ScriptedMessageBox box;
};

TEST_F(FrmShadeTest, TheMeasureButtonsComeWithTheInstrumentSetting)
{
    // Unset, blanks only and a real path: a setting of blanks counts as no instrument.
    for (const QString &program : { QString(), QStringLiteral("  "), fake() }) {
        SCOPED_TRACE(program.toStdString());
        // Set before the window is built, which is when this test expects it to take effect.
        app.config->SpectrophotometerProgram = program;
        const auto w = window();
        const bool instrument = !program.trimmed().isEmpty();
        // The window is never shown here, so isVisible() would be false for every button.
        // isVisibleTo() tells whether the button would appear with its window.
        EXPECT_EQ(w->Cmd_MeasureTrial->isVisibleTo(w.get()), instrument);
        EXPECT_EQ(w->Cmd_MeasureTarget->isVisibleTo(w.get()), instrument);
        // Typed and file measurements are always there.
        EXPECT_TRUE(w->Cmd_TrialLab->isVisibleTo(w.get()));
        EXPECT_TRUE(w->Cmd_TrialFile->isVisibleTo(w.get()));
    }
}

TEST_F(FrmShadeTest, ATypedLabThatIsNoneOrATrialBeforeItsTargetIsRefused)
{
    const auto w = window({}, false);
    w->Txt_TrialLab->setText(QStringLiteral("60; 1; 2"));
    w->Cmd_TrialLab->click();
    // Stops the test if no message came, as first() on an empty list is not allowed.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("Give the target first")));
    EXPECT_FALSE(w->session().measured());

    box.clear();
    // Two different refusals: text that is not three numbers, then three numbers with L* above
    // 100. Each has its own message, and they are compared in order.
    w->Txt_TargetLab->setText(QStringLiteral("sixty"));
    w->Cmd_TargetLab->click();
    w->Txt_TargetLab->setText(QStringLiteral("120; 0; 0"));
    w->Cmd_TargetLab->click();
    EXPECT_EQ(shown(), QStringList({ QStringLiteral("Type the colour as three numbers: L*, a* and b*."),
                           QStringLiteral("L* must lie between 0 and 100, a* and b* between -200 and 200.") }));
    // The trial still waits for a target.
    w->Txt_TrialLab->setText(QStringLiteral("60; 1; 2"));
    QTest::keyClick(w->Txt_TrialLab, Qt::Key_Return); // Enter in the field takes its Lab
    EXPECT_FALSE(w->session().measured());
    // The two refused targets and the trial refused once more: neither bad entry was taken as a
    // target.
    EXPECT_EQ(box.calls().size(), 3);
}

TEST_F(FrmShadeTest, AFailedReadingIsToldAndLeavesTheTrialAsItWas)
{
    app.config->SpectrophotometerProgram = fake();
    // The quotes keep the session file's path one argument even if the source folder has blanks in
    // its name.
    app.config->SpectrophotometerArguments = QLatin1Char('"') + session("misread.txt") + QStringLiteral("\" -s");
    const auto w = window();
    w->Cmd_MeasureTrial->click();
    // The click returns while the reading is still under way, and only then is cancelling offered.
    EXPECT_TRUE(w->Cmd_CancelMeasure->isVisibleTo(w.get()));
    // Runs the event loop until the message arrives, for ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.calls().isEmpty(); }, 10000));
    EXPECT_TRUE(shown().first().contains(QStringLiteral("Spot read failed due to misread"))) << shown().first().toStdString();
    EXPECT_FALSE(w->session().measured());
    // The rest of the window must be back as before the click: no proposals, no cancel button, and
    // measuring possible again.
    EXPECT_EQ(w->Grd_Proposals->rowCount(), 0);
    EXPECT_FALSE(w->Cmd_CancelMeasure->isVisibleTo(w.get()));
    EXPECT_TRUE(w->Cmd_MeasureTrial->isEnabled());
}

TEST_F(FrmShadeTest, AFileWithSeveralSamplesLetsTheOperatorPickOne)
{
    const QString file = tmp.filePath(QStringLiteral("samples.cgats"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CGATS.17\nILLUMINATION_NAME \"D65\"\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\n"
            "SAMPLE_NAME LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n"
            "door 40 10 10\nwall 70.5 -2.25 8\nEND_DATA\n");
    // Writes out what is still buffered; the window opens the file by its path.
    f.close();
    const auto w = window({}, false);
    QStringList offered;
    // Stands in for the operator: notes the samples offered and picks the second. Picking the
    // first would not show that the choice counts. Any other dialog is turned down.
    ModalSeam::setHandler([&offered](QDialog &dialog) {
        auto *box = qobject_cast<QInputDialog *>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        offered = box->comboBoxItems();
        box->setTextValue(QStringLiteral("wall"));
        return int(QDialog::Accepted);
    });
    w->readFile(Frm_Shade::Target, file);
    EXPECT_EQ(offered, QStringList({ QStringLiteral("door"), QStringLiteral("wall") }));
    EXPECT_EQ(w->session().target().lab, (Colour::Lab { 70.5, -2.25, 8 })); // D65 already: as written
    // The field shows two decimals, so 70.5 reads 70.50 and 8 reads 8.00.
    EXPECT_EQ(w->Txt_TargetLab->text(), QStringLiteral("70.50; -2.25; 8.00"));

    w->readFile(Frm_Shade::Trial, tmp.filePath(QStringLiteral("missing.cgats")));
    // Exactly one message, so reading the good file before it raised none.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("The measurement file could not be read:")));
    EXPECT_FALSE(w->session().measured());
}

TEST_F(FrmShadeTest, AddToTheCanHandsOnTheChosenAdditionsAndTakesBackWhatWasDosed)
{
    QList<ColourMatch::Line> handed;
    QList<ColourMatch::Line> dosed;
    // Both lists are captured by reference: handed keeps what the window passed on, and changing
    // dosed later changes what the next call returns. It is empty at first, which means the
    // operator dosed nothing.
    const auto w = window([&](const Formula &formula, const QList<ColourMatch::Line> &additions) {
        EXPECT_EQ(formula.id(), trial.id());
        handed = additions;
        return dosed;
    });
    // Reading just what the model predicts leaves the trial off target by the offsets in window(),
    // so there is something to propose.
    w->useMeasurement(Frm_Shade::Trial, Shading::Measurement::fromLab(predicted));
    ASSERT_EQ(w->session().verdict(), Shading::Verdict::Proposed) << w->Lbl_Verdict->text().toStdString();
    ASSERT_GE(w->Grd_Proposals->rowCount(), 2);
    // The second row, because handing on the first proposal regardless of the selection would go
    // unnoticed with row 0.
    w->Grd_Proposals->selectRow(1);
    const QList<ColourMatch::Line> second = w->session().proposals().at(1).lines;

    // The editor was left without dosing: the trial is as it was.
    w->Cmd_AddToCan->click();
    EXPECT_EQ(handed.size(), second.size());
    // Bounded by both sizes, since the check above does not stop the test when they differ.
    for (int i = 0; i < second.size() && i < handed.size(); ++i) {
        EXPECT_EQ(handed.at(i).code, second.at(i).code);
        EXPECT_DOUBLE_EQ(handed.at(i).cc, second.at(i).cc);
    }
    // Still the first round: an empty return must not count as an addition.
    EXPECT_EQ(w->session().round(), 1);
    EXPECT_EQ(w->Lbl_Verdict->text(), QStringLiteral("Nothing was dosed: the trial is as it was."));

    // Dosed (the operator changed the amount in the editor): what was dosed joins the trial.
    const double freeBefore = w->session().freeVolumeCc();
    w->useMeasurement(Frm_Shade::Trial, Shading::Measurement::fromLab(predicted));
    w->Grd_Proposals->selectRow(0);
    // A fixed 0.5 cc instead of the proposed amount, so the volume check below shows that the
    // returned lines are booked, not the proposal.
    dosed = { { w->session().proposals().first().lines.first().code, 0.5 } };
    w->Cmd_AddToCan->click();
    EXPECT_EQ(w->session().round(), 2);
    EXPECT_NEAR(w->session().freeVolumeCc(), freeBefore - 0.5, 1e-9);
    // The old reading belongs to the can before the addition, so it must not carry over into round
    // 2.
    EXPECT_FALSE(w->session().measured()) << "the next round measures the can again";
    EXPECT_EQ(w->Lbl_Verdict->text(), QStringLiteral("Measure the drawdown again, with the additions in the can."));
}

} // namespace
