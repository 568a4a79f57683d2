/*
 * Plays a full shading session on a can whose first colorant was poured 15 % over: measure the
 * drawdown, take the proposed additions, dose them through the editor, and measure again. The test
 * keeps its own account of what is really in the can, apart from the trial the program knows, and
 * turns it into the reading that a fake instrument plays back. Each round therefore follows a
 * fixed order: write the session file, measure, add, then update that account. The loop runs
 * inside the handler of the shading window, with the file picker and the editor answered by
 * handlers nested in it.
 */
#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "editor/ui/Frm_Modify.h"
#include "mainwindow/ui/Frm_Main.h"
#include "matching/ui/Frm_Shade.h"
#include "outside/colour_match/SpectralColour.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CanManual.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "settings/Class_Config.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

namespace {

using Lines = QList<ColourMatch::Line>;

class ShadeJourney : public Journey
{
protected:
    // What the model says a can of the trial's base holding these lines looks like.
    Colour::Spectrum colourOf(const Shading::Trial &trial, const Lines &lines)
    {
        // Works on a copy so that the caller's trial keeps its own lines.
        Shading::Trial t = trial;
        t.lines = lines;
        Shading::ShadeSession model;
        QString error;
        // Opening a session takes a target, so a plain grey is given; only the prediction for the
        // lines is read from it.
        EXPECT_TRUE(model.open(*app.db, t, Colour::FormulationTarget::fromLab({ 50, 0, 0 }), &error))
            << error.toStdString();
        return model.predictedTrial().reflectance;
    }

    // The drawdown of what is really in the can, as the instrument reads it (with its noise):
    // a recorded spotread session for the station's "spotread" to play.
    void drawdownIs(const Colour::Spectrum &reflectance)
    {
        QByteArray values;
        // The instrument reads 380 to 730 nm; the ends outside the station's bands repeat its edges.
        for (int nm = 380; nm <= 730; nm += 10) {
            // 380 nm gives -2 and is held at band 0, 400 nm gives 0, and 730 nm gives 33 and is
            // held at the last band.
            const int band = std::clamp((nm - 400) / 10, 0, Colour::SpectrumBands - 1);
            // The noise is at most 0.001 either way on a scale from 0 to 1. The file holds
            // percent, so a reflectance of 0.5 is written as 50 give or take 0.1.
            const double r = reflectance[band] + (noise.generateDouble() - 0.5) * 0.002;
            values += QByteArray::number(r * 100.0, 'f', 6) + ' ';
        }
        // The prompt stands before the reading and again after it, as the instrument's program
        // asks once more when a reading is done.
        const QByteArray prompt = "Place instrument on spot to be measured,\n"
                                  "@prompt Hit ESC or Q to exit, any other key to take a reading: \n";
        // Truncated each time, so a new round replaces the reading of the one before.
        QFile f(sessionFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 36 steps announced must match the values written: 380 to 730 in tens.
        f.write(prompt + " Result is XYZ: 30.0 31.0 32.0, D50 Lab: 60.0 1.0 2.0\n"
                         "Spectrum from 380.000000 to 730.000000 nm in 36 steps\n"
                + values + "\n\n" + prompt);
    }

    QString sessionFile() const { return dataFolder.filePath(QStringLiteral("drawdown.txt")); }

    QTemporaryDir dataFolder;
    // The fixed seed gives the same noise in every run, while each further reading draws new
    // values from it.
    QRandomGenerator noise { 15 };
};

// A colour is dosed, but one of its colorants pours 15 % over. The operator measures the
// drawdown with the spectrophotometer against the target the customer's chip gave (a
// measurement file), the window proposes additions, "Add to the can" opens the editor fixing
// the formula with them entered, and the machine doses those additions only. Measured again,
// the can is within 0.5 of the target after at most two rounds.
TEST_F(ShadeJourney, AnOverpouredTrialIsShadedOntoTheTargetThroughTheEditorsFix)
{
    app.config->SpectrophotometerProgram = QStringLiteral(MIXORA_SOURCE_DIR "/tests/outside/spectro/fake-spotread");
    // The quotes keep the path one argument even if the folder's name contains a space.
    app.config->SpectrophotometerArguments = QLatin1Char('"') + sessionFile() + QStringLiteral("\" -s");
    Frm_Main &w = startProgram();
    QAction *shadeCommand = w.menuAction(QStringLiteral("mnuShade"));
    ASSERT_TRUE(shadeCommand);
    EXPECT_FALSE(shadeCommand->isEnabled()) << "nothing dosed yet, nothing to shade";

    openCollection(QStringLiteral("Ocean Blues"));
    int row = 0;
    // The panel shows a formula only once its row is picked, so rows are picked in turn until one
    // has at least two colorants. If none has, the last one stays and the check below stops the
    // test.
    while (row < w.standardSelection()->model()->rowCount()) {
        pick(w.standardSelection()->grid(), row);
        if (w.standardPanel()->currentFormula().inCan().lineCount() >= 2)
            break;
        ++row;
    }
    const Formula asked = w.standardPanel()->currentFormula();
    ASSERT_GE(asked.inCan().lineCount(), 2);
    step(QStringLiteral("colour-chosen"));
    answerCustomer();
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("trial-dosed"));
    // Guards the dereference of lastDosed() below.
    ASSERT_TRUE(w.lastDosed());
    EXPECT_TRUE(shadeCommand->isEnabled());

