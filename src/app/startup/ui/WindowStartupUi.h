#pragma once

#include "app/startup/StartupUi.h"

#include <QPointer>

class Frm_Wait;

// Start-up's wait window and busy pointer on the real screen.
class WindowStartupUi : public StartupUi
{
public:
    ~WindowStartupUi() override;
    void showWait() override;
    void closeWait() override;
    void setBusyCursor(bool busy) override;

private:
    QPointer<Frm_Wait> m_wait;
    bool m_busy = false;
};
