/*
 * Drives the main window from end to end by dropping formula files into two folders: the dispense
 * queue's intake and the external formula folder. A dropped file is picked up while the test waits
 * in the event loop, then ends as a queue entry, a formula held on the custom tab, or a dose made
 * at once, depending on the settings. The setting that turns the external folder on is made before
 * the window is built. Results are read from the queue's count, the fall in the driver's total
 * level, the reply file and the questions recorded by the scripted message box.
 */
#include "ExternalFormulaFixture.h"

#include "dispensing/CheckDispenseRules.h"
#include "dispensing/DispenseDialogs.h"
#include "dispensing/DispenseRequest.h"
#include "station/Class_ParForm.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/driver/Driver.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/utilities/IniFile.h"
#include "support/DemoStation.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Follows one file through its whole life: imported from the intake, listed on the queue tab,
// dosed from there, and gone with its tab once both cans are poured.
TEST_F(QueueAndExternalTest, DroppedFileJoinsTheQueueTabAndIsDispensedFromIt)
{
    Frm_Main w(app);
    start(w);
    EXPECT_FALSE(w.isTabVisible(3));

    dropFile(intake() + QStringLiteral("/order.txt"), twoCans);
    dropFile(intake() + QStringLiteral("/../escape.txt"), twoCans); // lands beside, never imported
    // The queue may not exist yet when the wait begins, so the pointer is tested before the count.
    // The count of exactly 1 also shows that the second file was not imported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    EXPECT_TRUE(w.isTabVisible(3));
    // The window numbers its tabs from 1 and QTabWidget from 0, so the window's tab 3 is index 2
    // here.
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue (1)"));
    EXPECT_FALSE(QFile::exists(intake() + QStringLiteral("/order.txt")));

    w.selectTab(3);
    EXPECT_TRUE(w.queueView()->isVisible());
    EXPECT_EQ(w.queueView()->table()->item(0, 2)->text(), QStringLiteral("4711 Sand"));
    // Queue positions count from 1, while the table's rows count from 0: position 1 is the row
    // read above.
    w.queueView()->setSelectedPosition(1);

    const double before = totalLevel(*app.driver);
    w.DispenseFromQueue();
    EXPECT_LT(totalLevel(*app.driver), before);
    EXPECT_EQ(w.currentFormula().numberOfCans(), 2);
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    // The empty queue hides its tab and the window goes back to the first visible tab.
    EXPECT_FALSE(w.isTabVisible(3));
    EXPECT_NE(w.selectedTab(), 3);
    // The intake path followed by ".." leads to DispQueue itself, where the file still lies
    // untouched.
    EXPECT_TRUE(QFile::exists(app.paths.MainPath + QStringLiteral("/DispQueue/escape.txt")));
    // The streamed text is evaluated only when the check fails, so first() is not reached on an
    // empty list.
    EXPECT_TRUE(box.calls().isEmpty()) << box.calls().first().text.toStdString();
    w.requestQuit();
}

// The same button press is made twice, answered No and then Yes, so that the answer alone decides
// whether the entry goes.
TEST_F(QueueAndExternalTest, QueueEntriesAreRemovedOnlyAfterConfirmation)
{
    Frm_Main w(app);
    start(w);
    for (int i = 0; i < 5; ++i)
        dropFile(intake() + QStringLiteral("/o%1.txt").arg(i), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 5; }, 8000));
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue (5)"));
    w.selectTab(3);
    w.queueView()->setSelectedPosition(2);
    // The entry's number is kept before the removal, because afterwards position 2 belongs to
    // another entry. The question names this number, not the position.
    const qint64 second = w.dispenseQueue()->entry(2).number;

    // The answer has to be queued before the press, since the question is asked and answered
    // inside it.
    box.queueAnswer(MsgResult::No);
    w.rightButtonClicked(5);
    EXPECT_EQ(w.dispenseQueue()->count(), 5);
    box.queueAnswer(MsgResult::Yes);
    w.rightButtonClicked(5);
    EXPECT_EQ(w.dispenseQueue()->count(), 4);
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls().at(1).text, QStringLiteral("Remove formula from queue\r\n%1: 4711 Sand").arg(second));
    EXPECT_EQ(box.calls().at(1).style, MsgStyle::YesNo | MsgStyle::Question);
    EXPECT_EQ(box.calls().at(1).title, QStringLiteral("Confirm"));
    EXPECT_EQ(w.tabs()->tabText(2), QStringLiteral("Dispense queue (4)"));
    w.requestQuit();
}

