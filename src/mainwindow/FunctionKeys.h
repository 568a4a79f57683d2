#pragma once

#include <QtGlobal>

// The main window's function keys: F1..F10 and F12 run the command the shortcut table
// gives them, no faster than one key per 200 ms (a bouncing key or a held one must not
// run a command twice).
namespace FunctionKeys {

// 1..10 for F1..F10, 12 for F12; 0 for F11 and every other key.
int keyNumber(int qtKey);

enum class Action {
    None,
    Help,
    DispenseFromPanel,
    DispenseFromQueue,
    SelectStandardTab,
    Report,
    PrintLabel,
    ManualFormula,
    Login,
    Canisters,
    ManageLog,
    Close,
    CapMaintenance,
    SelectQueueTab,
};

// What the window knows when a key arrives.
struct Context
{
    int tab = 1;
    bool panelVisible = false;   // the can panel of tab 1 or 2
    bool panelHasLines = false;  // its formula has at least one colorant line
    bool queueExists = false;
    int queueCount = 0;
    int queueSelectedRow = 0;    // 1-based, 0 when none
};

// The action of a shortcut-table command code in that context.
Action action(int code, const Context &context);

} // namespace FunctionKeys

// The 200 ms rule, timed through the Clock seam.
class FunctionKeyGate
{
public:
    // True when more than 200 ms passed since the last handled key.
    bool accepts() const;
    // Remembers now as the time of the last handled key.
    void handled();

private:
    qint64 m_last = 0;
    bool m_any = false;
};
