#pragma once

#include "StationShopSettings.h"

#include <QStringList>

// What a station would use for its shared stores, as lines "what: value" for a person to read,
// without changing anything (the shop's schema is not created, the station's file not
// migrated).
namespace ShopCheck
{

enum class Result { Usable, ServerAway, FileUnreadable };

Result run(const StationShopSettings &station, QStringList *lines);

} // namespace ShopCheck
