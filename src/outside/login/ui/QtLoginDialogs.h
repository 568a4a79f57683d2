#pragma once

#include "outside/login/LoginDialogs.h"

// The component's windows as modal Qt dialogs over the active window.
class QtLoginDialogs : public LoginDialogs
{
public:
    std::optional<LevelLoginAnswer> askLevelLogin(const LoginSetup &setup, const QList<LevelChoice> &levels,
                                                  qint32 current) override;
    std::optional<OperatorLoginAnswer> askOperatorLogin(const LoginSetup &setup, const QStringList &names) override;
    std::optional<NewPasswordAnswer> askNewPassword(
        const LoginSetup &setup, const NewPasswordRequest &request) override;
    void organise(LoginOrganiser &organiser) override;
};

// Installs the Qt dialogs for the whole run; called once by the program's start.
void installLoginDialogs();
