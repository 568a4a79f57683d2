/*
 * Runs the price editor against a real SQLite demo database and checks what reaches the shop's own
 * price file. The fixture clears the custom folder, sets the info table and then connects, in that
 * order, so each test begins with known settings and no stored prices. Modal dialogs are caught by
 * the ModalSeam handler, which lets a test body edit the model and click buttons while the editor
 * call is still running. Results are then read back through the connection, by counting rows in
 * the file directly, or from a formula priced with the new values.
 */
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/ui/PriceEditor.h"
#include "outside/formula_db/ui/PriceTableModel.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "support/ScriptedMessageBox.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Column = PriceTableModel::Column;

// A small generated database, made once per run; every test starts without shop prices.
class PriceEditorTest : public ::testing::Test
{
protected:
    // Nothing in the fixture deletes this folder, so the main database in it is shared by the
    // tests and may outlast the run.
    static QString root()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/price-editor-fixture/");
    }
    static QString mainDb() { return root() + QStringLiteral("DB/DEMO/Main.db"); }

    void SetUp() override
    {
        // Generates only when the file is missing. While it exists, changing the arguments below
        // has no effect. A failed assertion in SetUp keeps the test body from running.
        if (!QFile::exists(mainDb())) {
            QString error;
            ASSERT_TRUE(DemoDatabase::generate(mainDb(), {200, 7}, &error)) << error.toStdString();
        }
        // Must happen before connecting, since the prices stored by the previous test lie in this
        // folder.
        QDir(root() + QStringLiteral("Custom")).removeRecursively();
        // Written back for each test because one of them sets it to 0 in the shared database. It
        // comes before the connect, just as that test reconnects after its own change.
        setInfo(QStringLiteral("second_list_colorants"), QStringLiteral("1"));
        settings.setCustomFolder(root() + QStringLiteral("Custom"));
        connection.setDatabaseFolder(root() + QStringLiteral("DB/"));
        connection.attachSettings(&settings);
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
    }

    void TearDown() override
    {
        // The handler captures the fixture and locals of the test, so it must not outlive them.
        ModalSeam::setHandler({});
        connection.connect(false);
    }

    // Changes a key that is already in the info table, as an UPDATE adds no row. An open
    // connection has to be connected again before a test relies on the new value.
    static void setInfo(const QString &key, const QString &value)
    {
        const QString name = QStringLiteral("price-editor-info");
        {
            // The inner block destroys the query and the database handle before removeDatabase is
            // called; Qt requires that no handle still uses the connection being removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(mainDb());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE info SET value = ? WHERE key = ?"));
            q.addBindValue(value);
            q.addBindValue(key);
            EXPECT_TRUE(q.exec());
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Rows of the shop's price file, read past the connection.
    int storedRowCount() const
    {
        const QString name = QStringLiteral("price-editor-count");
        // Stays -1 when the file cannot be opened or has no prices table. A test that expects 0
        // therefore also proves that the table exists and is empty.
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(connection.customPricesPath());
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("SELECT count(*) FROM prices")) && q.next())
                count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    }

    // The dialog the next modal call opens goes to body instead of a person.
    int opened = 0;
    // Replaces the previous handler but leaves the opened count running, so two calls in one test
    // count to 2. The body has to finish the dialog by clicking its buttons, because the dialog's
    // own result is what the handler answers.
    void onDialog(std::function<void(PriceEditor &)> body)
    {
        ModalSeam::setHandler([this, body](QDialog &dialog) {
            ++opened;
            auto *editor = qobject_cast<PriceEditor *>(&dialog);
            // An ASSERT cannot stand here, since it returns without a value and this lambda
            // returns an int; hence the check and the separate if.
            EXPECT_NE(editor, nullptr);
            if (editor)
                body(*editor);
            // A QDialog that nobody accepted reports 0, which equals Rejected. A body that leaves
            // early through a failed ASSERT thus ends as a cancelled dialog.
            return dialog.result();
        });
    }

    // Goes through the model's setData, as a cell editor would, so the model's own refusals apply.
    // A refused value fails the test, but the ASSERT leaves just this helper and the calling body
    // goes on.
    static void setPrice(PriceEditor &dialog, int row, int column, double value)
    {
        PriceTableModel *m = dialog.model();
        ASSERT_TRUE(m->setData(m->index(row, column), value));
    }

    // Takes the first row of level 1, then the first row of level 2 below it, and loads the first
    // entry of level 3 as the formula. The order matters, as chooseLevel extends p and the next
    // levelRows call depends on it. Each level must have at least one row, since at(0) does not
    // accept an empty list.
    Formula firstFormula()
    {
        SelectionPath p;
        EXPECT_TRUE(connection.chooseLevel(p, 1, connection.levelRows(SelectionPath(), 1, 0, 1).at(0).id));
        EXPECT_TRUE(connection.chooseLevel(p, 2, connection.levelRows(p, 2, 0, 1).at(0).id));
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, p, connection.levelRows(p, 3, 0, 1).at(0).id));
        return f;
    }

    // Declared before the connection, which is given its address, so that it is destroyed after
    // the connection.
    FormulaDbSettings settings;
    FormulaDbConnection connection;
};

