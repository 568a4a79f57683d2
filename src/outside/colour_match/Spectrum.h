#pragma once

#include <array>

// A reflectance or optical curve as shop spectrophotometers and paint makers' calibrations give
// it: 400 to 700 nm every 10 nm.
namespace Colour
{

constexpr int SpectrumBands = 31;
constexpr int SpectrumFirstNm = 400;
constexpr int SpectrumStepNm = 10;

using Spectrum = std::array<double, SpectrumBands>;

inline Spectrum flatSpectrum(double value)
{
    Spectrum s;
    s.fill(value);
    return s;
}

} // namespace Colour
