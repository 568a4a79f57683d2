#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QString>

// What the caller hands the report window and reads back after it closes.
class Class_ReportArgs
{
public:
    QString JobNumber;              // in: opens the window on this job number when not empty
    bool DispenseRequired = false;  // out: the operator asked to dispense ReportFormula again
    ReportRecord ReportFormula;     // out: the chosen dispense
};
