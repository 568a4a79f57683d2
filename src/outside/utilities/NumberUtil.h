#pragma once

namespace NumberUtil {

// Rounds half away from zero at the given number of decimals, on the decimal value the
// double stands for (so 1.005 rounds to 1.01, as an operator expects).
double roundTo(double value, int decimals);

inline double smaller(double a, double b) { return b < a ? b : a; }

// Waits through the clock seam, letting window events run meanwhile.
void pause(int milliseconds);

} // namespace NumberUtil
