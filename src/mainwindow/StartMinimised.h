#pragma once

class Class_Config;

// Whether the main window starts minimised: only when another program feeds the station
// (formula files or command files). It stays out of the way when told so, or, with
// ExtReduce, while there is nothing waiting in the watched file.
bool StartMinimised(const Class_Config &config);
