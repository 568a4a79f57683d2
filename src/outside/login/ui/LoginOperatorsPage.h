#pragma once

#include <QWidget>

class LoginOrganiser;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

// The operators side of the management window: whether operators are in use, and each
// operator's name, level and password.
class LoginOperatorsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginOperatorsPage(LoginOrganiser &organiser, QWidget *parent = nullptr);
    // Reads operators and levels again; selects the operator of that name when given.
    void reload(const QString &select = {});

private:
    QString selectedOperator() const;
    void showOperator();
    void inUseToggled(bool on);
    void add();
    void saveLevel();
    void setPassword();
    void remove();

    LoginOrganiser &m_organiser;
    QCheckBox *m_inUse;
    QListWidget *m_operators;
    QLineEdit *m_name;
    QComboBox *m_level;
};
