#pragma once

#include "outside/formula_db/Formula.h"

#include <QString>

#include <optional>

class FormulaDbConnection;
struct LatestSelection;

// The rules of the selection tabs that need no window: which right-hand buttons a tab
// enables, where PrepareCurrentFormula takes the current formula from, and how an
// advanced-search key becomes a standard formula.
namespace SelectionRules {

// Enabling of "EDIT FORMULA", "ADD TO QUEUE" and "DELETE FORMULA" when a tab is shown;
// nullopt leaves the button as it is.
struct TabButtons
{
    std::optional<bool> edit;
    std::optional<bool> addToQueue;
    std::optional<bool> remove;
};
TabButtons tabButtons(int tab, bool editStandardPermission, bool allowManageQueue, bool allowSaveFormula);

// Help context id of a tab.
int helpContext(int tab);

// The custom grid is worth showing when it holds a real formula or an external one.
bool customGridVisible(bool loaded, qint64 formulaId, int colorantLines, bool externalHeld);

enum class Source { None, StandardPanel, CustomPanel, Queue, AdvancedSearch };
struct PrepareContext
{
    int tab = 1;
    bool stdLoaded = false;
    bool stdVisible = false;
    bool customLoaded = false;
    bool customPanelVisible = false;
    bool windowVisible = true;
    bool externalHeld = false;
    bool allowHeldExternal = true;
};
// Where PrepareCurrentFormula takes the formula from; None answers false.
Source prepareSource(const PrepareContext &context);

// A key "id1;id2;...;formulaId" of exactly levelCount parts: the levels chosen by their
// ids, then the standard formula under them. nullopt when any part fails.
std::optional<Formula> formulaFromAdvancedKey(const FormulaDbConnection &connection, const QString &key,
                                              int levelCount);

// The standard formula of the last selection: levels 1..levelCount-1 chosen by the stored
// ids (stopping at the first that cannot be chosen), then the stored formula under them.
std::optional<Formula> restoreStandard(const FormulaDbConnection &connection, const LatestSelection &last,
                                       int levelCount);

// Selects the can with that id in the formula; its 1-based position, 0 when the formula has
// no such can or refuses it. The last matching can that could be selected wins.
int SelectCanById(Formula &formula, qint32 canId);

// A queue entry's comment goes into the first empty custom key field, the formula first
// getting as many key fields as the database has.
void applyQueueComment(Formula &formula, const QString &comment, int keyFieldCount);

} // namespace SelectionRules
