#pragma once

#include "outside/formula_db/Formula.h"

class FormulaDbConnection;

namespace ReportRedispense {

// A past dispense's formula made ready to dispense again: its selection is refreshed from
// the database when every entry still matches there (same id, same name ignoring case),
// otherwise kept as it was; one can.
Formula prepare(const FormulaDbConnection *db, Formula formula);

} // namespace ReportRedispense
