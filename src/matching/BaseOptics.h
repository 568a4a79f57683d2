#pragma once

#include "outside/colour_match/KubelkaMunk.h"
#include "outside/formula_db/FormulaDbOptics.h"

#include "outside/formula_db/FormulaDbTypes.h"

#include <QHash>
#include <QString>

class FormulaDbConnection;

// The optical data of one base as the shading uses it: the base's own, each colorant's in it
// by colorant code, and its product's surface constants.
namespace Shading
{

struct BaseOptics {
    bool hasBase = false;
    Colour::Optics base;
    QHash<QString, Colour::Optics> colorants;
    Colour::SurfaceConstants surface;
};

// Every base of the data, by baseKey(product, base).
QHash<QString, BaseOptics> opticsByBase(const FormulaDbOptics::Data &data);
QString baseKey(const QString &productCode, const QString &baseCode);

// The database's optical data by base, and the code of the product the given base belongs to;
// false (error set) when the data cannot be read.
bool readOptics(FormulaDbConnection &db, const FormulaDb::Base &base, QHash<QString, BaseOptics> *optics,
    QString *productCode, QString *error);

} // namespace Shading
