/*
 * Groups the database's flat list of optical entries by product and base for the shading.
 * readOptics fetches the data and opticsByBase files it under the keys that baseKey builds, which
 * callers need for their lookups too.
 */
#include "matching/BaseOptics.h"

#include "outside/formula_db/FormulaDbConnection.h"

#include <QSqlDatabase>

QString Shading::baseKey(const QString &productCode, const QString &baseCode)
{
    // The separator keeps pairs apart that would otherwise join alike, such as "A" with "BC" and
    // "AB" with "C".
    return productCode + QLatin1Char('\x1f') + baseCode;
}

QHash<QString, Shading::BaseOptics> Shading::opticsByBase(const FormulaDbOptics::Data &data)
{
    QHash<QString, Colour::SurfaceConstants> surfaces;
    for (const FormulaDbOptics::Surface &s : data.surfaces)
        surfaces.insert(s.product, s.constants);
    QHash<QString, BaseOptics> out;
    for (const FormulaDbOptics::Entry &e : data.entries) {
        BaseOptics &b = out[baseKey(e.product, e.base)];
        b.surface = surfaces.value(e.product);
        if (e.colorant.isEmpty()) {
            b.hasBase = true;
            b.base = e.optics;
        } else {
            b.colorants.insert(e.colorant, e.optics);
        }
    }
    return out;
}

bool Shading::readOptics(FormulaDbConnection &db, const FormulaDb::Base &base, QHash<QString, BaseOptics> *optics,
    QString *productCode, QString *error)
{
    // Cleared first, so a product that is not found leaves an empty code; that alone does not make
    // the call fail.
    productCode->clear();
    for (const FormulaDb::Product &p : db.products()) {
        if (p.id == base.productId)
            *productCode = p.code;
    }
    FormulaDbOptics::Data data;
    QSqlDatabase main = QSqlDatabase::database(db.mainConnectionName());
    // On failure optics keeps its former content, though productCode is already set.
    if (!FormulaDbOptics::read(main, &data, error))
        return false;
    *optics = opticsByBase(data);
    return true;
}
