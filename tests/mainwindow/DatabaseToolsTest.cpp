/*
 * Runs the reference data editors, the database manager and the export against a demo database,
 * and checks what ends up in the database, the driver and the report store. The dialogs are either
 * opened through the window's menu, where a ModalSeam handler plays the operator, or built
 * directly on app.db. The tests fill in grid cells, press OK and then compare the records, often
 * after selecting the database again so that they are read from the files. Messages are collected
 * in the fixture's box, where the tests check their text.
 */
#include "MainWindowFixture.h"

#include "app/ui/ProgramWiring.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverComponents.h"
#include "outside/formula_db/ui/CanEditor.h"
#include "outside/formula_db/ui/ComponentEditor.h"
#include "outside/formula_db/ui/DatabaseManager.h"
#include "outside/formula_db/ui/UnitEditor.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Failure.h"
#include "outside/report_store/ReportStore.h"

#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

class DatabaseToolsTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // The handlers capture locals of the test by reference, so none may stay set after the
        // test body has ended.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }
    // Puts a new item into the cell; the grid owns it and deletes the one it replaces. This also
    // works on a cell without an item, but data attached to the old item is lost. Use retype()
    // where that matters.
    static void setCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->setItem(row, column, new QTableWidgetItem(text));
    }
    // Types into the cell as the operator does, keeping what the cell knows of its record.
    static void retype(QTableWidget *grid, int row, int column, const QString &text)
    {
        // The cell must already have an item, since item() returns null for an empty one.
        grid->item(row, column)->setText(text);
    }
    static void sql(const QString &connection, const QString &statement)
    {
        // The false keeps QSqlDatabase from opening the connection, so it must be open already. A
        // failing ASSERT leaves only this helper; the calling test goes on.
        QSqlQuery q(QSqlDatabase::database(connection, false));
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // Everything the three editors write, as the connection holds it.
    QString referenceData() const
    {
        QStringList out;
        // The price is read through prices(), so the snapshot covers the prices file as well as
        // the main one.
        for (const FormulaDb::Colorant &c : app.db->colorants())
            out << QStringLiteral("colorant %1 %2 %3 %4 %5 %6")
                       .arg(c.id).arg(c.code, c.description).arg(c.color).arg(c.specificWeight)
                       .arg(app.db->prices(0, c.id).price1);
        for (const FormulaDb::Can &c : app.db->cans())
            out << QStringLiteral("can %1 %2 %3 %4 %5 %6").arg(c.id).arg(c.code, c.description).arg(c.capacityCc)
                       .arg(c.baseQuantityCc).arg(c.unitId);
        // A barcode belongs to a pair of base and can, so the cans are listed once more under each
        // base. The same can may appear with several barcodes.
        for (const FormulaDb::Base &b : app.db->bases())
            for (const FormulaDb::Can &c : app.db->cansOfBase(b.id))
                out << QStringLiteral("barcode %1 %2 %3").arg(b.id).arg(c.id).arg(c.barcode);
        for (const FormulaDb::Unit &u : app.db->units())
            out << QStringLiteral("unit %1 %2 %3 %4 %5").arg(u.id).arg(u.code, u.description).arg(u.decimals).arg(u.factor);
        return out.join(QLatin1Char('\n'));
    }
};

} // namespace