    QString error;
    const std::optional<Shading::Trial> trial = Shading::trialOf(*w.lastDosed(), &error);
    ASSERT_TRUE(trial) << error.toStdString();
    // The customer's chip is the colour as the formula means it; the can got its first colorant 15 % over.
    const Colour::Spectrum target = colourOf(*trial, trial->lines);
    // The can's true contents are kept apart from the trial, because the program is not told of
    // the overpour and has to find it by measuring.
    Lines inTheCan = trial->lines;
    // An amount of 2.0 cc, for example, becomes 2.3 cc.
    inTheCan[0].cc *= 1.15;
    const QString chip = dataFolder.filePath(QStringLiteral("chip.cgats"));
    {
        // The inner block closes the file at its end, so the data is on disk before the picker
        // offers it.
        QByteArray fields = "SAMPLE_NAME";
        QByteArray values = "\"Chip\"";
        for (int band = 0; band < Colour::SpectrumBands; ++band) {
            fields += " SPEC_" + QByteArray::number(400 + 10 * band);
            values += ' ' + QByteArray::number(target[band], 'f', 6);
        }
        QFile f(chip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 32 fields are the sample name and one value for each of the 31 bands, and must
        // change with the number of bands.
        f.write("CGATS.17\nNUMBER_OF_FIELDS 32\nBEGIN_DATA_FORMAT\n" + fields
            + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n" + values + "\nEND_DATA\n");
    }

    int rounds = 0;
    // Starts far off, so a run that never measures fails the last check.
    double reached = 100.0;
    whenOpened<Frm_Shade>([&](Frm_Shade &shading) -> int {
        EXPECT_TRUE(shading.Cmd_MeasureTrial->isVisibleTo(&shading)) << "the station has an instrument";
        whenOpened<QFileDialog>([&](QFileDialog &picker) {
            auto *name = picker.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(name);
            if (!name)
                return int(QDialog::Rejected);
            type(name, chip);
            return int(QDialog::Accepted);
        });
        click(shading.Cmd_TargetFile);
        EXPECT_TRUE(shading.session().target().hasSpectrum) << messageTexts().join(QStringLiteral(" / ")).toStdString();
        // The small tolerance covers the six decimals to which the file rounds the reflectances.
        EXPECT_LT(Colour::deltaE00(shading.session().target().lab, Colour::labOf(target)), 0.01);

        // There are at most two additions but three measurements, as the last addition has to be
        // measured too.
        while (rounds < 3) {
            drawdownIs(colourOf(*trial, inTheCan));
            click(shading.Cmd_MeasureTrial);
            // The reading comes from a separate process, so the handler waits for it for up to ten
            // seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shading.session().measured().has_value(); }, 10000))
                << shading.Lbl_Verdict->text().toStdString();
            // Calculated from the true contents without the noise, so it judges the can itself and
            // not the reading.
            reached = Colour::deltaE00(Colour::labOf(target), Colour::labOf(colourOf(*trial, inTheCan)));
            step(QStringLiteral("round-%1-measured").arg(rounds + 1));
            // Ends when nothing more is proposed, or after the measurement that follows the second
            // addition.
            if (shading.session().verdict() != Shading::Verdict::Proposed || rounds == 2)
                break;
            ++rounds;
            // Copied from the proposal selected in the grid, because it is still needed after
            // Cmd_AddToCan has moved the session on.
            const Lines additions = shading.session().proposals().at(shading.Grd_Proposals->currentRow()).lines;
            if (additions.isEmpty()) {
                ADD_FAILURE() << "a proposal without additions";
                break;
            }
            // Registered before Cmd_AddToCan is clicked, since that click opens the editor.
            whenOpened<Frm_Modify>([&](Frm_Modify &editor) -> int {
                EXPECT_TRUE(editor.Check_FixFormula->isChecked());
                const FormulaInCan &entered = editor.ZOR_CanManual1->formula().inCan();
                EXPECT_EQ(entered.lineCount(), additions.size());
                for (const ColourMatch::Line &a : additions) {
                    // Compared by code, so the editor may list the additions in another order.
                    const int at = entered.indexOfCode(a.code);
                    EXPECT_GE(at, 0) << a.code.toStdString();
                    if (at >= 0)
                        EXPECT_NEAR(entered.line(at).cc, a.cc, 1e-6);
                }
                step(QStringLiteral("round-%1-editor-fixing").arg(rounds));
                answerCustomer();
                click(editor.ZOR_CanManual1->Cmd_Dose);
                // The machine got the additions, not the formula again.
                const DriverFormula &dosed = machineFormula();
                EXPECT_EQ(dosed.Count(), additions.size());
                // The driver's items count from 1. Each one must be an addition with its exact
                // amount, and with the equal count above this rules out dosing the whole formula
                // again.
                for (int i = 1; i <= dosed.Count(); ++i) {
                    const auto same = std::find_if(additions.cbegin(), additions.cend(),
                        [&](const ColourMatch::Line &a) { return a.code == dosed.Item(i).cComponent.Code; });
                    if (same == additions.cend())
                        ADD_FAILURE() << "not an addition: " << dosed.Item(i).cComponent.Code.toStdString();
                    else
                        EXPECT_NEAR(dosed.Item(i).QuantityCC, same->cc, 1e-6);
                }
                step(QStringLiteral("round-%1-additions-dosed").arg(rounds));
                click(editor.Cmd_Undo);
                return editor.result();
            });
            click(shading.Cmd_AddToCan);
            // The session counts the trial as round 1, so after the first addition it stands at 2.
            EXPECT_EQ(shading.session().round(), rounds + 1);
            // A colorant already in the can gets a second line instead of a larger first one, and
            // the next prediction is made from the lengthened list.
            for (const ColourMatch::Line &a : additions)
                inTheCan.append(a); // the additions pour as asked
        }
        step(QStringLiteral("shaded"));
        click(shading.Cmd_Close);
        return shading.result();
    });
    shadeCommand->trigger();
    ASSERT_TRUE(allDialogsAnswered());
    // Without this, a session that found nothing to correct could pass by luck.
    EXPECT_GE(rounds, 1) << "the overpoured trial needed additions";
    EXPECT_LE(rounds, 2);
    EXPECT_LT(reached, 0.5);
}

} // namespace
