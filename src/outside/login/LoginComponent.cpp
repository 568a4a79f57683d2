/*
 * Keeps the station's current level and operator name, and changes them through logins, logouts
 * and the management window. A login first checks the wait left by earlier refusals, refreshes the
 * store, asks through the installed dialogs and verifies the answer against the stored hash; only
 * then do m_level and m_operator change. Questions about rights are answered by looking up m_level
 * in the store at that moment. New passwords pass through askNewPassword, which repeats the
 * question until the store accepts the answer, before they are saved.
 */
#include "outside/login/LoginComponent.h"

#include "outside/messages/Messages.h"
#include "outside/login/LoginDialogs.h"
#include "outside/login/LoginOrganiser.h"
#include "outside/login/PasswordHash.h"
#include "outside/utilities/Clock.h"

#include <algorithm>

namespace {

// One second after the first refused password, doubling with each further one: nothing an
// operator with a typo notices, hours for anyone who guesses.
constexpr qint64 kFirstWaitMs = 1000;
constexpr qint64 kLongestWaitMs = 5 * 60 * 1000;

// Doubles once for each refusal after the first: 1 gives 1000 ms, 2 gives 2000, 9 gives 256000,
// and 10 would give 512000 but is cut to 300000. The loop ends once the limit is reached, so a
// large count cannot overflow wait.
qint64 waitAfter(int failures)
{
    qint64 wait = kFirstWaitMs;
    for (int i = 1; i < failures && wait < kLongestWaitMs; ++i)
        wait *= 2;
    return std::min(wait, kLongestWaitMs);
}

} // namespace

// The store is given a pointer to m_setup, so m_setup must stay declared before m_store: it is
// then constructed first and destroyed last.
LoginComponent::LoginComponent() : m_store(&m_setup)
{
    m_level = m_store.startLevel();
}

LoginComponent::~LoginComponent()
{
    m_store.close();
}

// Ends the current login even when the open fails, because the level and operator name came from
// the data used before. The start level is read after the open, so it is the one now in force.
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

bool LoginComponent::setShopDatabase(const ShopDbSettings &shop, const QString &fallbackPath)
{
    const LoginResult r = m_store.openShop(shop, fallbackPath);
    m_level = m_store.startLevel();
    m_operator.clear();
    m_lastError = r.error;
    if (!r)
        tell(r.error);
    return r.ok;
}

// Looked up by number on each call instead of keeping a pointer. Null when the store has no such
// level; the callers then deny the right or return an empty name.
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

// A skipped answer leaves before the check, since it carries no password to judge. Only the new
// password is checked here; a caller that sets askOld must verify oldPassword itself.
std::optional<NewPasswordAnswer> LoginComponent::askNewPassword(LoginDialogs &dialogs,
                                                                 const NewPasswordRequest &request)
{
    for (;;) {
        auto answer = dialogs.askNewPassword(m_setup, request);
        if (!answer)
            return std::nullopt;
        if (answer->skipped)
            return answer;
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
    // Copied before the dialog runs, so that level is not read again after it.
    const qint32 number = level.number;
    const NewPasswordRequest request {m_setup.text(LoginText::FirstPasswordTitle) + QStringLiteral(" - ") + level.name,
                                      m_setup.text(LoginText::FirstPasswordNote), false, {}};
    const auto answer = askNewPassword(dialogs, request);
    if (!answer)
        return false;
    const LoginResult saved = m_store.setLevelPassword(number, answer->newPassword);
    if (!saved)
        tell(saved.error);
    return saved.ok;
}

qint64 LoginComponent::loginWait() const
{
    return std::max<qint64>(0, m_nextLoginAt - Clock::instance().ticks());
}

// Forgets the last refusal first, so an attempt turned away by the wait is not reported again as a
// refused password.
bool LoginComponent::waitedLongEnough()
{
    m_lastRefusal.clear();
    const qint64 wait = loginWait();
    if (wait == 0)
        return true;
    // Rounds up to whole seconds: 1 ms is shown as 1 and 1001 ms as 2, so the message does not
    // promise too short a wait.
    tell(m_setup.text(LoginText::TooManyFailures).arg((wait + 999) / 1000));
    return false;
}

// Counts before computing the wait, so the first refusal passes 1 to waitAfter. The wait runs from
// now, not from the end of the previous one.
void LoginComponent::refuse(const QString &attempt)
{
    m_lastRefusal = attempt;
    ++m_failures;
    m_nextLoginAt = Clock::instance().ticks() + waitAfter(m_failures);
}

void LoginComponent::accepted()
{
    m_failures = 0;
    m_nextLoginAt = 0;
}

// Sets the Administrator password first and offers the Supervisor one only once that is saved.
// NotNeeded also covers a station without dialogs, a store that cannot be written, and an
// Administrator level that is missing or is itself the start level.
LoginComponent::Protection LoginComponent::protectNewStation(bool maySkip)
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    const LoginLevel *admin = m_store.level(LoginStore::AdministratorLevel);
    if (!dialogs || !m_store.isWritable() || !admin || admin->hasPassword()
        || admin->number == m_store.startLevel())
        return Protection::NotNeeded;

    const QString title = m_setup.text(LoginText::ProtectStationTitle);
    const QString adminName = admin->name;
    NewPasswordRequest request {title + QStringLiteral(" - ") + adminName,
                                m_setup.text(LoginText::ProtectAdministratorNote).arg(adminName), false,
                                maySkip ? m_setup.text(LoginText::SkipDemo) : QString()};
    auto answer = askNewPassword(*dialogs, request);
    // Cancelling counts as skipping where a skip is offered; otherwise both end in Refused.
    if (!answer || answer->skipped) {
        if (maySkip)
            return Protection::Skipped;
        tell(m_setup.text(LoginText::StationUnprotected).arg(adminName));
        return Protection::Refused;
    }
    const LoginResult saved = m_store.setLevelPassword(LoginStore::AdministratorLevel, answer->newPassword);
    if (!saved) {
        tell(saved.error);
        return Protection::Refused;
    }

    // This step is optional: a skip, a cancel or a failed save still ends in Set, because the
    // Administrator password is already stored.
    const LoginLevel *supervisor = m_store.level(LoginStore::SupervisorLevel);
    if (supervisor && !supervisor->hasPassword() && supervisor->number != m_store.startLevel()) {
        const QString name = supervisor->name;
        request = {title + QStringLiteral(" - ") + name, m_setup.text(LoginText::ProtectSupervisorNote).arg(name),
                   false, m_setup.text(LoginText::Skip)};
        answer = askNewPassword(*dialogs, request);
        if (answer && !answer->skipped) {
            const LoginResult second = m_store.setLevelPassword(LoginStore::SupervisorLevel, answer->newPassword);
            if (!second)
                tell(second.error);
        }
    }
    return Protection::Set;
}

