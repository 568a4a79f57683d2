#pragma once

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
// One label per stored can; answers whether every label printed.
bool print(const Formula &formula, const QList<ReportCan> &cans);

} // namespace ReportLabels
