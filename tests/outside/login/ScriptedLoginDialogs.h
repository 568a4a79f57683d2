#pragma once

#include "outside/login/LoginDialogs.h"

#include <QList>
#include <QQueue>

#include <functional>

// Answers the component's windows from queues (an empty queue cancels) and records
// what each window was shown. Installs itself while it lives.
class ScriptedLoginDialogs : public LoginDialogs
{
public:
    // Nested instances must be destroyed in reverse order of creation, because the destructor puts
    // back the dialogs that were found here.
    ScriptedLoginDialogs() : m_previous(LoginDialogs::installed()) { LoginDialogs::install(this); }
    ~ScriptedLoginDialogs() override { LoginDialogs::install(m_previous); }

    QQueue<std::optional<LevelLoginAnswer>> levelAnswers;
    QQueue<std::optional<OperatorLoginAnswer>> operatorAnswers;
    QQueue<std::optional<NewPasswordAnswer>> passwordAnswers;
    std::function<void(LoginOrganiser &)> organiseScript;

    QList<QList<LevelChoice>> levelLists;
    QList<QStringList> operatorLists;
    QList<NewPasswordRequest> passwordRequests;
    int organiseCalls = 0;

    void level(qint32 number, const QString &password = {})
    {
        levelAnswers.enqueue(LevelLoginAnswer { number, password });
    }
    void op(const QString &name, const QString &password)
    {
        operatorAnswers.enqueue(OperatorLoginAnswer { name, password });
    }
    void newPassword(const QString &password, const QString &repeated, const QString &old = {})
    {
        // The struct starts with the old password, although it is the last and optional argument
        // of this helper.
        passwordAnswers.enqueue(NewPasswordAnswer {old, password, repeated, false});
    }

    std::optional<LevelLoginAnswer> askLevelLogin(const LoginSetup &, const QList<LevelChoice> &levels, qint32) override
    {
        levelLists.append(levels);
        // A queued entry can itself hold std::nullopt, which scripts a cancel between two real
        // answers.
        return levelAnswers.isEmpty() ? std::nullopt : levelAnswers.dequeue();
    }
    std::optional<OperatorLoginAnswer> askOperatorLogin(const LoginSetup &, const QStringList &names) override
    {
        operatorLists.append(names);
        return operatorAnswers.isEmpty() ? std::nullopt : operatorAnswers.dequeue();
    }
    std::optional<NewPasswordAnswer> askNewPassword(const LoginSetup &, const NewPasswordRequest &request) override
    {
        passwordRequests.append(request);
        return passwordAnswers.isEmpty() ? std::nullopt : passwordAnswers.dequeue();
    }
    void organise(LoginOrganiser &organiser) override
    {
        ++organiseCalls;
        if (organiseScript)
            organiseScript(organiser);
    }

private:
    LoginDialogs *m_previous;
};
