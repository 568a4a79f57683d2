/*
 * Follows a formula from the selection grids and the advanced search to the panels, the dose
 * buttons, the price sheet and the report store, and across a restart of the station. The tests
 * work on a demo database with a simulated driver; modal dialogs are answered by ModalSeam
 * handlers and message boxes by answers queued beforehand. Two tests hold a background build with
 * semaphores, to prove that typing and dosing go on meanwhile. Signal spies are set up before the
 * action that starts a build, and holds are lifted on every way out of the test.
 */
#include "MainWindowFixture.h"
#include "ConfirmingDispenseDialogs.h"

#include "station/Class_ParForm.h"
#include "app/ui/ProgramWiring.h"
#include "editor/ui/Frm_Customer.h"
#include "outside/formula_db/ui/PriceEditor.h"
#include "outside/formula_db/ui/PriceTableModel.h"
#include "prices/ui/Frm_Price.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "dispensing/CheckDispenseRules.h"
#include "dispensing/DispenseDialogs.h"
#include "mainwindow/LatestSettings.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/AdvancedSearchBuild.h"
#include "outside/formula_db/DerivedTablesBuild.h"
#include "outside/formula_db/ui/LevelRowModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/report_store/ReportStore.h"
#include "support/TestFiles.h"
#include "widgets/Frm_Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSpinBox>

#include <atomic>
#include <QTableView>
#include <QTest>

namespace {

// Drills down the first rows until a formula is chosen.
bool chooseFirstStandardFormula(ZOR_FormulaSel *grid)
{
    // Choosing row 0 goes one level deeper until a formula is reached, or does nothing if one is
    // already current. The limit of 10 steps stops the loop if the grid does not advance, and an
    // empty level makes chooseRow fail.
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        if (!grid->chooseRow(0))
            return false;
    return grid->formulaIsCurrent();
}


} // namespace

class SelectionFlowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // No simulated dosing time: the road, not the pumps, is under test.
        DriverParameters &p = app.driver->cParameters();
        p.MsPerCC = p.MsPerCan = p.MsPerAgitationSecond = p.MsPerWeighing = 0;
        // Reset before and after each test, so that rules used for one test's dose do not affect
        // the next.
        DispenseRulesCheck::resetEngine();
    }
    void TearDown() override
    {
        DispenseRulesCheck::resetEngine();
        MainWindowFixture::TearDown();
    }

    // A standard formula dosed from its panel, then the last code of its grid typed: the row
    // it names becomes the grid's current one. Each step lands in events as it ends.
    void doseThenType(Frm_Main &w, QStringList &events, QString *code)
    {
        // An ASSERT that fails in here ends this helper only, so callers check HasFatalFailure()
        // before going on.
        ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
        w.selectTab(1);
        const double before = totalLevel(*app.driver);
        w.standardPanel()->doseButton()->click();
        // The click returns after the dose has ended, which is why the level can be compared on
        // the next line.
        EXPECT_LT(totalLevel(*app.driver), before);
        events << QStringLiteral("dosed");

        ZOR_FormulaSel *sel = w.standardSelection();
        SelectionGrid *grid = sel->grid();
        // The last row is typed for because the grid has to move to reach it; a search that stayed
        // at the top would be noticed wherever there is more than one row.
        const FormulaDb::LevelRow *last = sel->model()->rowAt(sel->model()->rowCount() - 1);
        ASSERT_NE(last, nullptr);
        *code = last->code;
        grid->view()->setFocus();
        // The code is sent one key at a time, as an operator types it, so the grid has to put the
        // characters together itself.
        QTest::keyClicks(grid->view(), *code);
        // The row is looked up again from the grid's current position, and rowAt gives null when
        // there is none.
        const FormulaDb::LevelRow *found = sel->model()->rowAt(grid->currentRow());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->code, *code);
        events << QStringLiteral("typed");
    }

    // Closes the window as the program ends and starts the station's components again, as the
    // next run of the program would.
    void closeAndRestart(Frm_Main &w)
    {
        // The order matters: the window must accept the quit and close before the database, login
        // and driver are started again for whatever follows in the test.
        w.requestQuit();
        ASSERT_TRUE(w.close());
        ASSERT_TRUE(app.db->connect(true));
        ASSERT_TRUE(app.login->setDatabaseFile(app.paths.AppDataPath + QStringLiteral("/Login.db")));
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
    }
};