// One round of the parameterised test: kind 0 stands for colorants, 1 for bases and 2 for cans,
// and title is the caption expected for it.
struct KindCase
{
    int kind;
    const char *title;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of KindCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << "kind " << c.kind;
}

class PriceEditorKindTest : public PriceEditorTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(PriceEditorKindTest, OkStoresTheEditedRowAndOnlyThatRow)
{
    const KindCase &c = GetParam();
    // The expected ids and first column texts, in the order the connection lists them; the dialog
    // must show the same rows in the same order.
    QList<qint32> ids;
    QStringList firsts;
    auto add = [&](qint32 id, const QString &first) {
        ids << id;
        firsts << first;
    };
    if (c.kind == 0)
        for (const FormulaDb::Colorant &x : connection.colorants())
            add(x.id, x.code);
    else if (c.kind == 1)
        for (const FormulaDb::Base &x : connection.bases())
            add(x.id, x.code);
    else
        for (const FormulaDb::Can &x : connection.cans())
            add(x.id, x.description); // cans go by description and size
    // The test edits row 1, so a second row must exist. Row 0 stays untouched, which gives the
    // later count of one stored row its meaning.
    ASSERT_GE(ids.size(), 2);
    const FormulaDbConnection::Prices before = connection.prices(c.kind, ids.at(1));

