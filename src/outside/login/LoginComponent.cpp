#include "outside/login/LoginComponent.h"

#include "outside/messages/Messages.h"
#include "outside/login/LoginDialogs.h"
#include "outside/login/LoginOrganiser.h"
#include "outside/login/PasswordHash.h"

LoginComponent::LoginComponent() : m_store(&m_setup)
{
    m_level = m_store.startLevel();
}

LoginComponent::~LoginComponent()
{
    m_store.close();
}

bool LoginComponent::setDatabaseFile(const QString &path)
{
    const LoginResult r = m_store.open(path);
    m_level = m_store.startLevel();
    m_operator.clear();
    m_lastError = r.error;
    if (!r)
        tell(r.error);
    return r.ok;
}

const LoginLevel *LoginComponent::currentLevel() const
{
    return m_store.level(m_level);
}

QString LoginComponent::levelName() const
{
    const LoginLevel *level = currentLevel();
    return level ? level->name : QString();
}

bool LoginComponent::hasPermission(int n) const
{
    const LoginLevel *level = currentLevel();
    return level && level->hasPermission(n);
}

bool LoginComponent::hasOwnRight(OwnRight right) const
{
    const LoginLevel *level = currentLevel();
    return level && level->hasOwnRight(right);
}

bool LoginComponent::changePasswordFlag() const
{
    const LoginLevel *level = currentLevel();
    return level && level->changePassword;
}

void LoginComponent::tell(const QString &text) const
{
    ShowMessage(text, MsgStyle::Exclamation, m_setup.text(LoginText::Title));
}

std::optional<NewPasswordAnswer> LoginComponent::askNewPassword(LoginDialogs &dialogs,
                                                                 const NewPasswordRequest &request)
{
    for (;;) {
        auto answer = dialogs.askNewPassword(m_setup, request);
        if (!answer)
            return std::nullopt;
        const LoginResult check = m_store.checkNewPassword(answer->newPassword, answer->repeated);
        if (check)
            return answer;
        tell(check.error);
    }
}

bool LoginComponent::setFirstPassword(LoginDialogs &dialogs, const LoginLevel &level)
{
    // Without a file to keep it, a first password would only open the level until the
    // next start, to whoever came first: refuse instead.
    if (!m_store.isWritable()) {
        tell(m_setup.text(LoginText::ReadOnly));
        return false;
    }
    const qint32 number = level.number;
    const NewPasswordRequest request {m_setup.text(LoginText::FirstPasswordTitle) + QStringLiteral(" - ") + level.name,
                                      m_setup.text(LoginText::FirstPasswordNote), false};
    const auto answer = askNewPassword(dialogs, request);
    if (!answer)
        return false;
    const LoginResult saved = m_store.setLevelPassword(number, answer->newPassword);
    if (!saved)
        tell(saved.error);
    return saved.ok;
}

bool LoginComponent::loginByLevel()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs)
        return false;
    QList<LevelChoice> choices;
    for (const LoginLevel &l : m_store.levels())
        choices.append({l.number, l.name, l.number != m_store.startLevel() && l.hasPassword()});
    const auto answer = dialogs->askLevelLogin(m_setup, choices, m_level);
    if (!answer)
        return false;
    const LoginLevel *level = m_store.level(answer->level);
    if (!level)
        return false;
    if (level->number != m_store.startLevel()) {
        if (level->hasPassword()) {
            if (!PasswordHash::verify(level->passwordHash, answer->password)) {
                tell(m_setup.text(LoginText::WrongPassword));
                return false;
            }
        } else if (!setFirstPassword(*dialogs, *level)) {
            return false;
        }
    }
    m_level = answer->level;
    m_operator.clear();
    return true;
}

bool LoginComponent::loginByOperator()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs)
        return false;
    if (!m_store.operatorsInUse()) {
        tell(m_setup.text(LoginText::NoOperators));
        return false;
    }
    QStringList names;
    for (const LoginOperator &o : m_store.operators())
        names.append(o.name);
    const auto answer = dialogs->askOperatorLogin(m_setup, names);
    if (!answer)
        return false;
    const LoginOperator *op = m_store.findOperator(answer->name);
    // One message for an unknown name and a wrong password.
    if (!op || !PasswordHash::verify(op->passwordHash, answer->password) || !m_store.level(op->level)) {
        tell(m_setup.text(LoginText::WrongOperator));
        return false;
    }
    m_level = op->level;
    m_operator = op->name;
    return true;
}

void LoginComponent::logout()
{
    m_level = m_store.startLevel();
    m_operator.clear();
}

void LoginComponent::close()
{
    m_store.close();
}

bool LoginComponent::changeLevelPassword()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    const LoginLevel *level = currentLevel();
    if (!dialogs || !level)
        return false;
    if (!level->changePassword) {
        tell(m_setup.text(LoginText::PasswordNotChangeable));
        return false;
    }
    const bool hadPassword = level->hasPassword();
    const QString hash = level->passwordHash;
    const qint32 number = level->number;
    const NewPasswordRequest request {
        m_setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + level->name, {}, hadPassword
    };
    const auto answer = askNewPassword(*dialogs, request);
    if (!answer)
        return false;
    if (hadPassword && !PasswordHash::verify(hash, answer->oldPassword)) {
        tell(m_setup.text(LoginText::WrongPassword));
        return false;
    }
    const LoginResult saved = m_store.setLevelPassword(number, answer->newPassword);
    if (!saved)
        tell(saved.error);
    return saved.ok;
}

bool LoginComponent::changeOperatorPassword()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs)
        return false;
    const LoginOperator *op = m_store.findOperator(m_operator);
    if (m_operator.isEmpty() || !op) {
        tell(m_setup.text(LoginText::NoOperatorLoggedIn));
        return false;
    }
    const QString name = op->name;
    const QString hash = op->passwordHash;
    const NewPasswordRequest request {m_setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + name, {},
                                      true};
    const auto answer = askNewPassword(*dialogs, request);
    if (!answer)
        return false;
    if (!PasswordHash::verify(hash, answer->oldPassword)) {
        tell(m_setup.text(LoginText::WrongPassword));
        return false;
    }
    const LoginResult saved = m_store.setOperatorPassword(name, answer->newPassword);
    if (!saved)
        tell(saved.error);
    return saved.ok;
}

void LoginComponent::organise()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs)
        return;
    if (!mayManageLevels() && !mayManageOperators()) {
        tell(m_setup.text(LoginText::NoRight));
        return;
    }
    LoginOrganiser organiser(m_store, m_setup, m_level, m_operator);
    dialogs->organise(organiser);

    // The window may have moved the logged-in operator or switched operators off.
    if (!m_operator.isEmpty()) {
        const LoginOperator *op = m_store.findOperator(m_operator);
        if (!op || !m_store.operatorsInUse())
            m_operator.clear();
        else
            m_level = op->level;
    }
    if (!currentLevel())
        logout();
}
