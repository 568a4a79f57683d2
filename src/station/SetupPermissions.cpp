/*
 * Prepares the login component: first its database, then the captions of its own rights, and last
 * the count and names of the station's permissions.
 */
#include "station/SetupPermissions.h"

#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "outside/login/LoginComponent.h"
#include "outside/shop_db/ShopDbSettings.h"

void SetupPermissions(LoginComponent &login, const QString &appDataPath, const ShopDbSettings *shop)
{
    const QString own = appDataPath + QStringLiteral("/Login.db");
    // The station's own file is handed over in both cases, also when the shop database is used.
    if (shop)
        login.setShopDatabase(*shop, own);
    else
        login.setDatabaseFile(own);
    login.setOwnRightCaptions({Translate(178, QStringLiteral("Allow level management")),
                               Translate(179, QStringLiteral("Allow operator management")),
                               Translate(180, QStringLiteral("Automatic shut down")),
                               Translate(181, QStringLiteral("Show desktop"))});
    login.setPermissionCount(Permission::Count);
    // Permission numbers start at 1, so Count itself is the last valid number.
    for (int n = 1; n <= Permission::Count; ++n)
        login.setPermissionName(n, permissionText(n));
}
