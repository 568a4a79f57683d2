/*
 * Checks the rules behind the function keys without a window: which Qt keys count, how soon a
 * second key is obeyed, and which action a shortcut code leads to. The action depends on the code
 * together with a Context that describes the tab, the can panel and the queue.
 */
#include "mainwindow/FunctionKeys.h"
#include "outside/shortcuts/ShortcutTable.h"
#include "support/ManualClock.h"

#include <Qt>

#include <gtest/gtest.h>

TEST(FunctionKeys, KeyNumbers)
{
    EXPECT_EQ(FunctionKeys::keyNumber(Qt::Key_F1), 1);
    EXPECT_EQ(FunctionKeys::keyNumber(Qt::Key_F10), 10);
    // F11 gives 0, just like a letter key, while F12 keeps its number, so the range has a hole at
    // 11.
    EXPECT_EQ(FunctionKeys::keyNumber(Qt::Key_F11), 0);
    EXPECT_EQ(FunctionKeys::keyNumber(Qt::Key_F12), 12);
    EXPECT_EQ(FunctionKeys::keyNumber(Qt::Key_A), 0);
}

TEST(FunctionKeys, SecondKeyWithin200MsIsIgnored)
{
    ManualClock clock;
    FunctionKeyGate gate;
    EXPECT_TRUE(gate.accepts());
    // The wait runs from handled(), not from accepts(); asking alone does not close the gate.
    gate.handled();
    clock.advance(200);
    EXPECT_FALSE(gate.accepts());
    clock.advance(1);
    EXPECT_TRUE(gate.accepts());
}

TEST(FunctionKeys, ActionsDependOnTabAndPanel)
{
    using A = FunctionKeys::Action;
    // One row of the table: a shortcut code, the state it meets and the action expected.
    struct Case
    {
        int code;
        FunctionKeys::Context context;
        A expected;
    };
    FunctionKeys::Context tab1;
    FunctionKeys::Context tab1Panel;
    tab1Panel.panelVisible = true;
    FunctionKeys::Context tab1Lines = tab1Panel;
    tab1Lines.panelHasLines = true;
    FunctionKeys::Context tab4;
    tab4.tab = 4;
    FunctionKeys::Context queue;
    queue.tab = 3;
    queue.queueExists = true;
    queue.queueCount = 2;
    // Row 2 of 2 can be dispensed and row 3 cannot, so the selected row counts from 1 and may
    // equal the count.
    queue.queueSelectedRow = 2;
    FunctionKeys::Context queueBeyond = queue;
    queueBeyond.queueSelectedRow = 3;
    const Case cases[] = {
        {ShortcutTable::PrintLabel, tab1, A::None},
        {ShortcutTable::PrintLabel, tab1Panel, A::PrintLabel},
        {ShortcutTable::PrintLabel, tab4, A::PrintLabel},
        {ShortcutTable::DispenseFormula, tab1Panel, A::None},
        {ShortcutTable::DispenseFormula, tab1Lines, A::DispenseFromPanel},
        {ShortcutTable::DispenseFormula, queue, A::DispenseFromQueue},
        {ShortcutTable::DispenseFormula, queueBeyond, A::None},
        {ShortcutTable::DispenseFormula, tab4, A::None},
        {ShortcutTable::SelectFormulaTab, queue, A::SelectStandardTab},
        {ShortcutTable::SelectQueueTab, tab1, A::SelectQueueTab},
        {ShortcutTable::PurgeAll, tab1, A::None},
        {ShortcutTable::None, tab1, A::None},
        {ShortcutTable::CloseMixora, tab1, A::Close},
        {ShortcutTable::CapMaintenance, tab1, A::CapMaintenance},
    };
    // The enums are compared as int so that a failure prints readable numbers, with the code
    // beside them.
    for (const Case &c : cases)
        EXPECT_EQ(int(FunctionKeys::action(c.code, c.context)), int(c.expected)) << "code " << c.code;
}