TEST_F(SelectionFlowTest, LastSelectionComesBackOrIsDroppedAsTheSettingSays)
{
    // Both settings run through the same steps. The trace names the pass in any failure message,
    // since the line number alone would not.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "StartWithLastSelection on" : "off");
        app.config->StartWithLastSelection = keep;
        qint64 stdId = 0;
        qint64 customId = 0;
        {
            // The inner block destroys the first window before the second is built, as happens
            // between two runs of the program.
            Frm_Main w(app);
            ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
            stdId = w.standardSelection()->currentFormula().id();
            // A copy is saved as custom, so the grid's standard formula and the id noted above
            // stay as they were.
            Formula custom = w.standardSelection()->currentFormula();
            ASSERT_TRUE(custom.saveAsCustom(*app.db, false));
            w.customSelection()->refreshList();
            ASSERT_TRUE(w.customSelection()->chooseRow(0));
            // The id is read from whatever row 0 shows, so the test does not rely on how the
            // custom list is sorted.
            customId = w.customSelection()->currentFormula().id();
            ASSERT_NE(customId, 0);
            w.selectTab(2);
            closeAndRestart(w);
        }
        const LatestSelection stored =
            LatestSettings::read(LatestSettings::fileName(app.paths.AppDataPath), app.db->databaseInfo().levelCount - 1);
        // These hold in both passes: the selection is written at closing whatever the setting
        // says. The setting is applied by the next start, checked further down.
        EXPECT_EQ(stored.tab, 2);
        EXPECT_EQ(stored.stdId, stdId);
        EXPECT_EQ(stored.customId, customId);
        // The stored path has one id fewer than the database has levels: with four levels it would
        // hold three.
        EXPECT_EQ(stored.stdSel.size(), app.db->databaseInfo().levelCount - 1);

        Frm_Main again(app);
        EXPECT_EQ(again.standardPanel()->hasFormula(), keep);
        EXPECT_EQ(again.customPanel()->hasFormula(), keep);
        EXPECT_EQ(again.standardSelection()->formulaIsCurrent(), keep);
        if (keep) {
            EXPECT_EQ(again.standardPanel()->currentFormula().id(), stdId);
            EXPECT_EQ(again.customPanel()->currentFormula().id(), customId);
        }
        // Read after the second window has started. With the setting on, tab 2 is still stored;
        // with it off, the start has dropped the selection and tab 1 is read.
        EXPECT_EQ(LatestSettings::read(LatestSettings::fileName(app.paths.AppDataPath), 0).tab, keep ? 2 : 1);
        closeAndRestart(again);
    }
}

