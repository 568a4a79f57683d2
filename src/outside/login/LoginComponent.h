#pragma once

#include "outside/login/LoginDialogs.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/LoginStore.h"

#include <QString>
#include <QStringList>

#include <optional>

// The operator-login component: who is logged in at the station and what their level
// may do. The station gives it a database file, the captions of its own rights and the
// names of its permissions, then asks the current level for rights and lets operators
// log in and out. Windows open through LoginDialogs; messages through ShowMessage.
//
// Passwords: only Argon2id hashes are stored. The start level needs none. A new station
// is protected at its first start (protectNewStation): the Administrator level gets its
// password then, the Supervisor level may. A level still without a password asks for one
// at its first login (typed twice), and from then on needs it. Operators always get a
// password when they are added. A database that cannot be read leaves only the start
// level reachable, since no first password can be saved.
//
// Guessing: every refused password makes the next login wait longer (on the clock seam),
// and the refused attempt is described for the activity log; the password never is.
struct ShopDbSettings;

class LoginComponent
{
public:
    LoginComponent();
    ~LoginComponent();
    LoginComponent(const LoginComponent &) = delete;
    LoginComponent &operator=(const LoginComponent &) = delete;

    // Opens the database (a new one with the default levels when the file is missing)
    // and starts at the start level. False, after telling the operator, when the file
    // cannot be used; the component then works on the defaults without saving.
    bool setDatabaseFile(const QString &path);
    // The shop's operators and levels instead, read again at each login; with the server
    // away, the station's own file at fallbackPath, read-only (after telling the operator).
    bool setShopDatabase(const ShopDbSettings &shop, const QString &fallbackPath);
    QString databaseFile() const { return m_store.path(); }
    QString lastError() const { return m_lastError; }

    // The captions of the component's own rights, in OwnRight order.
    void setOwnRightCaptions(const QStringList &captions) { m_setup.setOwnRightCaptions(captions); }
    void setPermissionCount(int count) { m_setup.setPermissionCount(count); }
    int permissionCount() const { return m_setup.permissionCount(); }
    void setPermissionName(int i, const QString &name) { m_setup.setPermissionName(i, name); }
    QString permissionName(int i) const { return m_setup.permissionName(i); }
    Dictionary &dictionary() { return m_setup.dictionary(); }
    void setTouchScreen(bool on) { m_setup.setTouchScreen(on); }
    bool touchScreen() const { return m_setup.touchScreen(); }

    // The current level.
    qint32 levelNumber() const { return m_level; }
    QString levelName() const;
    bool hasPermission(int n) const;
    bool mayManageLevels() const { return hasOwnRight(OwnRight::ManageLevels); }
    bool mayManageOperators() const { return hasOwnRight(OwnRight::ManageOperators); }
    bool hasOwnRight(OwnRight right) const;
    bool changePasswordFlag() const;
    // Asks the old and the new password of the current level; needs its change-password flag.
    bool changeLevelPassword();
    // The management window, for a level that may manage levels or operators.
    void organise();

    // The current operator: empty when nobody logged in by name.
    QString operatorName() const { return m_operator; }
    bool changeOperatorPassword();
    bool operatorsInUse() const { return m_store.operatorsInUse(); }
    // True while the station is at its start level, where a logout changes nothing.
    bool startLevelFlag() const { return m_level == m_store.startLevel(); }

    bool loginByLevel();
    bool loginByOperator();
    // What the last refused login tried, for the activity log ("Level: 3", "Operator: Anna",
    // "Operator: ?" for a name that is no operator); empty when the last login was not refused.
    QString lastRefusal() const { return m_lastRefusal; }
    // Milliseconds before the next login is accepted; 0 when it may start now.
    qint64 loginWait() const;

    enum class Protection {
        NotNeeded, // the Administrator level has a password (or cannot be given one here)
        Set,       // the shop set it now
        Skipped,   // the shop skipped, which only the demo database offers
        Refused,   // the shop cancelled: the station must not be used unprotected
    };
    // At a station whose Administrator level has no password yet, asks the shop to set it
    // and offers the Supervisor one. maySkip offers a "skip" (the demo database only).
    Protection protectNewStation(bool maySkip);
    // Back to the start level, nobody logged in.
    void logout();
    // Closes the database; what was read stays in use, nothing more is saved.
    void close();

    const LoginStore &store() const { return m_store; }
    const LoginSetup &setup() const { return m_setup; }

private:
    const LoginLevel *currentLevel() const;
    void tell(const QString &text) const;
    // Asks until the new password is acceptable or the operator cancels.
    std::optional<NewPasswordAnswer> askNewPassword(LoginDialogs &dialogs, const NewPasswordRequest &request);
    bool setFirstPassword(LoginDialogs &dialogs, const LoginLevel &level);
    bool waitedLongEnough();
    void refuse(const QString &attempt);
    void accepted();

    LoginSetup m_setup;
    LoginStore m_store;
    qint32 m_level = LoginStore::OperatorLevel;
    QString m_operator;
    QString m_lastError;
    QString m_lastRefusal;
    int m_failures = 0;
    qint64 m_nextLoginAt = 0; // clock ticks
};
