#include "ExternalFormulaFixture.h"

#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/utilities/IniFile.h"
#include "support/DemoStation.h"
#include "support/TestFiles.h"

#include <QTest>

// A formula with a colorant the database does not know is another colour without it: on
// every road it is refused whole, before a drop, and the refusal names the colorant.
using UnknownColorantRefusal = QueueAndExternalTest;

namespace {
const QByteArray withUnknown = twoCans + "COLORANT=ZZ;1\nCOLORANT=Q1;2\n";
} // namespace

// The formula folder, with the operator dispensing: told in a box, the file set aside.
TEST_F(UnknownColorantRefusal, TheFormulaFolderRefusesItAndTellsTheOperator)
{
    app.config->ExtEnable = true;
    Frm_Main w(app);
    start(w);
    const double before = totalLevel(*app.driver);
    dropFile(extFolder + QStringLiteral("/order.txt"), withUnknown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.calls().size() == 1; }, 8000));
    EXPECT_EQ(box.calls().first().text, QStringLiteral("Unable to load the formula\r\nZZ, Q1 not recognized"));
    EXPECT_EQ(box.calls().first().style, MsgStyle::Exclamation);
    EXPECT_FALSE(w.externalFormulaHeld());
    EXPECT_FALSE(w.customPanel()->hasFormula());
    EXPECT_EQ(totalLevel(*app.driver), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(extFolder + QStringLiteral("/order.txt")); }, 3000));
    EXPECT_EQ(QDir(extFolder + QStringLiteral("/Refused")).entryList(QDir::Files).size(), 1);
    w.requestQuit();
}

// The formula folder of a station another program drives (not very silent): answered, with
// nothing dosed; a box waits for an operator only where the shop asked to be warned.
TEST_F(UnknownColorantRefusal, TheFormulaFolderAnswersTheOtherProgramThatNothingWasDosed)
{
    app.config->ExtEnable = true;
    app.config->ExtCmdEnable = true;
    app.config->ExtAdviseMessage = false;
    Frm_Main w(app);
    start(w);
    const double before = totalLevel(*app.driver);
    dropFile(extFolder + QStringLiteral("/order.txt"), withUnknown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(reply()); }, 8000));
    const IniDocument answer = IniDocument::load(reply());
    const QString general = QStringLiteral("GENERAL");
    EXPECT_EQ(answer.value(general, QStringLiteral("INPUT")), QStringLiteral("FORMULA"));
    EXPECT_EQ(answer.value(general, QStringLiteral("RESULT")), QStringLiteral("1"));
    EXPECT_EQ(answer.value(general, QStringLiteral("CANS")), QStringLiteral("0"));
    EXPECT_EQ(answer.value(general, QStringLiteral("DESCRIPTION")), QStringLiteral("Colorants not recognized: ZZ, Q1"));
    EXPECT_EQ(totalLevel(*app.driver), before);
    EXPECT_FALSE(w.externalFormulaHeld());
    EXPECT_TRUE(box.calls().isEmpty());
    w.requestQuit();
}

// The dispense queue: the entry is neither dosed nor removed as complete; the question that
// offers its removal says why.
TEST_F(UnknownColorantRefusal, TheQueueKeepsTheEntryAndSaysWhy)
{
    Frm_Main w(app);
    start(w);
    dropFile(intake() + QStringLiteral("/order.txt"), withUnknown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.dispenseQueue() && w.dispenseQueue()->count() == 1; }, 8000));
    w.selectTab(3);
    w.queueView()->setSelectedPosition(1);
    const qint64 number = w.dispenseQueue()->entry(1).number;
    const double before = totalLevel(*app.driver);

    box.queueAnswer(MsgResult::No);
    w.chooseFromQueue();
    EXPECT_EQ(totalLevel(*app.driver), before);
    EXPECT_EQ(w.dispenseQueue()->count(), 1);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text,
              QStringLiteral("Unable to load the formula\r\nZZ, Q1 not recognized\r\n\r\nRemove formula from queue\r\n%1: 4711 Sand")
                  .arg(number));
    EXPECT_EQ(box.calls().first().style, MsgStyle::YesNo);
    w.requestQuit();
}

// A past dispense brought back from the report with a colorant the database no longer knows
// (a colorant range changed since): refused like any formula from outside, and told.
TEST_F(UnknownColorantRefusal, AReportRedispenseIsRefusedAndTold)
{
    Frm_Main w(app);
    start(w);
    Formula past = DemoStation::firstFormula(*app.db);
    FormulaDb::ColorantLine gone = past.inCan().line(0);
    gone.code = QStringLiteral("ZZ");
    past.editInCan().setLine(0, gone);
    EXPECT_FALSE(w.DispenseFromReport(past));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("Unable to load the formula\r\nZZ not recognized"));
    EXPECT_FALSE(w.customPanel()->hasFormula());
    w.requestQuit();
}
