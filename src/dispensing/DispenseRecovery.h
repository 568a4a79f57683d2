#pragma once

class Application;

// Records the dose a previous run handed to the machine but could not record (the
// program died on the way): what the machine reports as dosed, or else the cans the
// journal saw finished. A dose already in the report store is not stored twice. The
// operator is told. True when an interrupted dispense was found.
bool RecoverInterruptedDispense(Application &app);
