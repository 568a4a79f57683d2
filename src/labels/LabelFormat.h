#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QString>

#include <functional>

class Formula;
class FormulaDbConnection;

// A quantity in cc (or grams for a weight unit) as text in the unit: larger units first,
// the unit's decimals, optionally rounded to a multiple of roundStep (halves to even).
QString FormatQuantity(double quantity, const FormulaDb::Unit &unit, double roundStep);
// The same with the running program's AdvancedFormulaRound.
QString FormatQuantity(double quantity, const FormulaDb::Unit &unit);

// Whether a font is a barcode font (its name tells).
bool IsBarcodeFont(const QString &fontName);

// The group of sensitive colorants the dispense rules give for the formula; "" when the
// database is not ready, no rules engine answers or anything fails.
QString SensitiveColorantGroup(const Formula &formula, const FormulaDbConnection *db);
QString SensitiveColorantGroup(const Formula &formula);

// The rules query of the formula's colorant lines: "<id>;<cc>@<grams>;" per line.
QString sensitiveColorantQuery(const Formula &formula);

namespace LabelRules {
// Answers the sensitive-group text for a rules query; tests install their own, the
// default asks the dispense rules engine of the database file.
using Evaluator = std::function<bool(const QString &databaseFile, const QString &query, QString *group)>;
void setEvaluator(Evaluator evaluator);
} // namespace LabelRules
