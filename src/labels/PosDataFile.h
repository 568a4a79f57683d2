#pragma once

#include <QString>

class Formula;
struct LabelContext;

// The text of the point-of-sale data file for the formula: one "%Token%;value" line each,
// every line ended by CR LF, in the order the template printer expects.
QString buildPosData(const Formula &formula, const LabelContext &context);
