#pragma once

#include "outside/dictionary/Dictionary.h"
#include "outside/login/LoginText.h"
#include "outside/login/LoginTypes.h"

#include <QStringList>

// What the station hands the component before use: its own dictionary, the touch-screen
// flag, the captions of the component's own rights and the names of the station's
// permissions. Everything the component shows reads its texts from here.
class LoginSetup
{
public:
    Dictionary &dictionary() { return m_dictionary; }
    const Dictionary &dictionary() const { return m_dictionary; }

    // The component's dictionary first, then the program's, then the English default.
    QString text(LoginText id) const;
    // A level's name as shown: a new station's default names ("Operator") in the current
    // language, any name the shop gave as it stands.
    QString shownLevelName(const QString &name) const;

    void setTouchScreen(bool on) { m_touchScreen = on; }
    bool touchScreen() const { return m_touchScreen; }

    // Captions of OwnRight 1..4, in that order; missing ones fall back to English.
    void setOwnRightCaptions(const QStringList &captions);
    QString ownRightCaption(int right) const;

    // The station's permissions: their number and the name of permission i (1-based).
    void setPermissionCount(int count);
    int permissionCount() const { return int(m_permissionNames.size()); }
    void setPermissionName(int i, const QString &name);
    QString permissionName(int i) const;

private:
    Dictionary m_dictionary;
    bool m_touchScreen = false;
    QStringList m_ownCaptions;
    QStringList m_permissionNames;
};
