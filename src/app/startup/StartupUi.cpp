/*
 * Holds one process-wide pointer that is never null, so callers need no check.
 */
#include "app/startup/StartupUi.h"

namespace {
StartupUi g_silent;
StartupUi *g_ui = &g_silent;
} // namespace

StartupUi &StartupUi::instance()
{
    return *g_ui;
}

void StartupUi::install(StartupUi *ui)
{
    g_ui = ui ? ui : &g_silent;
}