TEST_F(SelectionFlowTest, AdvancedSearchHandsItsFormulaToTheStandardPanel)
{
    Frm_Main w(app);
    EXPECT_FALSE(w.advancedSelection()->isLoaded());
    EXPECT_FALSE(w.EnsureAdvancedSearchLoaded());
    // Set up before the build is asked for, so its end cannot be missed. The signal comes later
    // through the event loop, hence the wait of up to a minute.
    QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
    w.CreateAdvancedSearch();
    ASSERT_TRUE(built.wait(60000));
    ASSERT_TRUE(w.advancedSelection()->isLoaded());
    EXPECT_TRUE(w.isTabVisible(4));

    w.selectTab(4);
    EXPECT_FALSE(w.PrepareCurrentFormula(true, false)); // nothing found yet
    // Any code known to exist will do. value(0) gives a default row instead of failing on an empty
    // list, and the ASSERT on the search then stops the test.
    const QString code = app.db->levelRows(SelectionPath(), 1, 0, 1).value(0).code;
    ASSERT_GT(w.advancedSelection()->search(code), 0);
    ASSERT_TRUE(w.advancedSelection()->chooseRow(0));
    EXPECT_EQ(w.selectedTab(), 1);
    ASSERT_TRUE(w.standardPanel()->hasFormula());
    // Tab 1 is showing, yet the panel is marked as holding a handed-over formula and the source is
    // still reported as 3, not as an ordinary choice in the standard grid.
    EXPECT_TRUE(w.standardPanel()->handOver());
    EXPECT_EQ(w.dispenseSource(false), 3);
    // The key is a list of ids separated by semicolons and ends with the formula's own id.
    const QStringList key = w.advancedSelection()->keyText().split(QLatin1Char(';'));
    EXPECT_EQ(QString::number(w.currentFormula().id()), key.last());
    EXPECT_EQ(w.standardSelection()->currentFormula().id(), w.currentFormula().id());

    // A custom formula saved now is found at once and goes to the custom panel.
    Formula custom = w.currentFormula();
    custom.addKey(QStringLiteral("Zanetti"));
    ASSERT_TRUE(custom.saveAsCustom(*app.db, false));
    w.selectTab(4);
    // Part of the word in lower case has to find "Zanetti", and without another build: saving the
    // custom formula was enough to make it searchable.
    ASSERT_EQ(w.advancedSelection()->search(QStringLiteral("zanet")), 1);
    ASSERT_TRUE(w.advancedSelection()->chooseRow(0));
    EXPECT_EQ(w.selectedTab(), 2);
    ASSERT_TRUE(w.customPanel()->hasFormula());
    EXPECT_EQ(w.customSelection()->currentFormula().id(), custom.id());
    w.requestQuit();
}

// The operator answers yes to building the advanced search and goes on working: the build
// (held at its first slice) is still running when a keystroke in the grid has found its row
// and a dose has ended; the status bar shows the build until the search tab arrives.
TEST_F(SelectionFlowTest, TheStationTypesAndDispensesWhileTheAdvancedSearchBuilds)
{
    app.config->FormulaSelectionLevel = 1;
    ConfirmingDispenseDialogs dialogs(app);
    QSemaphore held, release;
    QStringList events;
    // Atomic because the hook runs on the build's thread and not on the one running the test.
    std::atomic<bool> first{true};
    AdvancedSearchBuild::setStepHook([&](int) {
        // exchange() gives true once, so only the first slice stops. It reports through held that
        // it has arrived, then sleeps until release is given a permit.
        if (first.exchange(false)) {
            held.release();
            release.acquire();
        }
    });
    // Whatever fails below, the build is let go before the station closes.
    const std::shared_ptr<void> letGo(nullptr, [&](void *) {
        // A shared_ptr made from nullptr with a deleter still runs that deleter, so this happens
        // on an early return too. In the normal course it adds a second permit that nobody waits
        // for.
        release.release();
        AdvancedSearchBuild::setStepHook({});
    });
    QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
    QObject::connect(app.db.get(), &FormulaDbConnection::advancedSearchFinished, [&] { events << QStringLiteral("built"); });
    // Queued before the window is built, because the question about the advanced search is asked
    // during construction.
    box.queueAnswer(MsgResult::Yes);
    Frm_Main w(app);
    // Waits until the build stands at its first slice. The checks that follow then cannot race
    // with it, and they must see it as unfinished.
    held.acquire();
    EXPECT_TRUE(app.db->advancedSearchBuilding());
    EXPECT_FALSE(w.statusText(QStringLiteral("kAdvSearch")).isEmpty());
    EXPECT_FALSE(w.isTabVisible(4));

    QString code;
    doseThenType(w, events, &code);
    // A fatal failure in the helper does not stop this test by itself. Returning here lets letGo
    // free the build.
    if (HasFatalFailure())
        return;

    release.release();
    ASSERT_TRUE(built.wait(60000));
    // The order is the proof: both actions ended while the build was held, so "built" has to come
    // last.
    EXPECT_EQ(events, (QStringList{QStringLiteral("dosed"), QStringLiteral("typed"), QStringLiteral("built")}));
    // The first argument of the finished signal says whether the build succeeded.
    EXPECT_TRUE(built.at(0).at(0).toBool());
    EXPECT_TRUE(w.statusText(QStringLiteral("kAdvSearch")).isEmpty());
    EXPECT_TRUE(w.advancedSelection()->isLoaded());
    EXPECT_TRUE(w.isTabVisible(4));
    EXPECT_EQ(w.standardSelection()->selectionLevel(), 1);
    w.requestQuit();
}

