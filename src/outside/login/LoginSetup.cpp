/*
 * Supplies the wording of the login component: message texts, level names, and the captions of
 * rights and permissions. A text starts as an English default in a table, goes through the
 * program-wide Translate and then through the setup's own dictionary, so a lookup needs only the
 * text's id. Captions and permission names given by the station are kept in the setup object and
 * take precedence over the built-in fallbacks. Rights and permissions are numbered from 1 while
 * the lists behind them start at 0. The permission count has to be set before the names, because a
 * name outside the current count is dropped.
 */
#include "outside/login/LoginSetup.h"

#include "outside/messages/Translate.h"

#include <algorithm>

namespace {

// One default text, tied to its id by value and not by its position in the table.
struct TextRow
{
    LoginText id;
    // UTF-8, since it is read back with fromUtf8.
    const char *text;
};

// Rows may stand in any order, but an id without a row yields an empty text. A %1 is passed on
// unfilled, so the caller has to put in the level name or the seconds. The three default level
// names are also what shownLevelName compares with: after a change of wording here, a level that
// still carries the old name is no longer translated.
const TextRow kTexts[] = {
    {LoginText::Title, "Login"},
    {LoginText::LevelLoginTitle, "Login by level"},
    {LoginText::OperatorLoginTitle, "Login by operator"},
    {LoginText::Level, "Level"},
    {LoginText::Operator, "Operator"},
    {LoginText::Password, "Password"},
    {LoginText::Ok, "OK"},
    {LoginText::Cancel, "Cancel"},
    {LoginText::ChangePasswordTitle, "Change password"},
    {LoginText::OldPassword, "Old password"},
    {LoginText::NewPassword, "New password"},
    {LoginText::RepeatPassword, "Repeat the new password"},
    {LoginText::FirstPasswordTitle, "Set the first password"},
    {LoginText::FirstPasswordNote,
     "This level has no password yet. Choose its password now: from now on it is needed to log in at this level."},
    {LoginText::WrongPassword, "Wrong password."},
    {LoginText::WrongOperator, "Unknown operator or wrong password."},
    {LoginText::PasswordsDiffer, "The two new passwords differ."},
    {LoginText::PasswordTooShort, "The password must have at least 4 characters."},
    {LoginText::HashFailed, "The password could not be protected; it was not changed."},
    {LoginText::DatabaseDamaged,
     "The login database cannot be read and was left untouched. Only the start level is available until it is "
     "repaired or removed."},
    {LoginText::DatabaseNewer,
     "The login database was written by a newer version of the program and was left untouched. Only the start level "
     "is available."},
    {LoginText::DatabaseNotCreated, "The login database could not be created. Only the start level is available."},
    {LoginText::ReadOnly, "The login database is not available: changes cannot be saved."},
    {LoginText::SaveFailed, "The change could not be saved in the login database."},
    {LoginText::SharedAway,
     "The shop database, which keeps the operators and levels, does not answer: this station's own login database "
     "is used, and changes cannot be saved."},
    {LoginText::OrganiseTitle, "Organize login"},
    {LoginText::Levels, "Levels"},
    {LoginText::Operators, "Operators"},
    {LoginText::Name, "Name"},
    {LoginText::Rights, "Rights"},
    {LoginText::ChangePasswordFlag, "May change its password"},
    {LoginText::SetPassword, "Set password..."},
    {LoginText::Add, "Add"},
    {LoginText::Delete, "Delete"},
    {LoginText::Save, "Save"},
    {LoginText::Close, "Close"},
    {LoginText::StartLevel, "Start level"},
    {LoginText::OperatorsInUse, "Operators in use"},
    {LoginText::NoPasswordYet, "No password yet"},
    {LoginText::PasswordSet, "Password set"},
    {LoginText::NameEmpty, "The name cannot be empty."},
    {LoginText::LevelNameTaken, "Another level already has this name."},
    {LoginText::OperatorNameTaken, "Another operator already has this name."},
    {LoginText::NoSuchLevel, "The level does not exist."},
    {LoginText::NoSuchOperator, "The operator does not exist."},
    {LoginText::StartLevelNotDeleted, "The start level cannot be deleted."},
    {LoginText::LevelHasOperators, "Operators work at this level: move or delete them first."},
    {LoginText::LastLevelNotDeleted, "The last level cannot be deleted."},
    {LoginText::CurrentLevelNotDeleted, "The level you are logged in at cannot be deleted."},
    {LoginText::CurrentOperatorNotDeleted, "The operator who is logged in cannot be deleted."},
    {LoginText::KeepLevelManager, "At least one level must keep the right to manage levels."},
    {LoginText::NoRight, "You do not have the right to do this."},
    {LoginText::LevelAboveOwnRights, "This level has rights that your level does not have."},
    {LoginText::DefaultOperatorLevel, "Operator"},
    {LoginText::DefaultSupervisorLevel, "Supervisor"},
    {LoginText::DefaultAdministratorLevel, "Administrator"},
    {LoginText::PasswordNotChangeable, "The password of this level cannot be changed from here."},
    {LoginText::NewLevelName, "New level"},
    {LoginText::DeleteLevelQuestion, "Delete the level?"},
    {LoginText::DeleteOperatorQuestion, "Delete the operator?"},
    {LoginText::NoOperatorLoggedIn, "No operator is logged in."},
    {LoginText::NoOperators, "Operators are not in use."},
    {LoginText::ProtectStationTitle, "Protect the station"},
    {LoginText::ProtectAdministratorNote,
     "The level %1 has no password yet: whoever logged in there first would hold every right. "
     "Set its password now."},
    {LoginText::ProtectSupervisorNote,
     "The level %1 has no password yet either. Set it now, or skip: the first login at that level will ask for it."},
    {LoginText::SkipDemo, "Skip (demo database)"},
    {LoginText::Skip, "Skip"},
    {LoginText::StationUnprotected,
     "The station cannot be used before its level %1 has a password. The program ends now; "
     "it will ask again at the next start."},
    {LoginText::TooManyFailures, "Too many failed logins. Try again in %1 seconds."},
};

// Indexed by right number minus 1, so the order must follow the numbering of the rights.
const char *const kOwnRightDefaults[OwnRightCount] = {
    "Allow level management",
    "Allow operator management",
    "Automatic shut down",
    "Show desktop",
};

} // namespace