// The start level is entered without a password, a level that has one needs it verified, and one
// without must be given its first password here. Cancelling that question fails the login but does
// not count as a refusal.
bool LoginComponent::loginByLevel()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs || !waitedLongEnough())
        return false;
    // Another station of the shop may have changed a password or a level meanwhile.
    m_store.refresh();
    QList<LevelChoice> choices;
    for (const LoginLevel &l : m_store.levels())
        choices.append({l.number, l.name, l.number != m_store.startLevel() && l.hasPassword()});
    const auto answer = dialogs->askLevelLogin(m_setup, choices, m_level);
    if (!answer)
        return false;
    // Looked up by the number in the answer, so a number the store does not know ends the login
    // before any password is examined.
    const LoginLevel *level = m_store.level(answer->level);
    if (!level)
        return false;
    if (level->number != m_store.startLevel()) {
        if (level->hasPassword()) {
            if (!PasswordHash::verify(level->passwordHash, answer->password)) {
                refuse(QStringLiteral("Level: %1").arg(level->number));
                tell(m_setup.text(LoginText::WrongPassword));
                return false;
            }
        } else if (!setFirstPassword(*dialogs, *level)) {
            return false;
        }
    }
    accepted();
    m_level = answer->level;
    // A login by level has no name, so an operator logged in before must not remain attached to
    // the new level.
    m_operator.clear();
    return true;
}

bool LoginComponent::loginByOperator()
{
    LoginDialogs *dialogs = LoginDialogs::installed();
    if (!dialogs || !waitedLongEnough())
        return false;
    m_store.refresh();
    // Asked after refresh, because the reloaded data decides whether operators are in use.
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
    // The login is also refused when the operator's level no longer exists, since m_level would
    // then name nothing and currentLevel would return null.
    const LoginOperator *op = m_store.findOperator(answer->name);
    // One message for an unknown name and a wrong password.
    if (!op || !PasswordHash::verify(op->passwordHash, answer->password) || !m_store.level(op->level)) {
        // A name that is no operator may be a password typed into the wrong field: not logged.
        refuse(QStringLiteral("Operator: %1").arg(op ? op->name : QStringLiteral("?")));
        tell(m_setup.text(LoginText::WrongOperator));
        return false;
    }
    accepted();
    m_level = op->level;
    // The name as stored, not as it was typed.
    m_operator = op->name;
    return true;
}

// Leaves the failure count and the waiting time alone, so logging out does not shorten a wait.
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
    // The three values are copied before the dialog, so the check and the save below do not read
    // through level again.
    const bool hadPassword = level->hasPassword();
    const QString hash = level->passwordHash;
    const qint32 number = level->number;
    const NewPasswordRequest request {
        m_setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + level->name, {}, hadPassword, {}
    };
    const auto answer = askNewPassword(*dialogs, request);
    if (!answer)
        return false;
    // A level without a password was not asked for an old one, so there is nothing to compare.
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
    // With nobody logged in by name m_operator is empty, and the result of this lookup is then
    // ignored.
    const LoginOperator *op = m_store.findOperator(m_operator);
    if (m_operator.isEmpty() || !op) {
        tell(m_setup.text(LoginText::NoOperatorLoggedIn));
        return false;
    }
    const QString name = op->name;
    const QString hash = op->passwordHash;
    const NewPasswordRequest request {m_setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + name, {},
                                      true, {}};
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
    // The organiser judges rights by the level and operator passed here; it keeps its own copies,
    // so the changes to m_level and m_operator below do not reach it.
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
    // Reached by logins by level and by name alike. If operators were switched off, the name is
    // gone but the level stays; only a level that no longer exists sends the station back to the
    // start level.
    if (!currentLevel())
        logout();
}
