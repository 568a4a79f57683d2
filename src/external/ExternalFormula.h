#pragma once

#include <QStringList>

class Formula;
class FormulaDbConnection;

// The parts of loading a formula from another program that need no window.
namespace ExternalFormula {

// Selections: with the database's rules on, the formula takes the matching selection list
// (and the names built from it); otherwise it keeps none.
void resolveSelections(const FormulaDbConnection &connection, Formula &formula);

// Attaches each line's colorant by its code and completes the second quantity with the
// colorant's specific weight (a line written in grams gets its cc, any other its grams).
// Lines of codes the database does not know are removed; their codes are answered in order.
QStringList resolveColorants(const FormulaDbConnection &connection, Formula &formula);

} // namespace ExternalFormula
