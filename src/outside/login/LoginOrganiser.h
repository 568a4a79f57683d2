#pragma once

#include "outside/login/LoginText.h"
#include "outside/login/LoginTypes.h"

#include <QList>
#include <QString>

class LoginSetup;
class LoginStore;

// The changes the management window may make, checked against the rights of whoever
// opened it. Level management may change everything except what would lock the shop
// out; operator management alone may only hand out levels that have no right beyond
// the manager's own, so that it cannot be used to climb to a higher level.
class LoginOrganiser
{
public:
    LoginOrganiser(LoginStore &store, const LoginSetup &setup, qint32 actingLevel, const QString &actingOperator);

    const LoginStore &store() const { return m_store; }
    const LoginSetup &setup() const { return m_setup; }
    qint32 actingLevel() const { return m_actingLevel; }

    bool canManageLevels() const;
    bool canManageOperators() const;
    // Whether an operator may be put at, moved from or removed from this level.
    bool mayAssignLevel(qint32 number) const;
    QList<qint32> assignableLevels() const;

    LoginResult addLevel(const QString &name, qint32 *number = nullptr);
    // Name, rights and change-password flag; the password is left alone.
    LoginResult updateLevel(const LoginLevel &level);
    LoginResult setLevelPassword(qint32 number, const QString &password, const QString &repeated);
    LoginResult deleteLevel(qint32 number);
    LoginResult setStartLevel(qint32 number);

    LoginResult addOperator(const QString &name, qint32 level, const QString &password, const QString &repeated);
    LoginResult setOperatorLevel(const QString &name, qint32 level);
    LoginResult setOperatorPassword(const QString &name, const QString &password, const QString &repeated);
    LoginResult deleteOperator(const QString &name);
    LoginResult setOperatorsInUse(bool inUse);

private:
    LoginResult refuse(LoginText id) const;
    LoginResult checkOperator(const QString &name) const;

    LoginStore &m_store;
    const LoginSetup &m_setup;
    qint32 m_actingLevel;
    QString m_actingOperator;
};
