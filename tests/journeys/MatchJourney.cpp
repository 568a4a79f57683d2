#include "Journey.h"

#include "editor/ui/Frm_Modify.h"
#include "mainwindow/ui/Frm_Main.h"
#include "matching/ui/Frm_Match.h"
#include "matching/ui/Frm_Shade.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_ColourSel.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/messages/Messages.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using Kind = MatchSession::Kind;

class MatchJourney : public Journey
{
protected:
    // Two samples as a spectrophotometer's software saves them: a warm grey door and a dusty blue chip.
    QString measurementFile()
    {
        QByteArray fields = "SAMPLE_NAME";
        QByteArray door = "\"Door\"", wall = "\"Wall chip\"";
        for (int nm = 400; nm <= 700; nm += 10) {
            fields += " SPEC_" + QByteArray::number(nm);
            door += ' ' + QByteArray::number(0.30 + 0.2 * (nm - 400) / 300.0, 'f', 4);
            wall += ' ' + QByteArray::number(nm < 520 ? 0.45 : 0.45 - 0.3 * (nm - 520) / 180.0, 'f', 4);
        }
        const QString path = m_files.filePath(QStringLiteral("samples.cgats"));
        TestFiles::write(path, "CGATS.17\nNUMBER_OF_FIELDS 32\nBEGIN_DATA_FORMAT\n" + fields
                                   + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n" + door + '\n' + wall
                                   + "\nEND_DATA\n");
        return path;
    }

    // The operator opens the file and picks its second sample.
    void openSecondSample(Frm_Match &window)
    {
        const QString path = measurementFile();
        whenOpened<QFileDialog>([this, path](QFileDialog &picker) {
            auto *name = picker.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(name);
            if (!name)
                return int(QDialog::Rejected);
            name->clear();
            type(name, path);
            return int(QDialog::Accepted);
        });
        click(window.openButton());
        ASSERT_FALSE(window.sampleChoice()->isHidden()) << "two samples and no list to pick from";
        ASSERT_EQ(window.sampleChoice()->count(), 2);
        window.sampleChoice()->setCurrentIndex(1);
        Q_EMIT window.sampleChoice()->activated(1);
        ASSERT_TRUE(window.session().target());
        EXPECT_EQ(window.session().targetName(), QStringLiteral("Wall chip"));
        EXPECT_TRUE(window.session().target()->hasSpectrum);
    }

    // "Match", and the window working until the formulations are there.
    void match(Frm_Match &window, QPushButton *button)
    {
        click(button);
        EXPECT_TRUE(window.busy() || window.session().hasOffers()) << window.message().toStdString() << " "
                                                                   << window.baseChoice()->currentText().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.busy(); }, 60000)) << "the match never ended";
        shoot(&window, QStringLiteral("matched"));
        for (Kind kind : {Kind::Nearest, Kind::Corrected, Kind::Formulated})
            EXPECT_FALSE(window.session().offers(kind).isEmpty()) << int(kind) << " " << window.message().toStdString();
        EXPECT_EQ(window.session().offers(Kind::Formulated).size(), 3);
    }

    // Chooses the offer in the window's list of that kind, and "Load formula".
    std::optional<MatchSession::Offer> choose(Frm_Match &window, Kind kind, int row)
    {
        window.grid(kind)->selectRow(row);
        const std::optional<MatchSession::Offer> offer = window.chosen();
        EXPECT_TRUE(window.chooseButton()->isEnabled());
        click(window.chooseButton());
        return offer;
    }

    // The formula loaded from a new formulation is dosed as it was proposed.
    void doseAndCompare(Frm_Main &w, const MatchSession::Offer &offer)
    {
        EXPECT_EQ(w.selectedTab(), 2);
        const Formula &shown = w.customPanel()->currentFormula();
        ASSERT_EQ(shown.inCan().lineCount(), offer.proposal.lines.size());
        answerCustomer();
        click(w.customPanel()->doseButton());
        step(QStringLiteral("dosed"));
        const DriverFormula &dosed = machineFormula();
        EXPECT_EQ(dosed.BaseCode, offer.proposal.base);
        // The machine takes the lines in its own order.
        QMap<QString, double> given, proposed;
        for (int i = 1; i <= dosed.Count(); ++i)
            given.insert(dosed.Item(i).cComponent.Code, dosed.Item(i).QuantityCC);
        // The amounts of the formula the offer loads: those of its base's can.
        ASSERT_TRUE(offer.formula);
        for (const FormulaDb::ColorantLine &line : offer.formula->inCan().lines())
            proposed.insert(line.code, line.cc);
        ASSERT_EQ(given.keys(), proposed.keys());
        for (const QString &code : proposed.keys())
            EXPECT_NEAR(given.value(code), proposed.value(code), 1e-6) << code.toStdString();
        ASSERT_EQ(todaysRecords().size(), 1);
    }

    QTemporaryDir m_files;
};

