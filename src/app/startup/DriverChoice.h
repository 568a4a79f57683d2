#pragma once

#include "outside/driver/Driver.h"
#include "settings/MachineFamily.h"

#include <QString>

#include <functional>
#include <memory>

struct DriverChoiceInput
{
    QString programPath; // with a trailing separator
    qint32 machineType = MachineFamily::Tessaro;
};

struct DriverChoiceResult
{
    std::unique_ptr<Driver> driver; // null when no driver could be created
    qint32 machineType = MachineFamily::Tessaro;
    bool tessaPresent = false;
    bool corvelPresent = false;
};

// Makes a driver of a family; null with an error text when that fails.
using DriverCreator = std::function<std::unique_ptr<Driver>(DriverFamily, QString *error)>;

// Whether the driver folder next to the program holds a driver file.
bool DriverFilesPresent(const QString &programPath, const QString &folderName);

// Picks the driver family from the machine type and the driver files present, falling back
// to the other family when creation fails; failures are shown titled "Tessa Driver" or
// "Corvel Driver".
DriverChoiceResult ChooseDriver(const DriverChoiceInput &input, const DriverCreator &create);

// The production creator: the simulated machines, described beside the program.
DriverCreator installedDriverCreator(const QString &programPath);
