#pragma once

#include <QString>

#include <functional>

class Class_Config;
class Driver;
class LoginComponent;

// The station's login commands (menu entries and the "LOGIN"/"LOGOUT" buttons) and the
// forced login and logout around a dispense. Each successful change of the logged-in level
// is logged through the driver and followed by applyRights, which the main window supplies;
// each refused password is logged too.
class LoginCommands
{
public:
    LoginCommands(LoginComponent &login, const Class_Config &config, Driver *driver,
                  std::function<void()> applyRights);

    // Menu "by level" / "by operator": true when the component logged somebody in.
    bool loginByLevel();
    bool loginByOperator();
    // "LOGIN" button: by operator when operators are in use, else by level.
    bool loginButton();
    // Menu "Logout" and the "LOGOUT" button.
    void logout();
    // The operator's own password when one is logged in, else the level's.
    bool changePassword();
    // The component's management window, then the rights again.
    void organise();

    // False stops the dispense that asked.
    bool LoginOperatorBeforeDispense();
    void LogoutOperatorAfterDispense();
    // An operator logged in only for the running dispense.
    bool loggedInForDispense() const { return m_loggedInForDispense; }

private:
    void log(const QString &text, const QString &detail = {});
    void logOperatorLogin();
    void logRefusal();

    LoginComponent &m_login;
    const Class_Config &m_config;
    Driver *m_driver;
    std::function<void()> m_applyRights;
    bool m_loggedInForDispense = false;
};

// Hands the current level number to other programs: TmpPath + "/login.dat", written under a
// temporary name and renamed into place. False with the reason when the file could not be
// written; then the previous file is removed, so that no program goes on reading the rights
// of a level that is no longer logged in.
bool WriteLoginFile(const QString &tmpPath, qint32 level, QString *error = nullptr);
