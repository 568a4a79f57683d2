#pragma once

#include "outside/colour_match/Formulation.h"
#include "outside/formula_db/Formula.h"

#include <QList>
#include <QString>

#include <optional>

// The customer's sample as the match takes it: a colour typed as the colour search takes it, or
// one sample of a file the measuring software saved (CGATS / IT8 or CxF).
namespace MatchInput
{

// The colour search's kinds of typed colour, in its order.
enum TypedKind { TypedHex, TypedRgb, TypedLabD50, TypedLabD65 };

struct Typed {
    std::optional<MatchTarget> target;
    QString problem; // for the operator, when the text is no colour
};
Typed fromText(const QString &text, int kind);

struct Sample {
    QString name;
    MatchTarget target;
};

struct FileRead {
    QList<Sample> samples;
    QString error; // for the operator, when the file cannot be used
    bool ok() const { return error.isEmpty(); }
};
FileRead fromFile(const QString &path);

Colour::FormulationTarget formulationTarget(const MatchTarget &target);

} // namespace MatchInput
