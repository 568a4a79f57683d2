#pragma once

#include <QString>

class Application;

// What the main window does for the dispense history as it loads: it makes the run's report
// exporter and checks the report store once, so that a damaged store is dealt with before
// the first dispense instead of at every one.
namespace ReportStartup {

// Creates app.reportExporter and its availability flag. A store that cannot be opened
// because its file is damaged is set aside and a new one started (pending dispenses go into
// it); the answer is then the text to tell the operator, otherwise "".
QString prepare(Application &app);

} // namespace ReportStartup
