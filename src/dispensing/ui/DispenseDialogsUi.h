#pragma once

class Application;

// Hands the station the windows of the dispense road (formula note, customer question).
void installDispenseDialogs(Application &app);