// An entry that was readable when it was queued can stop being so later. Dosing it then asks one
// question, which both reports the failure and offers the removal.
TEST_F(QueueAndExternalTest, UnreadableQueueEntryOffersItsRemoval)
{
    Frm_Main w(app);
    start(w);
    dropFile(intake() + QStringLiteral("/o.txt"), "BASE=IM-P\nCAN=1 L\nCOLORANT=WT;1\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    // The shop changed its format since: the kept text no longer names a can.
    ZOR_ExtFormula *reader = w.externalReader();
    QTemporaryDir formats;
    QFile f(formats.filePath(QStringLiteral("Other.fmt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FORMAT]\nKeyCan=GEBINDE\n");
    // Closing writes the buffered text to disk, so that setFormat finds the complete file.
    f.close();
    reader->setFormatsFolder(formats.path());
    ASSERT_TRUE(reader->setFormat(QStringLiteral("Other.fmt")));

    // A single Yes is enough: no separate confirmation follows, as the one recorded call below
    // shows.
    box.queueAnswer(MsgResult::Yes);
    w.DispenseFromQueue();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("Unable to load the formula\r\n\r\nRemove formula from queue\r\n")));
    EXPECT_EQ(box.calls().first().style, MsgStyle::YesNo);
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    EXPECT_FALSE(w.isTabVisible(3)) << "the queue's tab went with its last entry";
    w.requestQuit();
}

// With the command protocol on as well as the external input, a formula file is dosed without the
// operator and its outcome is written to a reply file.
TEST_F(QueueAndExternalTest, FormulaFileIsDosedAtOnceAndAnswered)
{
    app.config->ExtEnable = true;
    app.config->ExtCmdEnable = true;
    Frm_Main w(app);
    start(w);
    const double before = totalLevel(*app.driver);
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    // The reply is what the test waits for, because the dose is already finished when it appears;
    // the level can be compared straight after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(reply()); }, 8000));
    EXPECT_LT(totalLevel(*app.driver), before);
    EXPECT_FALSE(QFile::exists(extFolder + QStringLiteral("/order.txt")));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("INPUT")), QStringLiteral("FORMULA"));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("CANS")), QStringLiteral("2"));
    EXPECT_FALSE(w.externalFormulaHeld());
    w.requestQuit();
}

// With the command protocol off, the formula is held on the custom tab for the operator instead of
// being dosed.
TEST_F(QueueAndExternalTest, OperatorDispensesOrDiscardsAFormulaFromOutside)
{
    app.config->ExtEnable = true;
    app.config->ExtAdviseMessage = true;
    Frm_Main w(app);
    start(w);
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.externalFormulaHeld(); }, 8000));
    EXPECT_EQ(w.selectedTab(), 2);
    EXPECT_TRUE(w.customPanel()->isVisible());
    EXPECT_EQ(w.customPanel()->currentFormula().inCan().lineCount(), 2);
    EXPECT_TRUE(box.calls().isEmpty());

    // Discarded with the protocol on: answered with no cans.
    app.config->ExtCmdEnable = true;
    // On the custom tab this button discards the held formula. The reply still carries result 0,
    // and only the can count of 0 sets it apart from a dose.
    w.rightButtonClicked(5);
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("RESULT")), QStringLiteral("0"));
    EXPECT_EQ(IniFile::read(reply(), QStringLiteral("GENERAL"), QStringLiteral("CANS")), QStringLiteral("0"));
    EXPECT_FALSE(w.externalFormulaHeld());

    // A formula of unknown colorants only is not loaded.
    w.showMaximisedOnScreen();
    // Earlier calls are cleared so that the wait for exactly one box can only end with the warning
    // about this file.
    box.clear();
    dropFile(extFolder + QStringLiteral("/bad.txt"), "BASE=IM-P\nCAN=1 L\nCOLORANT=ZZ;1\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.calls().size() == 1; }, 8000));
    EXPECT_EQ(box.calls().first().text, QStringLiteral("Unable to load the formula\r\nZZ not recognized"));
    EXPECT_EQ(box.calls().first().title, QStringLiteral("Warning"));
    EXPECT_EQ(box.calls().first().style, MsgStyle::Exclamation);
    EXPECT_FALSE(w.externalFormulaHeld());
    w.requestQuit();
}

