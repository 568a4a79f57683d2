#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace DerivedTable {
class SlicedRebuild;
}

// Each formula's place in Main.db's formula lists (table formula_ranks): one running number
// over all formulas in the order of (parent, code, id) and one in the order of (parent,
// description, id). A list of one parent is then a run of consecutive numbers, so the place
// of a row in its list, and the number of rows between two rows, are a difference of two
// looked-up numbers instead of a count over the rows before them, however long the list.
//
// The table is derived data marked with the database's stamp, like the formulas' Lab: a file
// whose mark is missing or stale (an older file, another database copied in) gets it when it
// is opened. It is created here rather than by a schema step, so that a program that does not
// know it still opens the file.
namespace FormulaRanks {

// Whether the table belongs to the database's present stamp.
bool isCurrent(QSqlDatabase &main);

// Numbers every formula anew. Inside an open transaction of the caller it joins it; otherwise
// it runs in a transaction of its own, all or nothing.
bool rebuild(QSqlDatabase &main, bool ownTransaction, QString *error);

// The same numbers, a slice of sliceRows formulas at a time: first the order by code, then the
// order by description. The table counts only once the last slice marks it.
std::unique_ptr<DerivedTable::SlicedRebuild> slicedRebuild(QSqlDatabase main, int sliceRows = 50000);

} // namespace FormulaRanks
