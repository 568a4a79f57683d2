#pragma once

#include <QString>

class LoginComponent;

// Gives the login component its database and the names of the station's permissions.
void SetupPermissions(LoginComponent &login, const QString &appDataPath);