// A station upgraded onto an older database opens it at once and goes on working while the
// formulas' list places and colours are built (held here at one of its slices): a keystroke in
// the grid finds its row and a dose ends; the status bar shows the build until it ends.
TEST_F(SelectionFlowTest, TheStationTypesAndDispensesWhileTheDatabaseIsPrepared)
{
    ConfirmingDispenseDialogs dialogs(app);
    // The station's own connection is closed first, so that the file can be altered through a
    // separate one.
    app.db->connect(false);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older-file"));
        db.setDatabaseName(dbFolder() + QStringLiteral("DEMO/Main.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Without the ranks table, the lab rows and their two stamps, the database looks as if
        // those lists had not been built yet, so the next connect has to build them.
        for (const char *sql : {"DROP TABLE formula_ranks", "DELETE FROM formula_lab",
                                "DELETE FROM info WHERE key IN ('lab_stamp', 'rank_stamp')"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }
    // The database handle and the query lived in the block above. They must be gone by now, since
    // Qt requires that a connection being removed is no longer in use.
    QSqlDatabase::removeDatabase(QStringLiteral("older-file"));
    QSemaphore held, release;
    QStringList events;
    std::atomic<int> slices{0};
    DerivedTablesBuild::setStepHook([&](int) {
        // Slices 1 and 2 pass and the third is held, so the build is stopped in the middle of its
        // work, with some of it already done.
        if (++slices == 3) {
            held.release();
            release.acquire();
        }
    });
    const std::shared_ptr<void> letGo(nullptr, [&](void *) {
        release.release();
        DerivedTablesBuild::setStepHook({});
    });
    // Both listeners are attached before connect(true), since that call starts the preparation.
    QSignalSpy prepared(app.db.get(), &FormulaDbConnection::preparationFinished);
    QObject::connect(app.db.get(), &FormulaDbConnection::preparationFinished, [&] { events << QStringLiteral("prepared"); });
    ASSERT_TRUE(app.db->connect(true));
    // connect() has already succeeded at this point: the database is open for work while its lists
    // are still being built.
    ASSERT_TRUE(app.db->preparingDatabase());
    Frm_Main w(app);
    held.acquire();
    EXPECT_TRUE(w.statusText(QStringLiteral("kPrepare")).startsWith(QStringLiteral("Preparing the formula database:")));

    QString code;
    doseThenType(w, events, &code);
    if (HasFatalFailure())
        return;
    ZOR_FormulaSel *sel = w.standardSelection();
    // Counted while the lists are unfinished, to be compared with the answer once they are
    // complete.
    const int rows = sel->model()->rowCount();

    release.release();
    ASSERT_TRUE(prepared.wait(60000));
    EXPECT_EQ(events, (QStringList{QStringLiteral("dosed"), QStringLiteral("typed"), QStringLiteral("prepared")}));
    EXPECT_TRUE(prepared.at(0).at(0).toBool()) << prepared.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(w.statusText(QStringLiteral("kPrepare")).isEmpty());
    // The grid's list answers from the places now, as it did by counting.
    const SelectionPath &listed = sel->model()->parentPath();
    EXPECT_EQ(app.db->levelRowCount(listed, sel->model()->level()), rows);
    // The helper typed the code of the last row and positions count from 0, so in a list of 12
    // rows the match must be 11.
    EXPECT_EQ(app.db->levelFirstMatch(listed, sel->model()->level(), code), rows - 1);
    w.requestQuit();
}

TEST_F(SelectionFlowTest, DoseButtonsDispenseThePanelsFormula)
{
    ConfirmingDispenseDialogs dialogs(app);
    Frm_Main w(app);
    ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
    Formula custom = w.standardSelection()->currentFormula();
    ASSERT_TRUE(custom.saveAsCustom(*app.db, false));
    w.customSelection()->refreshList();
    ASSERT_TRUE(w.customSelection()->chooseRow(0));

    struct Case
    {
        int tab;
        ZOR_CanFormula *panel;
        int cans;
    };
    // The two panels get different can numbers, so a number taken from the wrong panel would be
    // noticed.
    for (const Case &c : {Case {1, w.standardPanel(), 3}, Case {2, w.customPanel(), 1}}) {
        SCOPED_TRACE(c.tab);
        w.selectTab(c.tab);
        c.panel->cansField()->setValue(c.cans);
        const double before = totalLevel(*app.driver);
        c.panel->doseButton()->click();
        EXPECT_LT(totalLevel(*app.driver), before);
        EXPECT_EQ(w.currentFormula().numberOfCans(), c.cans);
        // The busy marker must be released after each dose, or the external inputs would stay off.
        EXPECT_FALSE(app.markers.busyHeld());

        ReportStore store;
        ASSERT_TRUE(store.open(app.paths.DataPath + QStringLiteral("Report/")));
        const QList<ReportRecord> records = store.queryByJobNumber(w.currentFormula().jobNumber());
        // The job number of the dose just made must lead to exactly one record, so a dose stored
        // twice fails here as well as one not stored.
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().numberOfCans, c.cans);
        EXPECT_EQ(records.first().isCustom, c.tab == 2);
    }
    EXPECT_TRUE(box.calls().isEmpty()) << box.calls().first().text.toStdString();
    w.requestQuit();
}

TEST_F(SelectionFlowTest, WiredWindowOffersLabelsPricesAndTheCustomerQuestion)
{
    app.config->ManageCustomer = true;
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
    w.selectTab(1);
    EXPECT_TRUE(w.rightButton(2)->isEnabled()); // PRINT LABEL
    EXPECT_TRUE(w.rightButton(3)->isEnabled()); // PRICE
    for (const char *entry : {"MnuPriceComponents", "MnuPriceBases", "MnuPriceCans"})
        EXPECT_TRUE(w.menuAction(QLatin1String(entry))->isEnabled()) << entry;
    // The window is not shown in this test, so isVisible() would be false for any button.
    // isHidden() tells whether the button itself was hidden.
    ASSERT_FALSE(w.leftButton(4)->isHidden());  // CUSTOMER
    ASSERT_TRUE(w.leftButton(4)->isEnabled());

    ModalSeam::setHandler([](QDialog &dialog) {
        // A cast to a reference throws if another dialog turns up, so a wrong dialog cannot go
        // unnoticed.
        auto &customer = dynamic_cast<Frm_Customer &>(dialog);
        EXPECT_TRUE(customer.Check_Keep->isChecked());
        customer.Txt_Customer->setText(QStringLiteral("Rossi Decorators"));
        customer.Cmd_Ok->click();
        return int(QDialog::Accepted);
    });
    w.leftButton(4)->click();
    ModalSeam::setHandler({});
    EXPECT_EQ(w.leftButton(4)->text(), QStringLiteral("Customer\r\nRossi Decorators"));
    EXPECT_EQ(app.config->CurrentCustomer, QStringLiteral("Rossi Decorators"));
    w.requestQuit();
}

TEST_F(SelectionFlowTest, ChangeOnThePriceSheetCorrectsThePricesAndRebuildsTheSheet)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    dialogs.level(3); // the administrator may see the data
    dialogs.newPassword(QStringLiteral("Admin-1"), QStringLiteral("Admin-1"));
    // Logs in with the level and new password prepared above; the Change button on the price sheet
    // depends on that right.
    w.leftButtonClicked(3);
    ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
    w.selectTab(1);

    QString before;
    QString after;
    int editors = 0;
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *sheet = qobject_cast<Frm_Price *>(&dialog)) {
            before = sheet->Text_Price->toPlainText();
            // isVisibleTo() asks whether the button would show if the sheet were shown, so the
            // answer does not depend on the sheet being on screen.
            EXPECT_TRUE(sheet->Cmd_Change->isVisibleTo(sheet));
            // The click opens the price editor through this same handler, which is therefore
            // entered a second time. It returns after the editor is closed, so the text read next
            // is the rebuilt sheet.
            sheet->Cmd_Change->click();
            after = sheet->Text_Price->toPlainText();
            return int(QDialog::Rejected);
        }
        auto &editor = dynamic_cast<PriceEditor &>(dialog);
        ++editors;
        PriceTableModel *model = editor.model();
        // Row 0 gets 1000, row 1 gets 1001 and so on, so that whichever components the formula
        // uses, its price is expected to change.
        for (int row = 0; row < model->rowCount(); ++row)
            model->setData(model->index(row, PriceTableModel::ColumnPrice1), 1000.0 + row);
        editor.Cmd_Ok->click();
        return int(QDialog::Accepted);
    });
    w.rightButton(3)->click(); // PRICE
    ModalSeam::setHandler({});
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_NE(after, before);
    w.requestQuit();
}

