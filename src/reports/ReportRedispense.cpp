/*
 * Walks a formula's stored selection through the database level by level and takes over the fresh
 * path only when the whole walk succeeds.
 */
#include "reports/ReportRedispense.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"

namespace ReportRedispense {

Formula prepare(const FormulaDbConnection *db, Formula formula)
{
    const QList<FormulaDb::SelectionEntry> entries = formula.selections();
    if (db && db->isConnected() && !entries.isEmpty()) {
        SelectionPath path;
        bool matched = true;
        for (int i = 1; i <= entries.size(); ++i) {
            const FormulaDb::SelectionEntry &entry = entries.at(i - 1);
            // The level must be chosen before its name can be compared. One mismatch drops the
            // whole path, so old and fresh entries do not mix.
            if (!db->chooseLevel(path, i, entry.id)
                || path.name(i).compare(entry.text(), Qt::CaseInsensitive) != 0) {
                matched = false;
                break;
            }
        }
        if (matched)
            formula.setSelections(path.entries());
    }
    formula.setNumberOfCans(1);
    return formula;
}

} // namespace ReportRedispense
