#pragma once

class FormulaDbConnection;

namespace DemoDatabase {

// Copies the first formulas of the first collection of the connected demo database as the
// shop's own ones, their keys filled as a shop would fill them, so that the custom tab has
// something to show and dispense before anyone has written a formula. Answers how many
// were saved.
int addShopFormulas(FormulaDbConnection &db);

} // namespace DemoDatabase
