#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "labels/ui/LabelPrinter.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFormula.h"
#include "outside/driver/DriverTanks.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/message_box/MessageBoxComponent.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class Customer : public Journey
{
};

// The shop prints its standard label at every dose. The operator names the customer in the
// question before the dose: the dose, its record and the label are the customer's.
TEST_F(Customer, DoseForANamedCustomerPrintsItsLabel)
{
    ASSERT_TRUE(IniFile::write(app.paths.MainPath + QStringLiteral("/Layout/StandardLabel.INI"), QStringLiteral("General"),
                               QStringLiteral("AutoPrintMode"), QStringLiteral("3")));
    const QString labels = app.paths.TmpPath + QStringLiteral("/labels.pdf");
    LabelPrinter::instance().printer().setOutputFileName(labels);

    Frm_Main &w = startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(w.standardSelection()->grid(), 0);
    const FormulaDb::LevelRow chosen = *highlightedStandard();
    whenOpened<Frm_Customer>([this](Frm_Customer &dialog) {
        // The window says what it wants.
        EXPECT_TRUE(dialog.Lbl_Prompt && dialog.Lbl_Prompt->isVisible());
        if (dialog.Lbl_Prompt)
            EXPECT_TRUE(dialog.Lbl_Prompt->text().contains(QStringLiteral("customer"))) << dialog.Lbl_Prompt->text().toStdString();
        type(dialog.Txt_Customer, QStringLiteral("Ferri Costruzioni"));
        shoot(&dialog, QStringLiteral("customer-typed"));
        dialog.Cmd_Ok->click();
        return dialog.result();
    });
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    LabelPrinter::instance().resetTarget();

    const QList<ReportRecord> records = todaysRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().formula().id(), chosen.id);
    EXPECT_EQ(records.first().customer, QStringLiteral("Ferri Costruzioni"));
    EXPECT_TRUE(machineFormula().Names.contains(chosen.description));
    EXPECT_TRUE(w.leftButton(4)->text().contains(QStringLiteral("Ferri Costruzioni"))) << w.leftButton(4)->text().toStdString();
    EXPECT_GT(QFileInfo(labels).size(), 0) << "no label was printed";
}

// A colorant short for the dose is said before the customer question: the operator who
// answers no has typed nothing for a dose that does not happen.
TEST_F(Customer, ShortColorantIsSaidBeforeTheCustomerIsAsked)
{
    Frm_Main &w = startProgram();
    openCollection(QStringLiteral("Ocean Blues"));
    pick(w.standardSelection()->grid(), 2);
    const FormulaDb::ColorantLine first = w.standardPanel()->currentFormula().inCan().lines().at(0);
    for (int circuit : app.driver->cTanks().circuitsFor(first.code)) {
        DriverTank &tank = app.driver->cTanks().Item(circuit);
        tank.setCurrentLevel(tank.MinimumLevel + first.cc / 2);
    }
    messages().queueAnswer(MsgResult::No);
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("refused"));
    ASSERT_EQ(messages().calls().size(), 1);
    EXPECT_TRUE(messages().calls().first().text.contains(first.code)) << messages().calls().first().text.toStdString();
    EXPECT_TRUE(todaysRecords().isEmpty());
}

} // namespace
