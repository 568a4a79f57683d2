#pragma once

#include "outside/colour/ColourInput.h"

#include <QString>

// What the operator is told when a typed colour cannot be read, in the operator's language: the
// colour search and the match window take colours the same way and say the same.
QString colourInputProblemText(ColourInput::Problem problem);
