#pragma once

class Formula;

namespace FormulaDb {

// The can (1-based position among the formula's cans) whose untinted base weighs closest
// to grams, within the larger of the absolute and the percentage tolerance; 0 when none.
int canByWeight(const Formula &formula, double grams, double absoluteThreshold, double percentThreshold);

} // namespace FormulaDb
