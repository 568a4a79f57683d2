#pragma once

// The section boxes of the export window, in the order of the template's numbered sections.
namespace ExportBox {
enum : int {
    StandardDatabase = 0,
    CustomDatabase = 1,
    CustomPrices = 2,
    SoftwareOptions = 3,
    LoginConfiguration = 4,
    MachineConfiguration = 5,
    MachineCalibration = 6,
    MachineLocalData = 7, // packs the driver's log too
    Reports = 8,
    Qbx = 9,
    Count = 10
};
} // namespace ExportBox