    onDialog([&](PriceEditor &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        ASSERT_EQ(dialog.model()->rowCount(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(dialog.model()->row(i).itemId, ids.at(i));
            EXPECT_EQ(dialog.model()->index(i, Column::ColumnFirst).data().toString(), firsts.at(i));
        }
        EXPECT_EQ(dialog.model()->headerData(Column::ColumnPrice1, Qt::Horizontal).toString(), QStringLiteral("Retail"));
        EXPECT_EQ(dialog.model()->headerData(Column::ColumnPrice2, Qt::Horizontal).toString(), QStringLiteral("Trade"));
        EXPECT_FALSE(dialog.Grd_Prices->isColumnHidden(Column::ColumnPrice2));
        // Adding to the stored price guarantees a real change whatever the generated value is:
        // 10.00 would become 11.25. A fixed number could match the old price and count as
        // unchanged.
        setPrice(dialog, 1, Column::ColumnPrice1, before.price1 + 1.25);
        setPrice(dialog, 1, Column::ColumnCost, 0.5);
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    });
    EXPECT_TRUE(PriceEditor::edit(nullptr, connection, c.kind));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(storedRowCount(), 1);
    // The new values have to survive a reconnect, not just be known to the connection that saved
    // them.
    ASSERT_TRUE(connection.connect(true));
    const FormulaDbConnection::Prices after = connection.prices(c.kind, ids.at(1));
    EXPECT_DOUBLE_EQ(after.price1, before.price1 + 1.25);
    // The second price was not edited, so storing the row has to keep its earlier value.
    EXPECT_DOUBLE_EQ(after.price2, before.price2);
    EXPECT_DOUBLE_EQ(after.cost, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PriceEditorKindTest,
                         ::testing::Values(KindCase{0, "Prices - Components"}, KindCase{1, "Prices - Bases"},
                                           KindCase{2, "Prices - Pails"}),
                         [](const ::testing::TestParamInfo<KindCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so the number is used (Kind0, Kind1,
                             // Kind2) and not the title with its spaces and dash.
                             return std::string("Kind") + std::to_string(info.param.kind);
                         });

TEST_F(PriceEditorTest, CancelOrAnUnchangedOkStoresNothing)
{
    const FormulaDbConnection::Prices before = connection.prices(0, connection.colorants().at(0).id);
    onDialog([](PriceEditor &dialog) {
        setPrice(dialog, 0, Column::ColumnPrice1, 999.0);
        QTest::mouseClick(dialog.Cmd_Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(PriceEditor::edit(nullptr, connection, 0));

    // An edit taken back is no change either.
    onDialog([&](PriceEditor &dialog) {
        setPrice(dialog, 0, Column::ColumnPrice1, 999.0);
        // The model compares with the stored value and does not remember that a cell was touched,
        // so setting the old price again empties the list of changed rows.
        setPrice(dialog, 0, Column::ColumnPrice1, before.price1);
        EXPECT_TRUE(dialog.model()->changedRows().isEmpty());
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    });
    // The return value says whether prices were stored, not which button was clicked: this dialog
    // was accepted, yet edit answers false.
    EXPECT_FALSE(PriceEditor::edit(nullptr, connection, 0));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(storedRowCount(), 0);
    EXPECT_EQ(connection.prices(0, connection.colorants().at(0).id).price1, before.price1);

    // Negative prices never reach the model, and an unknown kind opens nothing.
    PriceEditor dialog(connection);
    ASSERT_TRUE(dialog.loadKind(0));
    EXPECT_FALSE(dialog.model()->setData(dialog.model()->index(0, Column::ColumnPrice1), -1.0));
    // The kinds run from 0 to 2, so 3 is the first unknown one; the opened count staying at 2
    // shows that no dialog came up.
    EXPECT_FALSE(PriceEditor::edit(nullptr, connection, 3));
    EXPECT_EQ(opened, 2);
}

TEST_F(PriceEditorTest, TypedPricesUseTheLocaleDecimalSeparator)
{
    // A default constructed QLocale takes the current default, which makes this the value to
    // restore later.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    onDialog([](PriceEditor &dialog) {
        dialog.show();
        const QModelIndex cell = dialog.model()->index(0, Column::ColumnCost);
        dialog.Grd_Prices->setCurrentIndex(cell);
        dialog.Grd_Prices->edit(cell);
        // While a cell is being edited, indexWidget returns its open editor, so the test types
        // into the same spin box a user would see.
        auto *spin = qobject_cast<QDoubleSpinBox *>(dialog.Grd_Prices->indexWidget(cell));
        ASSERT_NE(spin, nullptr);
        // In the Italian locale the comma is the decimal separator, so 12,5 is stored as 12.5.
        // Return commits the editor before OK is clicked.
        QTest::keyClicks(spin, QStringLiteral("12,5"));
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_EQ(cell.data().toString(), QStringLiteral("12,5"));
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
    });
    const bool saved = PriceEditor::edit(nullptr, connection, 0);
    // The default locale belongs to the whole process, so it is put back before the results are
    // checked. A failed ASSERT inside the dialog body leaves just that lambda and still reaches
    // this line.
    QLocale::setDefault(previous);
    EXPECT_TRUE(saved);
    EXPECT_DOUBLE_EQ(connection.prices(0, connection.colorants().at(0).id).cost, 12.5);
}

TEST_F(PriceEditorTest, ARefusedWriteIsShownAndTheDialogKeepsEveryEdit)
{
    ScriptedMessageBox box;
    const FormulaDb::Colorant first = connection.colorants().at(0);
    onDialog([&](PriceEditor &dialog) {
        // The dialog must be shown, because its visibility is how this test tells a refused OK
        // from an accepted one.
        dialog.show();
        setPrice(dialog, 0, Column::ColumnPrice1, 7.0);
        connection.connect(false); // the price file goes away under the dialog
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().at(0).style, MsgStyle::Exclamation);
        EXPECT_EQ(box.calls().at(0).title, QStringLiteral("Prices - Components"));
        EXPECT_EQ(box.calls().at(0).text, QStringLiteral("The prices of %1 could not be saved.\n"
                                                         "The custom price file is not open.")
                                              .arg(first.code));
        EXPECT_TRUE(dialog.isVisible());
        // Row 0 still counts as changed after the refusal, which is what allows the second OK to
        // store 7.0 without typing it again.
        EXPECT_EQ(dialog.model()->changedRows(), QList<int>{0});
        EXPECT_EQ(dialog.model()->index(0, Column::ColumnPrice1).data(Qt::EditRole).toDouble(), 7.0);

        ASSERT_TRUE(connection.connect(true));
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // Still one call, the earlier refusal: the successful save shows no message of its own.
        EXPECT_EQ(box.calls().size(), 1);
    });
    EXPECT_TRUE(PriceEditor::edit(nullptr, connection, 0));
    EXPECT_EQ(connection.prices(0, first.id).price1, 7.0);
}

TEST_F(PriceEditorTest, TheFormulaVariantListsWhatPricesTheFormulaAndTheSheetFollows)
{
    const Formula formula = firstFormula();
    const FormulaInCan &in = formula.inCan();
    ASSERT_TRUE(in.hasBase());
    ASSERT_TRUE(in.hasCan());
    ASSERT_GE(in.lineCount(), 1);
    // Pairs of kind and item id in the order the dialog must list them: base, can, then each
    // colorant once, where it first appears. Lines with colorants 5, 9, 5 would add (0, 5) and (0,
    // 9).
    QList<QPair<int, qint32>> expected = {{1, in.base().id}, {2, in.can().id}};
    for (const FormulaDb::ColorantLine &line : in.lines())
        if (!expected.contains(qMakePair(0, line.colorantId)))
            expected << qMakePair(0, line.colorantId);
    // The first colorant may be on several lines, and its new price affects all of them, so their
    // amounts are summed. The price counts per 1000 cc: with 250 cc, a rise of 100 adds 25 to the
    // formula.
    double ccOfFirst = 0.0;
    for (const FormulaDb::ColorantLine &line : in.lines())
        if (line.colorantId == in.line(0).colorantId)
            ccOfFirst += line.cc;
    // Taken before the dialog runs, because the same formula object gives the new price once the
    // edit is stored.
    const float colorantsBefore = formula.price(0).colorantPrice();

    onDialog([&](PriceEditor &dialog) {
        PriceTableModel *m = dialog.model();
        QList<QPair<int, qint32>> listed;
        for (int i = 0; i < m->rowCount(); ++i)
            listed << qMakePair(m->row(i).kind, m->row(i).itemId);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), QStringLiteral("Base"));
        EXPECT_EQ(m->headerData(1, Qt::Vertical).toString(), QStringLiteral("Can"));
        EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("Component"));
        EXPECT_EQ(m->index(2, Column::ColumnFirst).data().toString(), in.line(0).code);
        // Rows 0 and 1 are the base and the can, so row 2 is the first colorant, the one whose
        // amount was summed above.
        setPrice(dialog, 2, Column::ColumnPrice1, m->row(2).stored.price1 + 100.0);
        QTest::mouseClick(dialog.Cmd_Ok, Qt::LeftButton);
    });
    EXPECT_TRUE(PriceEditor::editForFormula(nullptr, connection, formula));
    // The price sheet rebuilt from the same formula sees the new colorant price.
    EXPECT_NEAR(formula.price(0).colorantPrice() - colorantsBefore, 100.0 * ccOfFirst / 1000.0, 1e-3);
}

