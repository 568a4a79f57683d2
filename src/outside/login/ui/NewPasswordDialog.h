#pragma once

#include "outside/login/LoginDialogs.h"

#include <QDialog>

class LoginSetup;
class QLineEdit;

// A new password typed twice, with the current one first when the request asks for it.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    NewPasswordDialog(const LoginSetup &setup, const NewPasswordRequest &request, QWidget *parent = nullptr);
    NewPasswordAnswer answer() const;

private:
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_repeated;
    bool m_skipped = false;
};
