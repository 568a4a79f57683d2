/*
 * Stands between the management window and the store: each change is checked against the rights of
 * the acting level and, if allowed, passed on to the store. A refusal comes back as a failed
 * LoginResult with its text from the setup, and nothing is written. Rights are looked up again for
 * each call, so a change made to the acting level in this window counts from the next call on.
 */
#include "outside/login/LoginOrganiser.h"

#include "outside/login/LoginSetup.h"
#include "outside/login/LoginStore.h"

#include <algorithm>

// The store and setup are kept as references and must outlive the organiser; the acting level and
// operator are copies.
LoginOrganiser::LoginOrganiser(LoginStore &store, const LoginSetup &setup, qint32 actingLevel,
                               const QString &actingOperator)
    : m_store(store), m_setup(setup), m_actingLevel(actingLevel), m_actingOperator(actingOperator)
{
}

LoginResult LoginOrganiser::refuse(LoginText id) const
{
    return LoginResult::failure(m_setup.text(id));
}

bool LoginOrganiser::canManageLevels() const
{
    const LoginLevel *acting = m_store.level(m_actingLevel);
    return acting && acting->hasOwnRight(OwnRight::ManageLevels);
}

bool LoginOrganiser::canManageOperators() const
{
    // Whoever manages levels could grant their level operator management anyway.
    const LoginLevel *acting = m_store.level(m_actingLevel);
    return acting && (acting->hasOwnRight(OwnRight::ManageOperators) || acting->hasOwnRight(OwnRight::ManageLevels));
}

// False when either level is missing. A level manager may assign any existing level. An operator
// manager needs both sets of the target to lie within the acting level's: holding permissions 1
// and 2 allows a target with 1, but not one with 1 and 5.
bool LoginOrganiser::mayAssignLevel(qint32 number) const
{
    const LoginLevel *acting = m_store.level(m_actingLevel);
    const LoginLevel *target = m_store.level(number);
    if (!acting || !target)
        return false;
    if (canManageLevels())
        return true;
    return acting->hasOwnRight(OwnRight::ManageOperators) && acting->permissions.contains(target->permissions)
           && acting->ownRights.contains(target->ownRights);
}

QList<qint32> LoginOrganiser::assignableLevels() const
{
    QList<qint32> out;
    for (const LoginLevel &l : m_store.levels())
        if (mayAssignLevel(l.number))
            out.append(l.number);
    return out;
}

LoginResult LoginOrganiser::addLevel(const QString &name, qint32 *number)
{
    if (!canManageLevels())
        return refuse(LoginText::NoRight);
    return m_store.addLevel(name, number);
}

LoginResult LoginOrganiser::updateLevel(const LoginLevel &level)
{
    if (!canManageLevels())
        return refuse(LoginText::NoRight);
    // Only an update that leaves the level without ManageLevels can remove the last level manager,
    // so only then are the others searched.
    if (!level.hasOwnRight(OwnRight::ManageLevels)) {
        const auto &levels = m_store.levels();
        // The level being updated is left out, because the store still holds its old rights. If
        // level 3 alone has the right, taking it away is refused; if level 4 has it too, the
        // update goes through.
        const bool another = std::any_of(levels.cbegin(), levels.cend(), [&level](const LoginLevel &l) {
            return l.number != level.number && l.hasOwnRight(OwnRight::ManageLevels);
        });
        if (!another)
            return refuse(LoginText::KeepLevelManager);
    }
    return m_store.updateLevel(level);
}

LoginResult LoginOrganiser::setLevelPassword(qint32 number, const QString &password, const QString &repeated)
{
    if (!canManageLevels())
        return refuse(LoginText::NoRight);
    if (auto r = m_store.checkNewPassword(password, repeated); !r)
        return r;
    return m_store.setLevelPassword(number, password);
}

LoginResult LoginOrganiser::deleteLevel(qint32 number)
{
    if (!canManageLevels())
        return refuse(LoginText::NoRight);
    // The rights of this window come from the acting level; without it every further check would
    // fail.
    if (number == m_actingLevel)
        return refuse(LoginText::CurrentLevelNotDeleted);
    return m_store.deleteLevel(number);
}

LoginResult LoginOrganiser::setStartLevel(qint32 number)
{
    if (!canManageLevels())
        return refuse(LoginText::NoRight);
    return m_store.setStartLevel(number);
}

// The shared check before an existing operator is changed or deleted. It tests the operator's
// present level, so an operator manager cannot touch someone whose level has rights beyond their
// own.
LoginResult LoginOrganiser::checkOperator(const QString &name) const
{
    if (!canManageOperators())
        return refuse(LoginText::NoRight);
    const LoginOperator *op = m_store.findOperator(name);
    if (!op)
        return refuse(LoginText::NoSuchOperator);
    if (!mayAssignLevel(op->level))
        return refuse(LoginText::LevelAboveOwnRights);
    return LoginResult::success();
}

LoginResult LoginOrganiser::addOperator(const QString &name, qint32 level, const QString &password,
                                        const QString &repeated)
{
    if (!canManageOperators())
        return refuse(LoginText::NoRight);
    // mayAssignLevel is also false for a missing level, so this test comes first to give the
    // fitting message.
    if (!m_store.level(level))
        return refuse(LoginText::NoSuchLevel);
    if (!mayAssignLevel(level))
        return refuse(LoginText::LevelAboveOwnRights);
    if (auto r = m_store.checkNewPassword(password, repeated); !r)
        return r;
    return m_store.addOperator(name, level, password);
}

// Both ends of the move are checked: checkOperator covers the level the operator leaves, the tests
// below the one they get.
LoginResult LoginOrganiser::setOperatorLevel(const QString &name, qint32 level)
{
    if (auto r = checkOperator(name); !r)
        return r;
    if (!m_store.level(level))
        return refuse(LoginText::NoSuchLevel);
    if (!mayAssignLevel(level))
        return refuse(LoginText::LevelAboveOwnRights);
    return m_store.setOperatorLevel(name, level);
}

LoginResult LoginOrganiser::setOperatorPassword(const QString &name, const QString &password,
                                                const QString &repeated)
{
    if (auto r = checkOperator(name); !r)
        return r;
    if (auto r = m_store.checkNewPassword(password, repeated); !r)
        return r;
    return m_store.setOperatorPassword(name, password);
}

LoginResult LoginOrganiser::deleteOperator(const QString &name)
{
    if (auto r = checkOperator(name); !r)
        return r;
    // Trimmed and compared without case, so " anna " still matches the acting operator "Anna".
    // After a login by level m_actingOperator is empty and this rule does not apply.
    if (!m_actingOperator.isEmpty() && name.trimmed().compare(m_actingOperator, Qt::CaseInsensitive) == 0)
        return refuse(LoginText::CurrentOperatorNotDeleted);
    return m_store.deleteOperator(name);
}

LoginResult LoginOrganiser::setOperatorsInUse(bool inUse)
{
    if (!canManageOperators())
        return refuse(LoginText::NoRight);
    return m_store.setOperatorsInUse(inUse);
}
