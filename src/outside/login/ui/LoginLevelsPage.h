#pragma once

#include <QWidget>

class LoginOrganiser;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The levels side of the management window: name, rights, change-password flag and
// password of each level, adding and deleting levels, and the start level.
class LoginLevelsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginLevelsPage(LoginOrganiser &organiser, QWidget *parent = nullptr);

Q_SIGNALS:
    void levelsChanged();

private:
    void reload(qint32 select);
    void showLevel();
    qint32 selectedLevel() const;
    void save();
    void add();
    void remove();
    void setPassword();
    void startLevelChosen(int index);

    LoginOrganiser &m_organiser;
    QListWidget *m_levels;
    QLineEdit *m_name;
    QCheckBox *m_changePassword;
    QListWidget *m_rights;
    QLabel *m_passwordState;
    QComboBox *m_startLevel;
};
