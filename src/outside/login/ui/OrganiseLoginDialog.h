#pragma once

#include <QDialog>

class LoginLevelsPage;
class LoginOperatorsPage;
class LoginOrganiser;
class QTabWidget;

// The management window: a levels page for whoever may manage levels, an operators
// page for whoever may manage operators. Every change is saved at once.
class OrganiseLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OrganiseLoginDialog(LoginOrganiser &organiser, QWidget *parent = nullptr);

    LoginLevelsPage *levelsPage() const { return m_levels; }
    LoginOperatorsPage *operatorsPage() const { return m_operators; }

private:
    QTabWidget *m_tabs;
    LoginLevelsPage *m_levels = nullptr;
    LoginOperatorsPage *m_operators = nullptr;
};
