#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>

namespace {

class ChooseAndDose : public Journey
{
protected:
    // What the machine was given names the formula.
    void expectDosed(const FormulaDb::LevelRow &row)
    {
        EXPECT_TRUE(machineFormula().Names.contains(row.description))
            << "the machine got " << machineFormula().Names.join(QStringLiteral(" - ")).toStdString() << ", not "
            << row.description.toStdString();
        const QList<ReportRecord> records = todaysRecords();
        ASSERT_FALSE(records.isEmpty());
        EXPECT_EQ(records.last().formula().id(), row.id);
    }
};

// Down the levels to a colour, which the panel shows; DOSE doses it, and the report store
// keeps it.
TEST_F(ChooseAndDose, ColourChosenByLevelsIsDosed)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(selection->grid(), 2);
    step(QStringLiteral("colour-chosen"));
    const FormulaDb::LevelRow chosen = *highlightedStandard();
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), chosen.id);

    answerCustomer();
    const double before = tankLevels();
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    expectDosed(chosen);
    EXPECT_LT(tankLevels(), before);
    // The status line says what went into the can, under which job.
    const ReportRecord record = todaysRecords().last();
    EXPECT_EQ(w.statusText(QStringLiteral("kLastDose")),
              QStringLiteral("Dosed: %1, cans: 1, job number %2").arg(record.title, record.jobNumber));
}

// The operator chooses a colour, then types part of another one's name: the grid moves to it,
// the panel shows it and DOSE doses it.
TEST_F(ChooseAndDose, TypedNameIsWhatThePanelShowsAndWhatIsDosed)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(selection->grid(), 0);
    step(QStringLiteral("first-colour-chosen"));
    const FormulaDb::LevelRow *first = highlightedStandard();
    ASSERT_TRUE(first);
    const qint64 firstId = first->id;
    ASSERT_EQ(w.standardPanel()->currentFormula().id(), firstId);

    // A word of a later colour's name that the first one does not have.
    QString word;
    for (int row = 1; row < selection->model()->rowCount() && word.isEmpty(); ++row) {
        const QString name = selection->model()->rowAt(row)->description;
        const QString candidate = name.section(QLatin1Char(' '), -1).toLower();
        if (!first->description.toLower().contains(candidate))
            word = candidate;
    }
    ASSERT_FALSE(word.isEmpty());
    type(selection->grid()->view(), word);
    step(QStringLiteral("name-typed"));
    const FormulaDb::LevelRow *typed = highlightedStandard();
    ASSERT_TRUE(typed);
    const FormulaDb::LevelRow found = *typed;
    EXPECT_NE(found.id, firstId);
    EXPECT_TRUE(found.description.toLower().contains(word)) << found.description.toStdString();
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), found.id) << "the panel still shows the first colour";

    answerCustomer();
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    expectDosed(found);
}

// Back up a level and into another collection: the grid opens on a colour of that collection,
// which is then the one shown and dosed, not the one chosen before.
TEST_F(ChooseAndDose, AnotherCollectionOpensOnTheColourItShowsAndDoses)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(selection->grid(), 1);
    step(QStringLiteral("blue-chosen"));
    const qint64 blue = w.standardPanel()->currentFormula().id();
    click(selection->findChild<QToolButton *>());
    step(QStringLiteral("back-to-collections"));
    pick(selection->grid(), rowWithText(selection->grid(), QStringLiteral("Sunset Reds")));
    step(QStringLiteral("reds-opened"));
    const FormulaDb::LevelRow *shown = highlightedStandard();
    ASSERT_TRUE(shown);
    const FormulaDb::LevelRow red = *shown;
    EXPECT_NE(red.id, blue);
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), red.id) << "the panel still shows the blue";

    answerCustomer();
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    expectDosed(red);
}

// Data > Export, then back: the grid still points at the colour the panel shows.
TEST_F(ChooseAndDose, AfterTheExportTheGridStillPointsAtTheDosedColour)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(selection->grid(), 2);
    const FormulaDb::LevelRow chosen = *highlightedStandard();
    step(QStringLiteral("colour-chosen"));
    whenOpened<QDialog>([](QDialog &exportWindow) {
        EXPECT_EQ(exportWindow.objectName(), QStringLiteral("Frm_Inno"));
        exportWindow.reject();
        return int(QDialog::Rejected);
    });
    w.menuAction(QStringLiteral("MnuExport"))->trigger();
    step(QStringLiteral("export-closed"));
    const FormulaDb::LevelRow *now = highlightedStandard();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->id, chosen.id) << "the grid points at " << now->description.toStdString();
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), chosen.id);

    answerCustomer();
    click(w.standardPanel()->doseButton());
    expectDosed(chosen);
}

} // namespace