// A discarded formula is gone from the custom tab: the panel no longer offers it, and the
// next "DELETE FORMULA" is the custom tab's own again, not a second discard.
TEST_F(QueueAndExternalTest, ADiscardedFormulaFromOutsideIsNoLongerShown)
{
    app.config->ExtEnable = true;
    Frm_Main w(app);
    start(w);
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.externalFormulaHeld(); }, 8000));
    ASSERT_TRUE(w.customPanel()->hasFormula());
    // Turned on only once the formula is held: with the protocol on from the start, the file would
    // be dosed at once and there would be nothing to discard.
    app.config->ExtCmdEnable = true;
    w.rightButtonClicked(5);
    EXPECT_FALSE(w.externalFormulaHeld());
    EXPECT_FALSE(w.customPanel()->hasFormula());

    // The window is brought up again first, so that finding it minimised at the end could only be
    // the work of the second press.
    w.showMaximisedOnScreen();
    w.selectTab(2);
    w.rightButtonClicked(5);
    EXPECT_FALSE(w.isMinimized()) << "discarded a second time";
    w.requestQuit();
}

// The same external folder feeds the queue instead of the custom tab when ExtInQueue is set, and
// the custom panel is left as it was.
TEST_F(QueueAndExternalTest, FormulaFromOutsideGoesToTheQueueWhenAsked)
{
    app.config->ExtEnable = true;
    app.config->ExtInQueue = true;
    Frm_Main w(app);
    start(w);
    // The panel's state is compared with this earlier one rather than with a fixed value, so the
    // check holds whether or not it already showed a formula.
    const bool panelBefore = w.customPanel()->hasFormula();
    dropFile(extFolder + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    EXPECT_EQ(w.customPanel()->hasFormula(), panelBefore);
    EXPECT_FALSE(w.externalFormulaHeld());
    EXPECT_EQ(w.dispenseQueue()->entry(1).kind, QueueEntry::External);
    EXPECT_EQ(w.dispenseQueue()->entry(1).cans, 2);
    EXPECT_TRUE(w.isTabVisible(3));

    // Dispensed from the queue, two of its two cans: the entry goes.
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    w.DispenseFromQueue();
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    w.requestQuit();
}

// A formula from outside that the operator chooses to save from the queue goes through the
// manual formula editor; only a save there reports its cans to the queue, and nothing is dosed.
TEST_F(QueueAndExternalTest, AQueuedFormulaIsSavedThroughTheFormulaEditor)
{
    app.config->ExtAlwaysAskForSavingQueue = true;
    Frm_Main w(app);
    QStringList edited;
    bool saves = false;
    // Stands in for the editor window. While saves is false it returns false before touching the
    // database; afterwards it returns true only if the formula was really stored. Its return value
    // decides whether the entry leaves the queue.
    w.hooks().formulaEditor = [&](QWidget *, Formula *formula) {
        edited << (formula ? formula->code() : QString());
        bool saved = false;
        return saves && formula && formula->saveAsCustom(*app.db, false, &saved) && saved;
    };
    start(w);
    dropFile(intake() + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    auto *customList = w.findChild<ZOR_CustomFormulaSel *>(QStringLiteral("FS_Custom"));
    ASSERT_NE(customList, nullptr);
    w.selectTab(2);
    // Counted before any saving, so that exactly one more row at the end is the saved formula.
    const int customRows = customList->model()->rowCount();
    w.selectTab(3);
    const double before = totalLevel(*app.driver);

    box.queueAnswer(MsgResult::Yes);
    w.queueView()->setSelectedPosition(1);
    w.DispenseFromQueue();
    EXPECT_EQ(edited, QStringList{QStringLiteral("4711")});
    EXPECT_EQ(w.dispenseQueue()->count(), 1) << "the editor was left without saving";

    saves = true;
    // The save question comes back with each attempt, so the second one needs its own answer.
    box.queueAnswer(MsgResult::Yes);
    w.queueView()->setSelectedPosition(1);
    w.DispenseFromQueue();
    EXPECT_EQ(edited.size(), 2);
    EXPECT_EQ(w.dispenseQueue()->count(), 0);
    EXPECT_FALSE(w.isTabVisible(3)) << "the saved entry left the queue";
    EXPECT_EQ(customList->model()->rowCount(), customRows + 1) << "the saved formula is in the custom list";
    // An exact comparison of the levels works here because nothing is poured on either attempt.
    EXPECT_EQ(totalLevel(*app.driver), before);
    w.requestQuit();
}

// The formula GETFORMULA loads (no operator watching) is shown on the custom tab all the same.
TEST_F(QueueAndExternalTest, AFormulaLoadedForGetFormulaShowsOnTheCustomTab)
{
    Frm_Main w(app);
    start(w);
    // Starting on another tab makes the move to tab 2 below the work of the load itself.
    w.selectTab(1);
    ZOR_ExtFormula reader;
    // A reader separate from the window's own turns the bytes into a formula, and the window's
    // hook is then called directly, without any file or watcher.
    reader.setConnection(app.db.get());
    Formula formula;
    ASSERT_TRUE(reader.readBytes(twoCans, formula));
    ASSERT_TRUE(w.hooks().loadExternalFormula(formula, nullptr));
    EXPECT_EQ(w.selectedTab(), 2);
    w.requestQuit();
}

// A queued file shown in the custom panel is the station's own once its entry is gone: its dose
// leaves the window on the custom tab though the queue holds another entry by then.
TEST_F(QueueAndExternalTest, AQueuedFileShownAfterItsEntryWentDosesAsTheStationsOwn)
{
    Frm_Main w(app);
    start(w);
    dropFile(intake() + QStringLiteral("/order.txt"), twoCans);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    // Loads the chosen entry into the custom panel without dosing it. From here the panel's
    // formula is tied to that entry, which dispenseSource confirms.
    Q_EMIT w.queueView()->displayRequested();
    ASSERT_EQ(w.selectedTab(), 2);
    ASSERT_EQ(w.dispenseSource(true), DispenseRequestHost::FromQueue);
    ASSERT_TRUE(w.dispenseQueue()->remove(1));
    w.RefreshDispenseQueue();
    // The new entry takes position 1, the place the removed one had. A dose matched by position
    // alone would be counted against it.
    ASSERT_TRUE(w.dispenseQueue()->add(DemoStation::firstFormula(*app.db)));
    w.RefreshDispenseQueue();

    const double before = totalLevel(*app.driver);
    w.dispenseFromPanel(true);
    EXPECT_LT(totalLevel(*app.driver), before);
    EXPECT_EQ(w.selectedTab(), 2);
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    // The count of 1 and no dosed cans show that the dose was not charged to the new entry.
    EXPECT_EQ(w.dispenseQueue()->entry(1).dosedCans, 0);
    w.requestQuit();
}
