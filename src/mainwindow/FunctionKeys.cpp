/*
 * Turns a key into a number, a shortcut command code into an action for the window's present
 * state, and holds back keys that follow too quickly. The functions only decide; running the
 * action is left to the caller, who must call handled() for the gate to start its interval.
 */
#include "mainwindow/FunctionKeys.h"

#include "outside/shortcuts/ShortcutTable.h"
#include "outside/utilities/Clock.h"

#include <Qt>

namespace FunctionKeys {

int keyNumber(int qtKey)
{
    // Qt numbers the function keys consecutively, so F5 gives 4 + 1 = 5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10)
        return qtKey - Qt::Key_F1 + 1;
    if (qtKey == Qt::Key_F12)
        return 12;
    return 0;
}

Action action(int code, const Context &c)
{
    switch (code) {
    case ShortcutTable::ShowHelp:
        return Action::Help;
    case ShortcutTable::DispenseFormula:
        if (c.tab == 1 || c.tab == 2)
            return c.panelVisible && c.panelHasLines ? Action::DispenseFromPanel : Action::None;
        // The selected row is 1-based and may be older than the queue: with 3 entries row 3
        // dispenses, while row 4 or 0 does nothing.
        if (c.tab == 3)
            return c.queueExists && c.queueSelectedRow > 0 && c.queueCount >= c.queueSelectedRow
                       ? Action::DispenseFromQueue
                       : Action::None;
        return Action::None;
    case ShortcutTable::SelectFormulaTab:
        return Action::SelectStandardTab;
    case ShortcutTable::ManageReport:
        return Action::Report;
    case ShortcutTable::PrintLabel:
        if (c.tab == 3 || c.tab == 4)
            return Action::PrintLabel;
        return c.panelVisible ? Action::PrintLabel : Action::None;
    case ShortcutTable::ManualFormula:
        return Action::ManualFormula;
    case ShortcutTable::Login:
        return Action::Login;
    case ShortcutTable::ShowCanisters:
        return Action::Canisters;
    case ShortcutTable::ManageLog:
        return Action::ManageLog;
    case ShortcutTable::CloseMixora:
        return Action::Close;
    case ShortcutTable::CapMaintenance:
        return Action::CapMaintenance;
    case ShortcutTable::SelectQueueTab:
        return Action::SelectQueueTab;
    default:
        // "Purge all" belongs to the driver's own windows; "None" does nothing.
        return Action::None;
    }
}

} // namespace FunctionKeys

bool FunctionKeyGate::accepts() const
{
    // Exactly 200 ms is still refused. m_any lets the first key through whatever the clock reads.
    return !m_any || Clock::instance().ticks() - m_last > 200;
}

void FunctionKeyGate::handled()
{
    m_last = Clock::instance().ticks();
    m_any = true;
}