TEST_F(PriceEditorTest, PriceListTwoIsOfferedOnlyWhereTheSheetReadsIt)
{
    // Turns the second list off for colorants while bases keep it, so the two can be compared in
    // one dialog.
    setInfo(QStringLiteral("second_list_colorants"), QStringLiteral("0"));
    ASSERT_TRUE(connection.connect(true));
    ASSERT_TRUE(settings.secondPriceListForBases());

    PriceEditor colorants(connection);
    ASSERT_TRUE(colorants.loadKind(0));
    EXPECT_TRUE(colorants.Grd_Prices->isColumnHidden(Column::ColumnPrice2));
    PriceEditor cans(connection);
    ASSERT_TRUE(cans.loadKind(2));
    EXPECT_FALSE(cans.Grd_Prices->isColumnHidden(Column::ColumnPrice2));

    PriceEditor mixed(connection);
    // One column serves rows of different kinds here. It stays visible because the base uses list
    // two, and the colorant row is blocked cell by cell, both in its flags and in setData.
    mixed.loadFormula(firstFormula());
    PriceTableModel *m = mixed.model();
    EXPECT_FALSE(mixed.Grd_Prices->isColumnHidden(Column::ColumnPrice2));
    EXPECT_TRUE(m->flags(m->index(0, Column::ColumnPrice2)) & Qt::ItemIsEditable);  // base
    EXPECT_FALSE(m->flags(m->index(2, Column::ColumnPrice2)) & Qt::ItemIsEditable); // colorant
    EXPECT_FALSE(m->setData(m->index(2, Column::ColumnPrice2), 1.0));
}