TEST_F(SelectionFlowTest, LongSearchesShowOneWaitWindow)
{
    Frm_Main w(app);
    ASSERT_TRUE(w.findChildren<Frm_Wait *>().isEmpty());
    Q_EMIT w.standardSelection()->searchStarted();
    // Starts are not counted: the second adds no window, and one finish is enough to end the wait.
    Q_EMIT w.standardSelection()->searchStarted();
    EXPECT_EQ(w.findChildren<Frm_Wait *>().size(), 1);
    Q_EMIT w.standardSelection()->searchFinished();
    // findChildren would still list a window waiting for deferred deletion, so it has to be gone
    // by the time the signal returns.
    EXPECT_TRUE(w.findChildren<Frm_Wait *>().isEmpty());
    w.requestQuit();
}

TEST_F(SelectionFlowTest, DeleteFormulaAsksFirstAndLeavesNothingToDispense)
{
    Frm_Main w(app);
    ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
    Formula custom = w.standardSelection()->currentFormula();
    ASSERT_TRUE(custom.saveAsCustom(*app.db, false));
    w.customSelection()->refreshList();
    // The row is found by id, as the demo list may hold other custom formulas and this test must
    // delete its own.
    ASSERT_TRUE(w.customSelection()->chooseRow(w.customSelection()->model()->rowOfId(custom.id())));
    w.selectTab(2);
    ASSERT_TRUE(w.customPanel()->hasFormula());
    const qint64 id = w.customSelection()->currentFormula().id();

    box.queueAnswer(MsgResult::No);
    w.rightButtonClicked(5);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().style, MsgStyle::YesNo + MsgStyle::Question);
    // A new Formula object loads from the database, so this tests the stored record and not what
    // the panel still holds.
    EXPECT_TRUE(Formula().loadCustom(*app.db, id)) << "No keeps the formula";
    EXPECT_TRUE(w.customPanel()->hasFormula());

    box.queueAnswer(MsgResult::Yes);
    w.rightButtonClicked(5);
    // After Yes the formula must be gone from four places: the database, the list, the panel and
    // the list's current choice, whose id falls back to 0.
    EXPECT_FALSE(Formula().loadCustom(*app.db, id));
    EXPECT_LT(w.customSelection()->model()->rowOfId(id), 0) << "the list no longer offers it";
    EXPECT_FALSE(w.customPanel()->hasFormula());
    EXPECT_EQ(w.customSelection()->currentFormula().id(), 0);
    EXPECT_FALSE(w.PrepareCurrentFormula(true, false)) << "nothing left to dispense on the custom tab";
    w.requestQuit();
}