// Data > Customize > Components: a recoloured colorant and a new one are written, the driver
// follows the database's list and the report store takes it.
TEST_F(DatabaseToolsTest, ComponentEditorSavesAndTheDriverFollows)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    // A copy from before the edit; its id finds the same record afterwards, whatever the editor
    // changed in it.
    const FormulaDb::Colorant first = app.db->colorants().first();
    // One handler serves two dialogs. pickColor() below opens the colour picker while the editor
    // is still being answered, so the handler is entered a second time and takes the first branch.
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *picker = qobject_cast<QColorDialog *>(&dialog)) {
            picker->setCurrentColor(QColor(10, 20, 30));
            return int(QDialog::Accepted);
        }
        auto *editor = qobject_cast<ComponentEditor *>(&dialog);
        if (!editor)
            return int(QDialog::Rejected);
        editor->pickColor(0);
        // The comma is accepted as a decimal sign: the weight must arrive as 1.5. The price
        // further down uses a point.
        setCell(editor->Grd_Items, 0, 3, QStringLiteral("1,5"));
        editor->Cmd_Add->click();
        // Add appends its row at the end, so the new row is the last one.
        const int row = editor->Grd_Items->rowCount() - 1;
        setCell(editor->Grd_Items, row, 0, QStringLiteral("NEW1"));
        setCell(editor->Grd_Items, row, 1, QStringLiteral("New yellow"));
        setCell(editor->Grd_Items, row, 4, QStringLiteral("12.5"));
        editor->Cmd_Ok->click();
        // Passes on what OK set. If the editor had refused the rows, the result would not be
        // Accepted and the caller would see a cancelled dialog.
        return editor->result();
    });
    w.menuAction(QStringLiteral("MnuAnComponents"))->trigger();
    const FormulaDb::Colorant changed = *app.db->colorant(first.id);
    EXPECT_EQ(changed.color, FormulaDb::toOleColor(QColor(10, 20, 30)));
    EXPECT_DOUBLE_EQ(changed.specificWeight, 1.5);
    const std::optional<FormulaDb::Colorant> added = app.db->colorantByCode(QStringLiteral("NEW1"));
    ASSERT_TRUE(added);
    EXPECT_DOUBLE_EQ(app.db->prices(0, added->id).price1, 12.5);
    // The driver finds components by code, so the new code must be in its list without a restart.
    ASSERT_TRUE(app.driver->cComponents().ExistKey(QStringLiteral("NEW1")));
    EXPECT_DOUBLE_EQ(app.driver->cComponents().Item(first.code).SpecificWeight, 1.5);
    // A separate store opened on the same path shows what was written there, not what the program
    // holds in memory.
    ReportStore store;
    ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
    EXPECT_EQ(store.colorantCode(added->id), QStringLiteral("NEW1"));
}

// The report store takes the reference lists an editor changed, and only when it changed them:
// the can editor hands over the can list.
TEST_F(DatabaseToolsTest, ReportStoreTakesTheListsAnEditorChanged)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    // Opens the store anew on each call, so every answer reflects the file at that moment. The
    // pair holds whether the status text is empty, and the can names by id.
    const auto stored = [&] {
        ReportStore store;
        EXPECT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report")));
        return std::pair{store.statusText().isEmpty(), store.canNames()};
    };
    ASSERT_FALSE(stored().first) << "a new store has no lists yet";
    // The handler reads this flag by reference: while it is false each editor is left with
    // Rejected, and later the can editor is edited and confirmed.
    bool change = false;
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto *cans = qobject_cast<CanEditor *>(&dialog);
        if (!cans || !change)
            return int(QDialog::Rejected);
        retype(cans->Grd_Items, 0, 1, QStringLiteral("Big pail"));
        cans->Cmd_Ok->click();
        return cans->result();
    });
    // Opening and cancelling the three editors must hand over nothing, so the store still reports
    // missing lists afterwards.
    for (const char *menu : {"MnuAnCans", "MnuPriceComponents", "MnuAnComponents"})
        w.menuAction(QLatin1String(menu))->trigger();
    EXPECT_FALSE(stored().first);
    EXPECT_TRUE(stored().second.isEmpty());

    change = true;
    w.menuAction(QStringLiteral("MnuAnCans"))->trigger();
    EXPECT_EQ(stored().second.value(app.db->cans().first().id), QStringLiteral("Big pail"));
    // The whole list is handed over, not just the can that was renamed.
    EXPECT_EQ(stored().second.size(), app.db->cans().size());
}

