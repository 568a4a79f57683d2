#pragma once

#include "outside/colour_match/KubelkaMunk.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The optical data of a formula database: how each colorant absorbs and scatters light in each
// base, the bases' own, and each product's surface constants. Kept by code (product, base,
// colorant), the names a paint maker's calibration file uses, and exchanged as CGATS text.
namespace FormulaDbOptics
{

struct Entry {
    QString product;
    QString base;
    QString colorant; // empty: the base itself
    Colour::Optics optics;
};

struct Surface {
    QString product;
    Colour::SurfaceConstants constants;
};

struct Data {
    QList<Entry> entries;
    QList<Surface> surfaces;
};

bool read(QSqlDatabase &main, Data *data, QString *error);
// Only what the given bases need: their own data, their colorants' and their products' surfaces.
bool readBases(QSqlDatabase &main, const QList<qint32> &baseIds, Data *data, QString *error);
// Writes every entry and surface over what is stored for the same codes, in one transaction. A
// code the database does not know refuses the whole write, naming it, so that a calibration
// for another range cannot half-apply.
bool write(QSqlDatabase &main, const Data &data, QString *error);
// The same inside the caller's transaction.
bool writeRows(QSqlDatabase &main, const Data &data, QString *error);

// One colorant's curves, one entry per product and base it is calibrated in, in the data's order.
QList<Entry> curvesOf(const Data &data, const QString &colorantCode);

QByteArray toCgats(const Data &data);
bool fromCgats(const QByteArray &text, Data *data, QString *error);

} // namespace FormulaDbOptics