TEST_F(SelectionFlowTest, CanChosenOnThePriceSheetIsTheCanOfTheNextDispense)
{
    Frm_Main w(app);
    ProgramWiring::connectMainWindow(w, app);
    ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
    w.selectTab(1);
    ASSERT_GE(w.standardPanel()->currentFormula().canCount(), 2);
    const int before = w.standardPanel()->selectedCan();
    // Picks a can that differs from the current one: can 1 leads to can 2, any other leads to can
    // 1. That is why at least two cans are needed.
    const int chosen = before == 1 ? 2 : 1;

    ModalSeam::setHandler([&](QDialog &dialog) {
        auto &sheet = dynamic_cast<Frm_Price &>(dialog);
        // The combo box counts from 0, so can 2 is index 1. The signal is sent by hand because
        // setting the index from code does not emit activated().
        Q_EMIT sheet.cbo_Cans->activated(chosen - 1);
        return int(QDialog::Rejected);
    });
    w.rightButton(3)->click(); // PRICE
    ModalSeam::setHandler({});

    EXPECT_EQ(w.standardPanel()->selectedCan(), chosen);
    // The choice must reach the formula prepared for dispensing and not just the panel's display.
    ASSERT_TRUE(w.PrepareCurrentFormula(true, false));
    EXPECT_EQ(w.currentFormula().selectedCan(), chosen);
    w.requestQuit();
}

