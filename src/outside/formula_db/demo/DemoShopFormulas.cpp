/*
 * Takes the first row of each selection level down to the last one, then turns up to three rows of
 * that last level into custom formulas. Each is loaded as a standard formula, given four keys and
 * saved through the same connection.
 */
#include "outside/formula_db/demo/DemoShopFormulas.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"

namespace DemoDatabase {

int addShopFormulas(FormulaDbConnection &db)
{
    if (!db.isConnected())
        return 0;
    SelectionPath path;
    // The last level is left out because its rows are the formulas: with a levelCount of 4, levels
    // 1 to 3 are chosen.
    for (int level = 1; level < db.databaseInfo().levelCount; ++level) {
        if (!db.chooseLevel(path, level, db.levelRows(path, level, 0, 1).value(0).id))
            return 0;
    }
    int saved = 0;
    const QList<FormulaDb::LevelRow> rows = db.levelRows(path, db.databaseInfo().levelCount, 0, 3);
    for (const FormulaDb::LevelRow &row : rows) {
        Formula formula;
        if (!formula.loadStandard(db, path, row.id))
            continue;
        // Customer, reference, colour code and colour name, as a shop would fill them.
        const QStringList keys = {QStringLiteral("Demo Decorators"), QStringLiteral("Order %1").arg(saved + 1),
                                  formula.code(), formula.description()};
        for (int position = 1; position <= keys.size(); ++position) {
            if (formula.keyCount() < position)
                formula.addKey();
            formula.setKey(position, keys.at(position - 1));
        }
        // Only a successful save counts, so the order number of a failed one goes to the next
        // formula.
        if (formula.saveAsCustom(db, false))
            ++saved;
    }
    return saved;
}

} // namespace DemoDatabase
