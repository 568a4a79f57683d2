#pragma once

#include <QSqlDatabase>
#include <QString>

// The report list's own table in "Report.db": one narrow row per dispense with only what a
// list shows, keyed in the list's order (day, time, id). A month of headers read from the
// dispense table touches one page per dispense, because each row carries its formula; read
// from here it touches a few pages for the whole month.
//
// Triggers on the dispense table keep it in step with every writer, an older program's
// included. A store that had dispenses before the table existed gets it empty and fills it
// from its older dispenses in short chunks, highest ids first; a row of the store says how far
// the fill got ("below": every dispense from that id up is listed; 0 once all are), so an exit
// or a crash only leaves the rest for the next open. Until the fill is complete the listings
// keep reading the dispense table.
namespace ReportListFill {

// Creates the table, its triggers and its fill row when missing (a store of dispenses gets a
// fill to do, an empty one none). Runs inside the caller's transaction.
bool prepare(const QSqlDatabase &db, QString *error);
// Whether the fill is complete; false as well when the store has no list table.
bool isComplete(const QSqlDatabase &db);
// Lists up to rows more of the older dispenses in one short transaction of its own.
// *complete tells whether none is left.
bool fillChunk(const QSqlDatabase &db, int rows, bool *complete, QString *error);

// Fills the store of that file in a worker thread of its own connection, unless a worker of
// this process fills it already or background fills are off.
void startInBackground(const QString &file);
// Tests fill by hand, chunk by chunk.
void setBackgroundEnabled(bool on);
// Waits for the workers to end (their stores complete, failed or being stopped).
void waitForWorkers();
// Asks the workers to stop after their current chunk and waits for them.
void stopWorkers();

} // namespace ReportListFill
