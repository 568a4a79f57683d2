#pragma once

#include <QString>

struct Application;
class Formula;
class FormulaDbConnection;

// Sets up a station without a display below one root folder: "shared", "data" and "bin" as
// the program's folders, the demo database of 40 formulas in data/DB/DEMO, the simulated
// machine in data/Driver/TESSA. Silent (nobody answers a box) and on store number 12.
namespace HeadlessStation {

struct Options
{
    // Makes the demo database again; without it an existing one is used as it is, so a
    // station started again keeps its state.
    bool newDatabase = true;
};

// Paths, settings, the formula database; the caller may then change app.config before open().
void prepare(Application &app, const QString &root);

// Connects the database (generating it as asked) and starts the machine.
bool open(Application &app, const Options &options, QString *error);

// The database's colorants on the machine's circuits, every tank full.
void fillTanks(Application &app);

// Every tank full again, the colorants left where they are.
void refillTanks(Application &app);

// The first formula of the first lists, in the first can, for that number of cans; false
// when the database has none.
bool firstFormula(const FormulaDbConnection &db, int cans, Formula *formula);

} // namespace HeadlessStation
