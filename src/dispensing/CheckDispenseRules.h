#pragma once

#include <QString>
#include <QStringList>

class Application;
class DispenseRulesEngine;
class Formula;

// Decides just before dosing whether the formula may be dispensed: first against the
// machine's canisters, then against the database's dispense rules, whose substitution
// rules may rewrite the formula's colorant lines. Shows the boxes the operator answers.
bool CheckDispenseRules(Application &app, Formula &formula);

namespace DispenseRulesCheck {
// The query text of the formula's lines ("<id>;<cc>@<g>;...").
QString linesQuery(const Formula &formula);
// "|<id>;<id>[;<extra>]" or "" (see the rules engine).
QString selectionQuery(const Formula &formula, int levelCount);
// The codes of the colorants the database's substitution rules replace in any formula that
// holds them, whatever else it holds: a colour made with one of them is not what is poured.
QStringList alwaysReplaced(Application &app);
// The engine kept for the rest of the run; null until a check opened one.
DispenseRulesEngine *engine();
// Drops the kept engine (another database was selected, or a test starts afresh).
void resetEngine();
} // namespace DispenseRulesCheck
