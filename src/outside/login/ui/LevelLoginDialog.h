#pragma once

#include "outside/login/LoginDialogs.h"

#include <QDialog>

class LoginSetup;
class QLineEdit;
class QListWidget;

// Login by level: the list of levels and the password of the chosen one.
class LevelLoginDialog : public QDialog
{
    Q_OBJECT
public:
    LevelLoginDialog(const LoginSetup &setup, const QList<LevelChoice> &levels, qint32 current,
                     QWidget *parent = nullptr);
    LevelLoginAnswer answer() const;

private:
    void levelChanged();

    QList<LevelChoice> m_levels;
    QListWidget *m_list;
    QLineEdit *m_password;
};
