/*
 * Holds the one program-wide dialogs pointer that install replaces and installed returns.
 */
#include "outside/login/LoginDialogs.h"

namespace {
LoginDialogs *g_dialogs = nullptr;
}

LoginDialogs *LoginDialogs::installed()
{
    return g_dialogs;
}

void LoginDialogs::install(LoginDialogs *dialogs)
{
    g_dialogs = dialogs;
}
