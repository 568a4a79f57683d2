#pragma once

class Application;

// Finishes every dose a previous run handed to the machine but could not record (the
// program died on the way, or the store refused it): what the machine reports as dosed, or
// else what the journal saw, with the dose's own time, customer, operator and job number;
// the steps after the store (last-dispense file, log lines, sale document) that the first
// attempt did not reach. A dose already in the report store is never stored twice. A
// damaged journal is set aside and the machine's memory of its dose recorded instead. The
// operator is told. True when an interrupted dispense was found.
bool RecoverInterruptedDispense(Application &app);
