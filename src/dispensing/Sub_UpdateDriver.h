#pragma once

class Driver;
class FormulaDbConnection;

// Makes the driver's colorant list equal to the formula database's: adds new colorants,
// renames a colorant whose code changed (same id, old code gone), removes colorants the
// database no longer has, refreshes every colorant's data and saves what changed.
// Failures are shown in an exclamation box with an empty title. Without a connected database,
// or with one that lists no colorants, the machine's list stays as it is.
void Sub_UpdateDriver(Driver &driver, const FormulaDbConnection &db);
