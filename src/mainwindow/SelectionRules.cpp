/*
 * Takes the decisions behind the selection tabs as free functions that keep no state of their own.
 * The caller passes in what the window knows and gets back button states, a source for the current
 * formula, or a formula loaded through the database connection. Failure to load is told by
 * nullopt, and the two functions that alter a formula work directly on the caller's object.
 */
#include "mainwindow/SelectionRules.h"

#include "mainwindow/LatestSettings.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"

namespace SelectionRules {

TabButtons tabButtons(int tab, bool editStandardPermission, bool allowManageQueue, bool allowSaveFormula)
{
    switch (tab) {
    case 1:
        return {editStandardPermission, allowManageQueue, false};
    case 2:
        return {true, allowManageQueue, allowSaveFormula};
    case 3:
        return {true, false, allowManageQueue};
    case 4:
        return {editStandardPermission, std::nullopt, std::nullopt};
    default:
        return {};
    }
}

int helpContext(int tab)
{
    return tab == 1 ? 3 : tab == 2 ? 4 : 0;
}

bool customGridVisible(bool loaded, qint64 formulaId, int colorantLines, bool externalHeld)
{
    return (loaded && (formulaId != 0 || colorantLines > 0)) || externalHeld;
}

Source prepareSource(const PrepareContext &c)
{
    switch (c.tab) {
    case 1:
        return c.stdLoaded && c.stdVisible ? Source::StandardPanel : Source::None;
    case 2:
        // A hidden window makes its panel invisible too, so panel visibility counts only while the
        // window shows. A held external formula with allowHeldExternal false gives None, even when
        // the custom control is loaded.
        if ((c.customLoaded || c.externalHeld) && (c.customPanelVisible || !c.windowVisible)
            && !(c.externalHeld && !c.allowHeldExternal))
            return Source::CustomPanel;
        return Source::None;
    case 3:
        return Source::Queue;
    case 4:
        return Source::AdvancedSearch;
    default:
        return Source::None;
    }
}

std::optional<Formula> restoreStandard(const FormulaDbConnection &connection, const LatestSelection &last,
                                       int levelCount)
{
    if (levelCount < 1)
        return std::nullopt;
    SelectionPath path;
    for (int level = 1; level < levelCount; ++level) {
        // Level 1 is stored at index 0. With levelCount 4 and two stored ids, levels 1 and 2 use
        // those ids and level 3 is asked for id 0.
        const qint64 id = level <= last.stdSel.size() ? last.stdSel.at(level - 1) : 0;
        if (!connection.chooseLevel(path, level, id))
            return std::nullopt;
    }
    Formula formula;
    if (last.stdId == 0 || !formula.loadStandard(connection, path, last.stdId))
        return std::nullopt;
    return formula;
}

std::optional<Formula> formulaFromAdvancedKey(const FormulaDbConnection &connection, const QString &key,
                                              int levelCount)
{
    return Formula::loadFromAdvancedKey(connection, key, levelCount);
}

int SelectCanById(Formula &formula, qint32 canId)
{
    int result = 0;
    const int count = formula.canCount();
    for (int i = 1; i <= count; ++i) {
        if (formula.can(i).id == canId && formula.selectCan(i))
            result = i;
    }
    return result;
}

} // namespace SelectionRules

namespace SelectionRules {

void applyQueueComment(Formula &formula, const QString &comment, int keyFieldCount)
{
    if (comment.isEmpty())
        return;
    // Missing fields are added before the search, so a formula with fewer keys than the database
    // gets its full set first. If no field is empty after that, the formula's texts stay as they
    // are.
    while (formula.keyCount() < keyFieldCount)
        formula.addKey();
    for (int i = 1; i <= formula.keyCount(); ++i)
        if (formula.key(i).isEmpty()) {
            formula.setKey(i, comment);
            return;
        }
}

} // namespace SelectionRules
