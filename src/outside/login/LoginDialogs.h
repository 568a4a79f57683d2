#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LoginOrganiser;
class LoginSetup;

// One entry of the level list offered at a login by level.
struct LevelChoice
{
    qint32 number = 0;
    QString name;
    bool needsPassword = true; // false for the start level and a level whose first password is still to be set
};

struct LevelLoginAnswer
{
    qint32 level = 0;
    QString password;
};

struct OperatorLoginAnswer
{
    QString name;
    QString password;
};

struct NewPasswordRequest
{
    QString title;
    QString note;        // shown above the fields; may be empty
    bool askOld = false; // also ask the current password
    QString skipCaption; // when not empty, a button that answers "skipped"
};

struct NewPasswordAnswer
{
    QString oldPassword;
    QString newPassword;
    QString repeated;
    bool skipped = false;
};

// The component's windows. The program installs the Qt dialogs (installLoginDialogs);
// tests install a scripted one. Each ask answers nothing when the operator cancelled.
class LoginDialogs
{
public:
    virtual ~LoginDialogs() = default;

    virtual std::optional<LevelLoginAnswer> askLevelLogin(const LoginSetup &setup, const QList<LevelChoice> &levels,
                                                          qint32 current) = 0;
    virtual std::optional<OperatorLoginAnswer> askOperatorLogin(const LoginSetup &setup, const QStringList &names) = 0;
    virtual std::optional<NewPasswordAnswer> askNewPassword(const LoginSetup &setup,
                                                            const NewPasswordRequest &request) = 0;
    // The management window; every change goes through the organiser, which checks it.
    virtual void organise(LoginOrganiser &organiser) = 0;

    // The installed dialogs, not owned; null when none (every login then fails).
    static LoginDialogs *installed();
    static void install(LoginDialogs *dialogs);
};
