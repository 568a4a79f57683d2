#include "station/SetupPermissions.h"

#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "outside/login/LoginComponent.h"

void SetupPermissions(LoginComponent &login, const QString &appDataPath)
{
    login.setDatabaseFile(appDataPath + QStringLiteral("/Login.db"));
    login.setOwnRightCaptions({Translate(178, QStringLiteral("Allow level management")),
                               Translate(179, QStringLiteral("Allow operator management")),
                               Translate(180, QStringLiteral("Automatic shut down")),
                               Translate(181, QStringLiteral("Show desktop"))});
    login.setPermissionCount(Permission::Count);
    for (int n = 1; n <= Permission::Count; ++n)
        login.setPermissionName(n, permissionText(n));
}
