#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SearchHitModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_ColourSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

class Search : public Journey
{
protected:
    // A word of some colour's name that no colour of the collection the grid lists has.
    QString wordFromElsewhere(const ZOR_FormulaSel *selection)
    {
        QStringList here;
        for (int row = 0; row < selection->model()->rowCount(); ++row)
            here << selection->model()->rowAt(row)->code.toLower() << selection->model()->rowAt(row)->description.toLower();
        const QString listed = here.join(QLatin1Char('|'));
        // The names as the database holds them (the journey's knowledge, not the operator's).
        QSqlQuery names(QSqlDatabase::database(app.db->mainConnectionName(), false));
        if (!names.exec(QStringLiteral("SELECT description FROM formulas ORDER BY id")))
            return QString();
        while (names.next())
            for (const QString &candidate : names.value(0).toString().toLower().split(QLatin1Char(' ')))
                if (candidate.size() >= 4 && !listed.contains(candidate))
                    return candidate;
        return QString();
    }

    // Types a word that this collection lacks and takes the offer to search everywhere.
    void searchEverywhere(Frm_Main &w, QString *word)
    {
        openCollection(QStringLiteral("Ocean Blues"));
        SelectionGrid *grid = w.standardSelection()->grid();
        *word = wordFromElsewhere(w.standardSelection());
        ASSERT_FALSE(word->isEmpty());
        type(grid->view(), *word);
        step(QStringLiteral("nothing-found-here"));
        EXPECT_EQ(grid->view()->model()->rowCount(), 0);
        ASSERT_TRUE(grid->widerSearchButton()->isVisible()) << "no offer to search the whole database";
        EXPECT_TRUE(grid->widerSearchButton()->text().contains(*word));
        click(grid->widerSearchButton());
    }

    // The first colour found, chosen and dosed.
    void doseFirstFound(Frm_Main &w, const QString &word)
    {
        EXPECT_EQ(w.selectedTab(), 4);
        ZOR_AdvSel *search = w.advancedSelection();
        ASSERT_GT(search->model()->rowCount(), 0);
        pick(search->grid(), 0);
        step(QStringLiteral("found-colour-chosen"));
        EXPECT_EQ(w.selectedTab(), 1);
        const Formula chosen = w.standardPanel()->currentFormula();
        EXPECT_TRUE(chosen.description().toLower().contains(word)) << chosen.description().toStdString();
        answerCustomer();
        click(w.standardPanel()->doseButton());
        step(QStringLiteral("dosed"));
        EXPECT_TRUE(machineFormula().Names.contains(chosen.description()));
        ASSERT_EQ(todaysRecords().size(), 1);
        EXPECT_EQ(todaysRecords().first().formula().id(), chosen.id());
    }
};

// A colour name typed in a collection that has no such colour: one touch searches the whole
// database for it, and the colour chosen there is the one dosed.
TEST_F(Search, NothingFoundHereSearchesTheWholeDatabaseInOneTouch)
{
    // The shop built its advanced search (Data > Create Advanced Search).
    ASSERT_TRUE(app.db->createAdvancedSearch()) << app.db->lastError().toStdString();
    Frm_Main &w = startProgram();
    QString word;
    searchEverywhere(w, &word);
    step(QStringLiteral("whole-database"));
    doseFirstFound(w, word);
}

// The same touch on a station whose advanced search was never built: it is built in the
// background, and the search runs when it is ready.
TEST_F(Search, TheWholeDatabaseSearchBuildsItsIndexFirst)
{
    Frm_Main &w = startProgram();
    EXPECT_FALSE(w.isTabVisible(4));
    QString word;
    searchEverywhere(w, &word);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.selectedTab() == 4; }, 60000)) << "the search never ran";
    step(QStringLiteral("whole-database"));
    doseFirstFound(w, word);
}

// "FIND BY COLOUR": the operator gives a colour, takes the nearest formula, and doses it.
TEST_F(Search, ColourSearchToDose)
{
    Frm_Main &w = startProgram();
    FormulaDb::ColourHit taken;
    whenOpened<ZOR_ColourSel>([this, &taken](ZOR_ColourSel &window) {
        window.kindChoice()->setCurrentIndex(ZOR_ColourSel::KindHex);
        window.colourText()->clear();
        type(window.colourText(), QStringLiteral("#1F4FA0"));
        EXPECT_TRUE(window.runSearch());
        shoot(&window, QStringLiteral("colours-found"));
        EXPECT_FALSE(window.hits().isEmpty());
        if (window.hits().isEmpty())
            return int(QDialog::Rejected);
        taken = window.hits().first();
        window.grid()->selectRow(0);
        window.okButton()->click();
        return window.result();
    });
    click(w.colourButton());
    step(QStringLiteral("colour-taken"));
    ASSERT_NE(taken.formulaId, 0);
    ZOR_CanFormula *panel = taken.custom ? w.customPanel() : w.standardPanel();
    EXPECT_EQ(panel->currentFormula().id(), taken.formulaId);

    answerCustomer();
    click(panel->doseButton());
    step(QStringLiteral("dosed"));
    ASSERT_EQ(todaysRecords().size(), 1);
    EXPECT_EQ(todaysRecords().first().formula().id(), taken.formulaId);
    EXPECT_TRUE(machineFormula().Names.contains(taken.description))
        << machineFormula().Names.join(QStringLiteral(" - ")).toStdString();
}

} // namespace
