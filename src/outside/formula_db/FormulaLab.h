#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace DerivedTable {
class SlicedRebuild;
}

// The formulas' colours as CIELAB (D50) in Main.db (table formula_lab). The stored colour is
// an sRGB value, so Lab is a function of it: the table is derived data, built whole from
// the formulas and marked with the database's stamp. A Main.db whose mark is missing or stale
// (an older file, another database copied in) is built again when it is opened. A database
// that knows its colours better than a screen colour can hold them (the demo's, worked out
// from the recipes) writes its own rows and marks them current; a rebuild brings those back
// to the Lab of the screen colour, which differs by its rounding only.
namespace FormulaLab {

// Whether the table belongs to the database's present stamp.
bool isCurrent(QSqlDatabase &main);

// Marks the rows the caller wrote as the table of the present stamp, inside its transaction.
bool markCurrent(QSqlDatabase &main, QString *error);

// Builds the table anew from the formulas' colours. Inside an open transaction of the caller
// it joins it; otherwise it runs in a transaction of its own, all or nothing.
bool rebuild(QSqlDatabase &main, bool ownTransaction, QString *error);

// The same table, a slice of sliceRows formulas (in the order of their ids) at a time. Until
// the last slice marks it, rows of the formulas not reached yet are missing: the colour search
// converts those from the formulas' colours.
std::unique_ptr<DerivedTable::SlicedRebuild> slicedRebuild(QSqlDatabase main, int sliceRows = 50000);

// Fills the Lab of the custom formulas that have a colour but no Lab yet.
bool fillCustom(QSqlDatabase &custom, QString *error);

} // namespace FormulaLab
