/*
 * Forwards each request for a driver window to the installed DriverWindows object, passing this
 * driver along.
 */
#include "outside/driver/Driver.h"

#include "outside/driver/DriverWindows.h"

Driver::~Driver() = default;

namespace {
// Looks up the installed object on every call, so it may be installed or replaced later. True says
// only that the call was made, not what the operator did in the window.
template <typename Call>
bool withWindows(Call call)
{
    DriverWindows *windows = DriverWindows::installed();
    if (!windows)
        return false;
    call(*windows);
    return true;
}
} // namespace

bool Driver::ShowTanks()
{
    return withWindows([this](DriverWindows &w) { w.showTanks(*this); });
}

bool Driver::ShowManualCommands()
{
    return withWindows([this](DriverWindows &w) { w.showManualCommands(*this); });
}

bool Driver::ShowParameters()
{
    return withWindows([this](DriverWindows &w) { w.showParameters(*this); });
}

bool Driver::ShowMaintenance()
{
    return withWindows([this](DriverWindows &w) { w.showMaintenance(*this); });
}

bool Driver::ShowDiagnostic()
{
    return withWindows([this](DriverWindows &w) { w.showDiagnostic(*this); });
}

bool Driver::ShowTest()
{
    return withWindows([this](DriverWindows &w) { w.showTest(*this); });
}

bool Driver::WetCupperMaintenance()
{
    // Wet and clean maintenance share one window call; the flag, true for cleaning, tells them
    // apart.
    return withWindows([this](DriverWindows &w) { w.showCapMaintenance(*this, false); });
}

bool Driver::CleanCupperMaintenance()
{
    return withWindows([this](DriverWindows &w) { w.showCapMaintenance(*this, true); });
}
