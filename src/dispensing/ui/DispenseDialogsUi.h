#pragma once

// Installs the windows of the dispense road (formula note, customer question).
void installDispenseDialogs();