// A Lab reading typed in the colour search is carried to the match window; the best new
// formulation is chosen and dosed, and the machine is given exactly its lines in its base.
TEST_F(MatchJourney, ATypedColourIsFormulatedAndDosed)
{
    Frm_Main &w = startProgram();
    const QString reading = QStringLiteral("L*=62.00 a*=-8.00 b*=-20.00");
    whenOpened<ZOR_ColourSel>([&](ZOR_ColourSel &search) {
        search.kindChoice()->setCurrentIndex(ZOR_ColourSel::KindLabD65);
        search.colourText()->clear();
        type(search.colourText(), reading);
        EXPECT_FALSE(search.matchButton()->isHidden());
        click(search.matchButton());
        return search.result();
    });
    std::optional<MatchSession::Offer> chosen;
    whenOpened<Frm_Match>([&](Frm_Match &window) {
        EXPECT_EQ(window.colourText()->text(), reading);
        EXPECT_EQ(window.kindChoice()->currentIndex(), int(MatchInput::TypedLabD65));
        match(window, window.matchButton());
        if (!window.session().offers(Kind::Formulated).isEmpty())
            chosen = choose(window, Kind::Formulated, 0);
        return window.result();
    });
    click(w.colourButton());
    ASSERT_TRUE(allDialogsAnswered());
    ASSERT_TRUE(chosen);
    EXPECT_LT(chosen->proposal.deltaE, 1.0);
    step(QStringLiteral("formulation-loaded"));
    doseAndCompare(w, *chosen);
}

// The second sample of a measurement file, matched from the button beside the tabs: the
// nearest database formula chosen is the formula on screen, in the can of the match.
TEST_F(MatchJourney, AMeasuredSampleLoadsTheNearestDatabaseFormula)
{
    Frm_Main &w = startProgram();
    std::optional<MatchSession::Offer> chosen;
    qint32 can = 0;
    whenOpened<Frm_Match>([&](Frm_Match &window) {
        openSecondSample(window);
        can = window.canChoice()->currentData().toInt();
        match(window, window.matchButton());
        if (!window.session().offers(Kind::Nearest).isEmpty())
            chosen = choose(window, Kind::Nearest, 0);
        return window.result();
    });
    ASSERT_TRUE(w.matchButton()->isVisible());
    click(w.matchButton());
    ASSERT_TRUE(allDialogsAnswered());
    ASSERT_TRUE(chosen);
    step(QStringLiteral("nearest-loaded"));
    EXPECT_EQ(w.selectedTab(), 1);
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), chosen->hit.formulaId);
    EXPECT_EQ(w.standardPanel()->currentFormula().inCan().can().id, can);
}

// A new formulation of a measured sample saved as a custom formula keeps the sample: reopened
// later, the match window matches that sample again.
TEST_F(MatchJourney, ASavedMatchIsMatchedAgainFromItsSample)
{
    Frm_Main &w = startProgram();
    std::optional<MatchSession::Offer> chosen;
    std::optional<MatchTarget> sample;
    whenOpened<Frm_Match>([&](Frm_Match &window) {
        openSecondSample(window);
        sample = window.session().target();
        match(window, window.matchButton());
        if (!window.session().offers(Kind::Formulated).isEmpty())
            chosen = choose(window, Kind::Formulated, 0);
        return window.result();
    });
    click(w.matchButton());
    ASSERT_TRUE(chosen && sample);
    step(QStringLiteral("formulation-loaded"));

    const QString key = QStringLiteral("Bianchi wall");
    whenOpened<Frm_Modify>([&](Frm_Modify &editor) {
        QLineEdit *first = editor.findChild<QLineEdit *>(QStringLiteral("Txt_Key1"));
        EXPECT_TRUE(first);
        if (first) {
            first->clear();
            type(first, key);
        }
        messages().queueAnswer(MsgResult::Yes); // save this formula
        click(editor.Cmd_Save);
        step(QStringLiteral("saved"));
        click(editor.Cmd_Undo);
        return editor.result();
    });
    click(w.rightButton(1)); // "EDIT FORMULA"
    ASSERT_TRUE(allDialogsAnswered());

    // Another day: the custom formula chosen from its list.
    w.selectTab(2);
    const int row = rowWithText(w.customSelection()->grid(), key);
    ASSERT_GE(row, 0) << "the match was not saved";
    pick(w.customSelection()->grid(), row);
    step(QStringLiteral("custom-formula-chosen"));
    ASSERT_TRUE(w.customPanel()->currentFormula().matchTarget());

    whenOpened<Frm_Match>([&](Frm_Match &window) {
        EXPECT_FALSE(window.matchAgainButton()->isHidden());
        match(window, window.matchAgainButton());
        const std::optional<MatchTarget> again = window.session().target();
        EXPECT_TRUE(again && again->hasSpectrum);
        if (again) {
            EXPECT_EQ(again->lab, sample->lab);
            EXPECT_EQ(again->spectrum, sample->spectrum);
        }
        // The same sample, now from the saved formula's own base and can: as good a best
        // formulation as the first time.
        if (!window.session().offers(Kind::Formulated).isEmpty())
            EXPECT_NEAR(window.session().offers(Kind::Formulated).first().proposal.deltaE, chosen->proposal.deltaE, 0.05);
        click(window.findChild<QPushButton *>(QStringLiteral("Cmd_Cancel")));
        return window.result();
    });
    click(w.matchButton());
    ASSERT_TRUE(allDialogsAnswered());

    // A trial of it dosed and then shaded: the shading works towards the sample kept with it.
    answerCustomer();
    click(w.customPanel()->doseButton());
    step(QStringLiteral("trial-dosed"));
    QAction *shadeCommand = w.menuAction(QStringLiteral("mnuShade"));
    ASSERT_TRUE(shadeCommand && shadeCommand->isEnabled());
    std::optional<Colour::FormulationTarget> shadedTowards;
    whenOpened<Frm_Shade>([&](Frm_Shade &shading) {
        shadedTowards = shading.session().target();
        return QDialog::Rejected;
    });
    shadeCommand->trigger();
    ASSERT_TRUE(allDialogsAnswered());
    ASSERT_TRUE(shadedTowards);
    EXPECT_TRUE(shadedTowards->hasSpectrum);
    EXPECT_LT(Colour::deltaE00(shadedTowards->lab, sample->lab), 1e-6);
}

