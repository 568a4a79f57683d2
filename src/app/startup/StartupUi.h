#pragma once

// What start-up needs from the window layer before any main window exists: the wait
// window and the busy mouse pointer. The program installs a window-based one; without
// one (tools, tests) nothing is shown.
class StartupUi
{
public:
    virtual ~StartupUi() = default;
    virtual void showWait() {}
    virtual void closeWait() {}
    virtual void setBusyCursor(bool) {}

    static StartupUi &instance();
    static void install(StartupUi *ui); // not owned; nullptr restores the silent one
};
