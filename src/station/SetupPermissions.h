#pragma once

#include <QString>

class LoginComponent;

// Gives the login component its database and the names of the station's permissions.
struct ShopDbSettings;

// shop: the shop database that keeps the operators and levels; null for the station's own file.
void SetupPermissions(LoginComponent &login, const QString &appDataPath, const ShopDbSettings *shop = nullptr);
