#pragma once

// What the files of SimulatedDriver share: the log's source name and the pace of the
// simulated pump. Included by those files only.

#include "outside/driver/DriverComponent.h"

#include <QString>

namespace SimulatedDriverParts {

// Longest stretch of simulated time between two looks at the stop request.
constexpr int SliceMs = 50;
// Without simulated time the pump still moves in strokes: the stop request, the sensors
// and the progress signal are looked at between two of them, as on a machine.
constexpr double StrokeCC = 2.5;
// Below this the scale cannot tell two weights apart: a line is never refused for less.
constexpr double ScaleResolutionGrams = 0.05;

inline double gramsPerCC(const DriverComponent *component)
{
    return component && component->SpecificWeight > 0 ? component->SpecificWeight : 1.0;
}

inline QString logSource()
{
    return QStringLiteral("Driver");
}

inline QString stopRequested()
{
    return QStringLiteral("Stop requested");
}

inline QString circuitText(int circuit)
{
    return QStringLiteral("Circuit: %1").arg(circuit);
}

} // namespace SimulatedDriverParts