TEST_F(PriceEditorTest, OnATouchScreenATappedCellTakesTheKeypadValue)
{
    connection.setTouchScreen(true);
    int keypads = 0;
    // The editor is shown without a modal call in this test, so the handler is there for the
    // keypad and counts how often it opens.
    ModalSeam::setHandler([&](QDialog &dialog) {
        ++keypads;
        auto *pad = qobject_cast<Frm_Keypad *>(&dialog);
        EXPECT_NE(pad, nullptr);
        if (!pad)
            return int(QDialog::Rejected);
        // The digits are entered in order, 4 and then 2, which gives the 42 expected in the cell.
        QTest::mouseClick(pad->keyButton(KeypadEntry::digit(4)), Qt::LeftButton);
        QTest::mouseClick(pad->keyButton(KeypadEntry::digit(2)), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    PriceEditor dialog(connection);
    ASSERT_TRUE(dialog.loadKind(1));
    dialog.show();
    QApplication::processEvents();
    // Opening the window opens no cell, so no keypad springs up unasked.
    EXPECT_EQ(dialog.Grd_Prices->indexWidget(dialog.model()->index(0, Column::ColumnPrice1)), nullptr);
    EXPECT_EQ(keypads, 0);
    EXPECT_GE(dialog.Grd_Prices->verticalHeader()->sectionSize(0), 48);

    const QModelIndex cell = dialog.model()->index(1, Column::ColumnCost);
    // Item views receive their mouse events on the viewport, and visualRect is given in viewport
    // coordinates, so the click lands in the middle of the cell.
    QTest::mouseClick(dialog.Grd_Prices->viewport(), Qt::LeftButton, {},
                      dialog.Grd_Prices->visualRect(cell).center());
    QApplication::processEvents();
    EXPECT_EQ(keypads, 1);
    EXPECT_EQ(cell.data(Qt::EditRole).toDouble(), 42.0);
    EXPECT_EQ(dialog.model()->changedRows(), QList<int>{1});
}

} // namespace