// Searches from the top and stops at the first match; a second row with the same id would have no
// effect.
QString loginTextDefault(LoginText id)
{
    const auto row = std::find_if(std::begin(kTexts), std::end(kTexts), [id](const TextRow &r) { return r.id == id; });
    return row == std::end(kTexts) ? QString() : QString::fromUtf8(row->text);
}

// The enumerator's number is the key in both lookups, so renumbering LoginText would pair texts
// with the wrong translations. Translate runs first, and its result is handed to the dictionary
// along with the number.
QString LoginSetup::text(LoginText id) const
{
    const qint32 number = qint32(id);
    return m_dictionary.translate(number, Translate(number, loginTextDefault(id)));
}

// Compares with the untranslated defaults, so the match does not depend on the language in use. A
// level named "Supervisor" is shown in the current language, while one renamed to "Foreman" is
// shown as it is. The comparison is exact, including upper and lower case.
QString LoginSetup::shownLevelName(const QString &name) const
{
    for (const LoginText id : {LoginText::DefaultOperatorLevel, LoginText::DefaultSupervisorLevel,
                               LoginText::DefaultAdministratorLevel})
        if (name == loginTextDefault(id))
            return text(id);
    return name;
}

void LoginSetup::setOwnRightCaptions(const QStringList &captions)
{
    // Extra captions are cut off; a shorter list is fine, as the rights without a caption fall
    // back to the defaults.
    m_ownCaptions = captions.mid(0, OwnRightCount);
}

QString LoginSetup::ownRightCaption(int right) const
{
    if (right < 1 || right > OwnRightCount)
        return {};
    // The size check must come first, because at() may not be called past the end of a short list.
    // An empty caption counts as not given.
    if (right <= m_ownCaptions.size() && !m_ownCaptions.at(right - 1).isEmpty())
        return m_ownCaptions.at(right - 1);
    return QString::fromUtf8(kOwnRightDefaults[right - 1]);
}

void LoginSetup::setPermissionCount(int count)
{
    // Names within the new count survive; shrinking discards those beyond it, and growing adds
    // empty ones. A negative count becomes 0.
    m_permissionNames.resize(std::clamp(count, 0, MaxPermissions));
}

void LoginSetup::setPermissionName(int i, const QString &name)
{
    // With a count of 3, i = 3 writes index 2, and i = 4 is ignored without notice.
    if (i >= 1 && i <= m_permissionNames.size())
        m_permissionNames[i - 1] = name;
}

QString LoginSetup::permissionName(int i) const
{
    if (i < 1 || i > m_permissionNames.size())
        return {};
    const QString &name = m_permissionNames.at(i - 1);
    // An unnamed permission shows its number, so number 4 without a name reads "4"; only a number
    // out of range gives an empty text.
    return name.isEmpty() ? QString::number(i) : name;
}
