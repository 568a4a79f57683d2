/*
 * Holds the process-wide pointer to the installed window layer, null until install() sets it.
 */
#include "outside/driver/DriverWindows.h"

namespace {
DriverWindows *g_windows = nullptr;
} // namespace

void DriverWindows::install(DriverWindows *windows)
{
    g_windows = windows;
}

DriverWindows *DriverWindows::installed()
{
    return g_windows;
}
