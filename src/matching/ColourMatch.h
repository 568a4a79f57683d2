#pragma once

#include "outside/colour_match/Formulation.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FormulaDbConnection;

// Matching a customer's sample with the formula database: the nearest formulas as the station
// would pour them, the nearest one corrected onto the sample, and new formulations from the
// colorants calibrated in the chosen base.
namespace ColourMatch
{

struct Request {
    qint32 baseId = 0;
    double baseVolumeCc = 0.0; // the base in the can
    double canCapacityCc = 0.0; // what the can holds in all
    Colour::FormulationTarget target; // D65, 10-degree observer
    QStringList allowedColorants; // codes; empty: every colorant calibrated in the base
    // The colorants the station's tanks hold (DriverTanks::colorantCodes()); only these are
    // formulated with. Unset where no station is known (every colorant calibrated in the base).
    std::optional<QStringList> stationColorants;
    double metamerismWeight = 0.0;
    // New formulations also in the product's other bases with optical data, the best of all
    // kept: a deep colour is out of a pastel base's reach however it is tinted. Their amounts are
    // for the request's base volume; a formula made of one scales them to its own base's can.
    bool everyBase = false;
    int nearestCount = 3;
    int proposals = 3;
};

struct Line {
    QString code;
    double cc = 0.0;
};

struct Proposal {
    QString base; // the base code the lines go into
    QList<Line> lines; // for the request's can
    Colour::Prediction prediction; // D65
    double deltaE = 0.0; // CIEDE2000 under D65
    Colour::MatchDifference difference;
};

struct Nearest {
    FormulaDb::ColourHit hit;
    Proposal asPoured; // the formula's own recipe, predicted by the model in its own base
    bool predicted = false; // false when its base or colorants have no optical data
    QString ownBase; // the base the formula is made in
};

// Why a match could not run, for a window to say in the operator's language; `error` says the
// same in English for logs and the command line.
enum class Refusal { None, UnknownBase, NoRoom, NoOptics, NoHeldColorant, NoAllowedColorant, Database };

struct Result {
    QString error; // empty when the match ran
    Refusal refusal = Refusal::None;
    QString refusedBase; // the base code the refusal names
    QList<Nearest> nearest;
    std::optional<Proposal> corrected; // the nearest formula's colorants re-weighted, in its own base
    QList<Proposal> formulated;
    bool ok() const { return error.isEmpty(); }
};

Result match(FormulaDbConnection &db, const Request &request);
// The nearest formulas alone, as match() gives them (its first step): fast enough to show
// while the formulations are worked out. Only error and nearest are filled.
Result nearest(FormulaDbConnection &db, const Request &request);

// The match in two halves: what reads the database (quick, on the connection's thread), then
// the formulations, which only compute and may run on a thread of their own.
struct Prepared {
    Result result; // the error or the nearest formulas
    bool correct = false; // the nearest formula is corrected
    QString correctedBase;
    Colour::FormulationRequest correction;
    QString base;
    Colour::FormulationRequest formulation;
    struct OtherBase {
        QString base;
        Colour::FormulationRequest formulation;
    };
    QList<OtherBase> otherBases; // with Request::everyBase
};
Prepared prepare(FormulaDbConnection &db, const Request &request);
Result finish(const Prepared &prepared);

} // namespace ColourMatch