TEST_F(SelectionFlowTest, LastStandardFormulaComesBackWhenTheGridSelectsOnALevel)
{
    app.config->FormulaSelectionLevel = 1;
    app.config->StartWithLastSelection = true;
    qint64 stdId = 0;
    QList<qint64> path;
    {
        box.queueAnswer(MsgResult::Yes); // the grid lists a level's formulas from the advanced search
        // Created before the window, because the build is started while the window is constructed.
        QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
        Frm_Main w(app);
        ASSERT_TRUE(built.wait(60000));
        ASSERT_TRUE(w.advancedSelection()->isLoaded());
        ASSERT_EQ(w.standardSelection()->selectionLevel(), 1);
        ASSERT_TRUE(chooseFirstStandardFormula(w.standardSelection()));
        // This refers to the grid's own formula, so the id and path are copied out before the
        // window closes.
        const Formula &chosen = w.standardSelection()->currentFormula();
        stdId = chosen.id();
        for (const FormulaDb::SelectionEntry &entry : chosen.selections())
            path << entry.id;
        w.selectTab(1);
        closeAndRestart(w);
    }
    const int levels = app.db->databaseInfo().levelCount;
    ASSERT_EQ(path.size(), levels - 1);
    // The lists are compared in order: the stored ids must lead down the same levels as the
    // formula's selections.
    EXPECT_EQ(LatestSettings::read(LatestSettings::fileName(app.paths.AppDataPath), levels - 1).stdSel, path);

    Frm_Main again(app);
    // There is no wait here: the formula must be back on the panel as soon as the constructor
    // returns.
    ASSERT_TRUE(again.standardPanel()->hasFormula());
    EXPECT_EQ(again.standardPanel()->currentFormula().id(), stdId);
    again.requestQuit();
}
