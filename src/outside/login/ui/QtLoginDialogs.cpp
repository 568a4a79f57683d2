/*
 * Turns each login question into a dialog on the stack, run through ModalSeam with the active
 * window as parent. The ask methods return the dialog's answer when it was accepted and nullopt
 * otherwise, so a caller can tell a cancel from empty input. installLoginDialogs() makes this
 * implementation the installed one.
 */
#include "outside/login/ui/QtLoginDialogs.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/login/ui/LevelLoginDialog.h"
#include "outside/login/ui/NewPasswordDialog.h"
#include "outside/login/ui/OperatorLoginDialog.h"
#include "outside/login/ui/OrganiseLoginDialog.h"

#include <QApplication>

std::optional<LevelLoginAnswer> QtLoginDialogs::askLevelLogin(const LoginSetup &setup, const QList<LevelChoice> &levels,
                                                              qint32 current)
{
    LevelLoginDialog dialog(setup, levels, current, QApplication::activeWindow());
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The answer is read while the dialog still exists; its widgets are destroyed on return.
    return dialog.answer();
}

std::optional<OperatorLoginAnswer> QtLoginDialogs::askOperatorLogin(const LoginSetup &setup, const QStringList &names)
{
    OperatorLoginDialog dialog(setup, names, QApplication::activeWindow());
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

std::optional<NewPasswordAnswer> QtLoginDialogs::askNewPassword(const LoginSetup &setup,
                                                                const NewPasswordRequest &request)
{
    NewPasswordDialog dialog(setup, request, QApplication::activeWindow());
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

void QtLoginDialogs::organise(LoginOrganiser &organiser)
{
    OrganiseLoginDialog dialog(organiser, QApplication::activeWindow());
    // The result is ignored because the Close button is the dialog's only button and there is no
    // answer to collect.
    ModalSeam::exec(dialog);
}

void installLoginDialogs()
{
    // Static because install() is given only a pointer, which must stay valid after this function
    // returns.
    static QtLoginDialogs dialogs;
    LoginDialogs::install(&dialogs);
}
