#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"

#include <QPushButton>
#include <QTableView>

namespace {

class ChooseAndDose : public Journey
{
protected:
    // Down the levels by clicks: the first product line, then the collection named.
    void openCollection(ZOR_FormulaSel *selection, const QString &collection)
    {
        pick(selection->grid(), 0);
        step(QStringLiteral("product-line-opened"));
        const int row = rowWithText(selection->grid(), collection);
        ASSERT_GE(row, 0) << collection.toStdString();
        pick(selection->grid(), row);
        step(QStringLiteral("collection-opened"));
    }

    // The customer question before the dose, confirmed as it stands.
    void confirmCustomer()
    {
        whenOpened<Frm_Customer>([](Frm_Customer &dialog) {
            dialog.Cmd_Ok->click();
            return dialog.result();
        });
    }

    static const FormulaDb::LevelRow *highlighted(ZOR_FormulaSel *selection)
    {
        return selection->model()->rowAt(selection->grid()->currentRow());
    }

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
    openCollection(selection, QStringLiteral("Ocean Blues"));
    pick(selection->grid(), 2);
    step(QStringLiteral("colour-chosen"));
    const FormulaDb::LevelRow chosen = *highlighted(selection);
    EXPECT_EQ(w.standardPanel()->currentFormula().id(), chosen.id);

    confirmCustomer();
    const double before = tankLevels();
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    expectDosed(chosen);
    EXPECT_LT(tankLevels(), before);
}

} // namespace
