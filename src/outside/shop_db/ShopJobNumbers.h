#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QDate>
#include <QString>

// The job-number counter the stations of a shop share: one row per store part, advanced
// under the row's lock in one statement, so that two stations never get the same number. The
// sequence restarts at 1 in a new month and after 9999; a station whose clock is behind the
// row's month continues the row's month instead of restarting it (which would give numbers
// already given).
namespace ShopJobNumbers
{

struct Taken {
    int sequence = 0;
    int month = 0;
    int year = 0;
};

// False when the server is away or refuses (*error says why).
bool take(const ShopDbSettings &shop, const QString &storePart, const QDate &today, Taken *taken, QString *error);

} // namespace ShopJobNumbers
