/*
 * Runs the login, logout and password commands on the login component and, around a dispense,
 * forces an operator in and out again. A login or logout made here is first written to the
 * driver's log and then followed by the rights callback; a refused login is logged and leaves the
 * rights alone. m_loggedInForDispense links the two dispense methods: the first sets it after a
 * forced login, the second reads it to decide on the logout.
 */
#include "station/LoginCommands.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"
#include "outside/login/LoginComponent.h"
#include "outside/utilities/AtomicFile.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LoginCommands::LoginCommands(LoginComponent &login, const Class_Config &config, Driver *driver,
                             std::function<void()> applyRights)
    : m_login(login), m_config(config), m_driver(driver), m_applyRights(std::move(applyRights))
{
}

void LoginCommands::log(const QString &text, const QString &detail)
{
    // Without a driver the entry is dropped and the command itself goes on.
    if (m_driver)
        m_driver->AddLog(QStringLiteral("Main"), QStringLiteral("Login"), text, detail);
}

void LoginCommands::logRefusal()
{
    // The component describes the attempt without its password.
    if (!m_login.lastRefusal().isEmpty())
        log(QStringLiteral("Failed|") + m_login.lastRefusal());
}

void LoginCommands::logOperatorLogin()
{
    // The name is filled in last, so a percent sign in it is not taken for a placeholder.
    log(QStringLiteral("Level: %1|Operator: %2").arg(m_login.levelNumber()).arg(m_login.operatorName()),
        m_login.levelName());
}

bool LoginCommands::loginByLevel()
{
    if (!m_login.loginByLevel()) {
        logRefusal();
        return false;
    }
    log(QStringLiteral("Level: %1").arg(m_login.levelNumber()), m_login.levelName());
    if (m_applyRights)
        m_applyRights();
    return true;
}

bool LoginCommands::loginByOperator()
{
    if (!m_login.loginByOperator()) {
        logRefusal();
        return false;
    }
    logOperatorLogin();
    if (m_applyRights)
        m_applyRights();
    return true;
}

bool LoginCommands::loginButton()
{
    return m_login.operatorsInUse() ? loginByOperator() : loginByLevel();
}

void LoginCommands::logout()
{
    m_login.logout();
    log(QStringLiteral("Logout"));
    if (m_applyRights)
        m_applyRights();
}

bool LoginCommands::changePassword()
{
    // Decided by who is logged in, not by operatorsInUse(): without an operator name the level's
    // password is changed, even where operators exist.
    if (!m_login.operatorName().isEmpty())
        return m_login.changeOperatorPassword();
    return m_login.changeLevelPassword();
}

void LoginCommands::organise()
{
    m_login.organise();
    if (m_applyRights)
        m_applyRights();
}

bool LoginCommands::LoginOperatorBeforeDispense()
{
    bool result = true;
    // Cleared first, so that a flag left from an earlier dispense cannot log out somebody who has
    // logged in by hand since.
    m_loggedInForDispense = false;
    ignoreFailure([&] {
        if (!m_login.operatorsInUse() || m_login.levelNumber() <= 1)
            return;
        // Without this logout an operator still logged in would pass the name test below, and no
        // new login would be asked for.
        if (m_config.AlwaysLogoutOperatorAfterDispensed && m_config.AlwaysLoginOperatorBeforeDispense) {
            m_login.logout();
            log(QStringLiteral("Logout"));
            if (m_applyRights)
                m_applyRights();
        }
        if (m_config.AlwaysLoginOperatorBeforeDispense && m_login.operatorName().isEmpty()) {
            result = m_login.loginByOperator();
            if (!result)
                logRefusal();
            if (result) {
                m_loggedInForDispense = true;
                logOperatorLogin();
                if (m_applyRights)
                    m_applyRights();
            }
        }
    });
    return result;
}

void LoginCommands::LogoutOperatorAfterDispense()
{
    ignoreFailure([&] {
        if (!m_login.operatorsInUse() || m_login.levelNumber() <= 1)
            return;
        // With AlwaysLogoutOperatorAfterDispensed off, an operator forced in before the dispense
        // leaves here, while one who was already logged in stays, because the flag is false.
        if ((m_config.AlwaysLogoutOperatorAfterDispensed || m_loggedInForDispense) && !m_login.operatorName().isEmpty()) {
            m_loggedInForDispense = false;
            m_login.logout();
            log(QStringLiteral("Logout"));
            if (m_applyRights)
                m_applyRights();
        }
    });
}

bool WriteLoginFile(const QString &tmpPath, qint32 level, QString *error)
{
    const QString path = QDir(tmpPath).filePath(QStringLiteral("login.dat"));
    QString why;
    // Level 3 becomes the text "3" followed by CR LF.
    if (AtomicFile::write(path, QByteArray::number(level) + "\r\n", &why))
        return true;
    // True only when an old file exists and resists removal; the error text then says that the
    // previous level can still be read.
    const bool stale = QFileInfo(path).isFile() && !QFile::remove(path);
    if (error)
        *error = path + QStringLiteral(": ") + why
                 + (stale ? QStringLiteral(" (the previous level could not be removed)") : QString());
    return false;
}
