#pragma once

#include <QByteArray>
#include <QString>

class Application;
class DispenseJournal;
class Driver;
class DriverFormula;
class Formula;

// The one road from a formula in a can to the dispenser and back: purge re-check, rules,
// note, customer, job number, labels, Formula.zor, the start log, the driver's formula,
// the dose, the record and the labels after dosing. cansDispensed receives the cans
// dispensed completely. True when the driver dosed the formula (always with no machine).
bool DispenseFormula(Application &app, Formula &formula, bool DatabaseFormula, int &cansDispensed,
                     bool printLabels = true);

namespace DispenseRoad {
// The formula's names for the note window's title: empty names and a name equal to the
// one before it left out, joined with " - ".
QString noteTitle(const Formula &formula);
// Fills the driver's formula (Clear ... Note) in the order the driver expects.
void fillDriverFormula(DriverFormula &target, const Formula &formula, bool DatabaseFormula);
// Fills the driver's formula and checks the machine, the base can and the levels: false
// (after telling the operator, and the log) refuses the dose. Runs before anything of the
// dose leaves a trace (labels, the formula file, the start in the log, the job number).
bool readyToDose(Application &app, Driver &driver, const Formula &formula, bool DatabaseFormula);
// Puts the dose that readyToDose checked on the disk before it takes a job number or prints a
// label: false (after telling the operator, and the log) refuses it.
bool beginJournal(Application &app, Driver &driver, const Formula &formula, bool DatabaseFormula,
                  DispenseJournal &journal);
// The job number the formula was given since, into its journal; false (told, the journal
// dropped) refuses the dose.
bool noteJobNumber(Application &app, Driver &driver, const Formula &formula, DispenseJournal &journal);
// Doses the driver's formula that readyToDose filled, with the journal kept and the dose window
// shown, and records what was poured whatever failed on the way. cansDispensed as RecordDispense
// counts them.
bool doseOnMachine(Application &app, Driver &driver, Formula &formula, bool DatabaseFormula, int &cansDispensed,
                   DispenseJournal &journal);
// Writes Formula.zor whole; when it cannot, the previous dose's file is removed so that the
// program that reads it does not take it for this dose. False with the reason.
bool writeFormulaFile(const QString &path, const QByteArray &bytes, QString *error);
// The next job number of the running station (stored in Store.Ini).
QString NextJobNumber(Application &app);
} // namespace DispenseRoad