// The operator changes their mind while the window still works: it closes at once, and
// nothing is loaded.
TEST_F(MatchJourney, ClosedWhileMatchingLoadsNothing)
{
    Frm_Main &w = startProgram();
    const int tab = w.selectedTab();
    whenOpened<Frm_Match>([&](Frm_Match &window) {
        window.kindChoice()->setCurrentIndex(MatchInput::TypedHex);
        type(window.colourText(), QStringLiteral("#6A8FB0"));
        click(window.matchButton());
        EXPECT_TRUE(window.busy());
        EXPECT_FALSE(window.matchButton()->isEnabled()) << "a second match could start over the first";
        click(window.findChild<QPushButton *>(QStringLiteral("Cmd_Cancel")));
        return window.result();
    });
    click(w.matchButton());
    ASSERT_TRUE(allDialogsAnswered());
    EXPECT_EQ(w.selectedTab(), tab);
    EXPECT_TRUE(w.customPanel()->isHidden());
}

} // namespace

// A correction in the nearest formula's own base, whose can holds another quantity of base than
// the chosen base's: the window shows the amounts the machine is then given, not the ones worked
// out for the chosen can.
TEST_F(MatchJourney, ACorrectionInItsOwnBaseIsDosedAsTheWindowShowsIt)
{
    Frm_Main &w = startProgram();
    std::optional<MatchSession::Offer> chosen;
    QString card, chosenBase;
    whenOpened<Frm_Match>([&](Frm_Match &window) {
        chosenBase = window.baseChoice()->currentText();
        window.kindChoice()->setCurrentIndex(int(MatchInput::TypedLabD65));
        window.colourText()->clear();
        type(window.colourText(), QStringLiteral("L*=45 a*=20 b*=30"));
        match(window, window.matchButton());
        if (!window.session().offers(Kind::Corrected).isEmpty()) {
            card = window.grid(Kind::Corrected)->item(0, 1)->text();
            chosen = choose(window, Kind::Corrected, 0);
        }
        return window.result();
    });
    click(w.matchButton());
    ASSERT_TRUE(allDialogsAnswered());
    ASSERT_TRUE(chosen && chosen->formula);
    ASSERT_FALSE(chosenBase.contains(QLatin1Char('(') + chosen->proposal.base + QLatin1Char(')')))
        << "the correction is in the chosen base: nothing to tell apart";
    answerCustomer();
    click(w.customPanel()->doseButton());
    step(QStringLiteral("dosed"));
    const DriverFormula &dosed = machineFormula();
    EXPECT_EQ(dosed.BaseCode, chosen->proposal.base);
    for (int i = 1; i <= dosed.Count(); ++i) {
        const QString amount = dosed.Item(i).cComponent.Code + QLatin1Char(' ')
            + QLocale().toString(dosed.Item(i).QuantityCC, 'f', 2) + QStringLiteral(" cc");
        EXPECT_TRUE(card.contains(amount)) << amount.toStdString() << " not in the card:\n" << card.toStdString();
    }
}
