#pragma once

#include "labels/Class_Label.h"
#include "outside/driver/DriverReport.h"
#include "outside/report_store/ReportRecords.h"

#include <QList>

class Formula;

// Labels of a past dispense: the same labels the machine printed after each can, with the
// quantities that were really poured.
namespace ReportLabels {

// The stored cans as the driver's dispense report, so the label's report items read them
// as they read a fresh dose. The colorant code is the one of the formula's line at the same
// position.
DriverReport driverReport(const Formula &formula, const QList<ReportCan> &cans);

// The labels of one past dispense, one per stored can, filled in and ready to print. They
// read the station's settings except for what belongs to the dispense itself: its job
// number is the record's, never the one the station has reached since. complete is false
// when a can's layout could not be read (that can has no label).
QList<Class_Label> labels(const ReportRecord &record, const QList<ReportCan> &cans, const LabelContext &station,
                          bool *complete = nullptr);
// Prints them; answers whether every label printed.
bool print(const ReportRecord &record, const QList<ReportCan> &cans, const LabelContext &station);

} // namespace ReportLabels
