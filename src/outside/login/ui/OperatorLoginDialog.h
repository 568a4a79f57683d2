#pragma once

#include "outside/login/LoginDialogs.h"

#include <QDialog>

class LoginSetup;
class QComboBox;
class QLineEdit;

// Login by operator: name (typed or picked) and password.
class OperatorLoginDialog : public QDialog
{
    Q_OBJECT
public:
    OperatorLoginDialog(const LoginSetup &setup, const QStringList &names, QWidget *parent = nullptr);
    OperatorLoginAnswer answer() const;

private:
    QComboBox *m_name;
    QLineEdit *m_password;
};