// A bad row anywhere is refused before anything is written.
TEST_F(DatabaseToolsTest, EditorsRefuseBadRowsAndWriteNothing)
{
    // A copy from before the edits, used both for the duplicate code and for the comparison at the
    // end.
    const QList<FormulaDb::Colorant> colorants = app.db->colorants();
    {
        ComponentEditor editor(*app.db);
        // Row 0 gets a valid change and row 1 a bad one. If rows were written as they were
        // checked, the new description would already be in the database.
        setCell(editor.Grd_Items, 0, 1, QStringLiteral("Renamed"));
        setCell(editor.Grd_Items, 1, 3, QStringLiteral("-2"));
        editor.Cmd_Ok->click();
        ASSERT_EQ(box.calls().size(), 1);
        // Messages count rows from 1, so the bad grid row 1 is reported as "Row 2".
        EXPECT_EQ(box.calls()[0].text, QStringLiteral("Row 2: the specific weight must be a number above 0."));
        // The weight is put right first, so that the check for duplicate codes is what refuses the
        // next OK.
        setCell(editor.Grd_Items, 1, 3, QStringLiteral("1"));
        // The lower-case form of the first row's code still counts as the same code, and the
        // message quotes it as typed here.
        setCell(editor.Grd_Items, 1, 0, colorants.at(0).code.toLower());
        editor.Cmd_Ok->click();
        EXPECT_EQ(box.calls()[1].text, QStringLiteral("The code %1 is used twice.").arg(colorants.at(0).code.toLower()));
        EXPECT_FALSE(editor.savedSomething());
    }
    EXPECT_EQ(app.db->colorants().first().description, colorants.first().description);
    {
        CanEditor editor(*app.db);
        setCell(editor.Grd_Items, 0, 3, QStringLiteral("999999"));
        editor.Cmd_Ok->click();
        EXPECT_TRUE(box.calls().last().text.startsWith(QStringLiteral("Row 1: capacity and base quantity")));
        EXPECT_FALSE(editor.savedSomething());
    }
    {
        UnitEditor editor(*app.db);
        ASSERT_GT(editor.Grd_Items->rowCount(), 0);
        setCell(editor.Grd_Items, 0, 3, QStringLiteral("1.5"));
        editor.Cmd_Ok->click();
        EXPECT_TRUE(box.calls().last().text.startsWith(QStringLiteral("Row 1: decimals must be a whole number")));
        // The same editor is corrected and confirmed: a refusal leaves it usable, and only the OK
        // that passes the checks counts as saved.
        setCell(editor.Grd_Items, 0, 3, QStringLiteral("3"));
        editor.Cmd_Ok->click();
        EXPECT_TRUE(editor.savedSomething());
    }
    EXPECT_EQ(app.db->units().first().decimals, 3);
}

