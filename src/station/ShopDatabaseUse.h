#pragma once

#include "outside/shop_db/ShopDbSettings.h"

class Application;
class ReportStore;

// How this station uses the shop database: its settings from the settings object, its name
// on shared records, and the report store it records into (the shop's when the shop database
// is on, the station's own file otherwise).
namespace ShopDatabaseUse
{

ShopDbSettings settings(const Application &app);
bool enabled(const Application &app);
// The station's name: the setting "Station" of [ShopDatabase], else the host name and the
// instance number.
QString stationId(const Application &app);
// Opens the report store this station records into.
bool openReportStore(ReportStore &store, const Application &app);
// Tells the operator (a warning) once per absence of the server; the status bar says it
// all along. False when it was told already or the run is very silent.
bool tellAwayOnce(const Application &app, const QString &text);

} // namespace ShopDatabaseUse
