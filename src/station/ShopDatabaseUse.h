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

} // namespace ShopDatabaseUse
