#pragma once

#include <QString>

#include <functional>

// Building the derived tables of a standard database (the formulas' Lab, their places in the
// lists) that do not belong to its present stamp, on a connection of its own, so that it runs
// in whichever thread calls it while the station keeps working on its own connection. Each
// slice is a short transaction of its own; a build cut short goes on where it was at the next
// run.
namespace DerivedTablesBuild {

// Whether the file wants a build (some derived table is not current).
bool wanted(const QString &mainPath);

// progress gets 0..100 and may answer false to stop (between slices). False with error when
// a slice could not be stored, or when stopped (error then empty).
bool run(const QString &mainPath, const std::function<bool(int percent)> &progress, QString *error);

// Called in the building thread before each slice (tests hold a build there).
void setStepHook(std::function<void(int percent)> hook);

} // namespace DerivedTablesBuild
