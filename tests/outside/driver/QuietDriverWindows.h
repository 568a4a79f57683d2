#pragma once

#include "outside/driver/DriverWindows.h"

// Installed for its lifetime: windows that show nothing and take the safe answer; a test
// overrides the question it wants to answer.
class QuietDriverWindows : public DriverWindows
{
public:
    QuietDriverWindows() { install(this); }
    ~QuietDriverWindows() override { install(nullptr); }
    void showTanks(Driver &) override {}
    void showManualCommands(Driver &) override {}
    void showParameters(Driver &) override {}
    void showMaintenance(Driver &) override {}
    void showDiagnostic(Driver &) override {}
    void showTest(Driver &) override {}
    void showCapMaintenance(Driver &, bool) override {}
    bool proposeMaintenance(Driver &, const QStringList &, bool) override { return false; }
    bool confirmCanRemoved(Driver &, int, int) override { return false; }
};