// OK writes every row of an editor in one edit: a write refused halfway (here by a trigger
// of the file) takes back the rows written before it, in the file and in memory, in both
// files of the colorant editor; the window stays open and a second OK after the cause is gone
// writes each row once.
TEST_F(DatabaseToolsTest, EditorsWriteAllRowsOrNone)
{
    struct Case {
        const char *name;
        bool inPrices; // the trigger sits in CustomPrices.db
        QString trigger; // refuses the write that comes late in the edit
        // A factory, because each case needs two editors: one whose write is refused and a fresh
        // one that starts from the restored data.
        std::function<std::unique_ptr<ReferenceTableEditor>()> open;
        // Gets only the main grid and reaches the editor through parentWidget(), so the grid must
        // be a direct child of its editor.
        std::function<void(QTableWidget *)> edit;
    };
    const Case cases[] = {
        {"cans", false,
         QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON base_cans BEGIN SELECT RAISE(ABORT, 'refused'); END"),
         [&] { return std::make_unique<CanEditor>(*app.db); },
         [&](QTableWidget *grid) {
             // Changes one can and adds another in the cans table, then sets a barcode, which is
             // stored in base_cans. The trigger refuses only that last table, so the two other
             // changes have to be undone.
             setCell(grid, 0, 1, QStringLiteral("Changed pail"));
             auto *editor = qobject_cast<CanEditor *>(grid->parentWidget());
             editor->Cmd_Add->click();
             const int row = grid->rowCount() - 1;
             retype(grid, row, 0, QStringLiteral("NEWCAN"));
             setCell(grid, row, 2, QStringLiteral("2"));
             setCell(grid, row, 3, QStringLiteral("1.8"));
             // The barcode grid shows the bases of the current can. Selecting can 0 makes the
             // barcode below go to it and not to the can just added.
             grid->setCurrentCell(0, 0);
             setCell(editor->Grd_Barcodes, 0, 1, QStringLiteral("8000000000017"));
         }},
        {"colorants", true,
         QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON prices BEGIN SELECT RAISE(ABORT, 'refused'); END"),
         [&] { return std::make_unique<ComponentEditor>(*app.db); },
         [&](QTableWidget *grid) {
             // The names and the weight go to the main file and the price to the prices file,
             // where the trigger refuses the insert. The edit therefore has to be taken back in
             // both files.
             setCell(grid, 0, 1, QStringLiteral("Renamed"));
             setCell(grid, 1, 3, QStringLiteral("1.25"));
             qobject_cast<ComponentEditor *>(grid->parentWidget())->Cmd_Add->click();
             retype(grid, grid->rowCount() - 1, 0, QStringLiteral("NEWCOL"));
             setCell(grid, grid->rowCount() - 1, 4, QStringLiteral("3"));
         }},
        {"units", false,
         QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON units WHEN NEW.code = 'LAST'"
                        " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
         [&] { return std::make_unique<UnitEditor>(*app.db); },
         [&](QTableWidget *grid) {
             // The trigger lets this change pass and refuses only the insert of the code "LAST",
             // so one row is already written when the failure comes.
             setCell(grid, 0, 1, QStringLiteral("Changed unit"));
             qobject_cast<UnitEditor *>(grid->parentWidget())->Cmd_Add->click();
             retype(grid, grid->rowCount() - 1, 0, QStringLiteral("LAST"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the second half of a case saves its changes and the
        // next case starts from them.
        const QString before = referenceData();
        // The connection name is asked for at each use, so the DROP below also finds the right
        // connection after selectDatabase() has run.
        const auto connection = [&] { return c.inPrices ? app.db->pricesConnectionName() : app.db->mainConnectionName(); };
        sql(connection(), c.trigger);
        std::unique_ptr<ReferenceTableEditor> editor = c.open();
        c.edit(editor->Grd_Items);
        // Drops messages of earlier cases and of the editing itself, so that the count of 1
        // belongs to the OK below.
        box.clear();
        editor->Cmd_Ok->click();
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("The changes could not be saved.\r\n")));
        EXPECT_FALSE(editor->savedSomething());
        EXPECT_NE(editor->result(), int(QDialog::Accepted));
        EXPECT_EQ(referenceData(), before);
        // Selecting the current folder again loads the records from the files. The first
        // comparison covers the state in memory, this one the state on disk.
        ASSERT_TRUE(app.db->selectDatabase(app.db->databaseInfo().folder));
        EXPECT_EQ(referenceData(), before) << "read back from the files";

        sql(connection(), QStringLiteral("DROP TRIGGER refuse"));
        editor = c.open();
        c.edit(editor->Grd_Items);
        editor->Cmd_Ok->click();
        EXPECT_TRUE(editor->savedSomething());
        EXPECT_NE(referenceData(), before);
    }
    EXPECT_TRUE(app.db->colorantByCode(QStringLiteral("NEWCOL")));
    // Each match adds 1. A total of 1 shows that the refused attempt left no can behind and the
    // successful one wrote it once.
    int newCans = 0;
    for (const FormulaDb::Can &can : app.db->cans())
        newCans += can.code == QLatin1String("NEWCAN");
    EXPECT_EQ(newCans, 1);
}

// Two colorants can trade their codes in one edit.
TEST_F(DatabaseToolsTest, ComponentEditorSwapsTwoCodes)
{
    const FormulaDb::Colorant a = app.db->colorants().at(0);
    const FormulaDb::Colorant b = app.db->colorants().at(1);
    {
        ComponentEditor editor(*app.db);
        // After this line both rows hold b's code, and the next one makes the codes distinct
        // again. The check for duplicates runs at OK and sees only the finished rows. retype()
        // keeps each row tied to its record.
        retype(editor.Grd_Items, 0, 0, b.code);
        retype(editor.Grd_Items, 1, 0, a.code);
        editor.Cmd_Ok->click();
        EXPECT_TRUE(box.calls().isEmpty()) << box.calls().value(0).text.toStdString();
        EXPECT_TRUE(editor.savedSomething());
    }
    ASSERT_TRUE(app.db->selectDatabase(app.db->databaseInfo().folder));
    // Looked up by id, the records must have exchanged their codes; the lookup by code further
    // down must agree with that.
    EXPECT_EQ(app.db->colorant(a.id)->code, b.code);
    EXPECT_EQ(app.db->colorant(b.id)->code, a.code);
    EXPECT_EQ(app.db->colorantByCode(a.code)->id, b.id);
}

// A can carries the unit it is sold in; each base sold in it carries its own barcode (what
// the base-can check compares with the scanned can). An unknown unit is refused.
TEST_F(DatabaseToolsTest, CanEditorKeepsTheUnitAndTheBarcodesOfItsBases)
{
    const FormulaDb::Unit unit = app.db->units().first();
    {
        CanEditor editor(*app.db);
        setCell(editor.Grd_Items, 0, 4, QStringLiteral("no-such-unit"));
        editor.Cmd_Ok->click();
        EXPECT_TRUE(box.calls().last().text.startsWith(QStringLiteral("Row 1: there is no unit")));
        // The unit is found without regard to case, and the can stores its id, not the text typed.
        setCell(editor.Grd_Items, 0, 4, unit.code.toLower());
        // Makes the first can current, so that the barcode grid lists the bases sold in it.
        editor.Grd_Items->setCurrentCell(0, 0);
        ASSERT_GT(editor.Grd_Barcodes->rowCount(), 0) << "the demo's first can holds bases";
        // The spaces around the number must not be stored: the check below expects the bare
        // digits.
        setCell(editor.Grd_Barcodes, 0, 1, QStringLiteral(" 8012345678901 "));
        editor.Grd_Items->setCurrentCell(1, 0); // the edit is kept while another can is shown
        editor.Cmd_Ok->click();
        EXPECT_TRUE(editor.savedSomething());
    }
    const FormulaDb::Can can = app.db->cans().first();
    EXPECT_EQ(can.unitId, unit.id);
    QStringList barcodes;
    // Barcodes are read per base, so all bases are searched for this can, and it is enough that
    // one of them carries the number.
    for (const FormulaDb::Base &base : app.db->bases())
        for (const FormulaDb::Can &c : app.db->cansOfBase(base.id))
            if (c.id == can.id)
                barcodes << c.barcode;
    EXPECT_TRUE(barcodes.contains(QStringLiteral("8012345678901")));
    // And on disk: a new connection reads them back.
    ASSERT_TRUE(app.db->selectDatabase(app.db->databaseInfo().folder));
    EXPECT_EQ(app.db->cans().first().unitId, unit.id);
}

// Enter while a cell is typed in only finishes the cell (OK would check the rows before the
// typed text reached them); outside a cell it presses OK.
TEST_F(DatabaseToolsTest, EnterFinishesTheCellFirstThenPressesOk)
{
    CanEditor editor(*app.db);
    // The window is shown because focus and in-cell editing need a visible grid.
    editor.show();
    QTableWidget *grid = editor.Grd_Items;
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    grid->editItem(grid->item(0, 1));
    // The open cell editor is a line edit that Qt creates inside the grid's viewport, which is why
    // it is looked up there after editItem().
    auto *cell = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(cell);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("Small pail"));
    QTest::keyClick(cell, Qt::Key_Return);
    // Qt's item delegate commits and closes on Return through a queued call, so the text reaches
    // the cell only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Small pail"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.savedSomething());

    // No cell is being edited now, so the same key, sent to the grid, confirms the window.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(editor.savedSomething());
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(app.db->cans().first().description, QStringLiteral("Small pail"));
}

// Database management switches to another standard database, reconnects the window and logs
// it; a damaged one is refused and the database in use stays.
TEST_F(DatabaseToolsTest, DatabaseManagementSwitchesAndRefusesDamagedOnes)
{
    const QString dbFolder = MainWindowFixture::dbFolder();
    DemoDatabase::Options options;
    options.formulas = 20;
    ASSERT_TRUE(DemoDatabase::generate(dbFolder + QStringLiteral("OTHER/Main.db"), options));
    QDir().mkpath(dbFolder + QStringLiteral("BROKEN"));
    QFile broken(dbFolder + QStringLiteral("BROKEN/Main.db"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists and is listed, but it has no SQLite header, so the failure comes when it is
    // opened.
    broken.write("not a database at all, just some bytes");
    broken.close();

    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    // Read by reference in the handler, so the same handler picks the damaged database first and
    // the good one on the second run.
    QString choose = QStringLiteral("BROKEN");
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto *manager = qobject_cast<DatabaseManager *>(&dialog);
        if (!manager)
            return int(QDialog::Rejected);
        // The demo database plus the two folders made above; the damaged one is offered like the
        // others.
        EXPECT_EQ(manager->Lst_Databases->count(), 3);
        manager->Lst_Databases->setCurrentItem(manager->Lst_Databases->findItems(choose, Qt::MatchExactly).value(0));
        manager->Cmd_Ok->click();
        return manager->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    w.menuAction(QStringLiteral("MnuSelectDB"))->trigger();
    ASSERT_FALSE(box.calls().isEmpty());
    EXPECT_TRUE(box.calls().last().text.startsWith(QStringLiteral("The database BROKEN could not be opened")));
    // The subfolder is reported with a trailing slash, while the list shows the bare folder name.
    EXPECT_EQ(app.db->databaseSubFolder(), QStringLiteral("DEMO/"));
    EXPECT_TRUE(w.isEnabled());

    choose = QStringLiteral("OTHER");
    w.menuAction(QStringLiteral("MnuSelectDB"))->trigger();
    EXPECT_EQ(app.db->databaseSubFolder(), QStringLiteral("OTHER/"));
    EXPECT_TRUE(w.isEnabled());
    // After the switch the window must have loaded its selection from the new database, not just
    // be enabled again.
    EXPECT_TRUE(w.standardSelection()->isLoaded());
    ASSERT_TRUE(app.db->selectDatabase(QStringLiteral("DEMO")));
}

// The two run in this order: what the first writes into its database must not be there for
// the second, whichever tests ran before or are left out.
TEST_F(DatabaseToolsTest, IsolationFirstATestChangesItsDatabase)
{
    // Changes a copy of the record; the database takes the new description only through
    // saveColorant().
    FormulaDb::Colorant colorant = app.db->colorants().first();
    colorant.description = QStringLiteral("Changed by an earlier test");
    ASSERT_TRUE(app.db->saveColorant(colorant));
}

TEST_F(DatabaseToolsTest, IsolationThenTheNextTestStartsFromTheDemo)
{
    EXPECT_NE(app.db->colorants().first().description, QStringLiteral("Changed by an earlier test"));
}

// The export holds the window while it packs; a packing that fails still gives it back,
// reconnected to the database.
TEST_F(DatabaseToolsTest, ExportThatFailsStillReconnectsTheWindow)
{
    Frm_Main w(app);
    bool disabledWhileExporting = false;
    w.hooks().exportData = [&](QWidget *) {
        // The state is recorded inside the hook, because the window is enabled again by the time
        // trigger() returns.
        disabledWhileExporting = !w.isEnabled();
        // The exception leaves the hook in the middle of the export, so the window can only be
        // given back if the calling command handles it.
        throw Failure(75, QStringLiteral("Path/File access error"));
    };
    // Called after the hook is set and before the trigger, because trigger() does nothing on a
    // disabled action.
    w.refreshCommands();
    w.menuAction(QStringLiteral("MnuExport"))->trigger();
    EXPECT_TRUE(disabledWhileExporting);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.standardSelection()->isLoaded());
    ASSERT_FALSE(box.calls().isEmpty()) << "the failure is told";
}
