#pragma once

#include <QtGlobal>

// The dispenser family a station drives (the settings' eMachineType and the run's machine
// type). The numbers are stored in the settings file and must not change.
namespace MachineFamily {
enum : qint32 {
    Tessaro = 0,   // "Tessaro/Velmar" dispensers
    NoMachine = 1, // no machine: the driver runs in its demonstration mode
    Corvel = 2     // "Corvel\Uxa" dispensers
};
} // namespace MachineFamily
