#pragma once

#include "outside/login/LoginText.h"
#include "outside/login/LoginTypes.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class LoginSetup;
class QSqlQuery;
class ShopDatabase;
struct ShopDbSettings;

// The levels, operators and the two settings of the login database (Login.db, SQLite).
// Reads answer from memory; every change is written in one transaction and the memory
// is then reloaded from the file, so both never disagree. When the file cannot be used
// the store holds the default levels in memory and refuses every change, so that a
// damaged file neither crashes the station nor hands out rights it would not have.
class LoginStore
{
public:
    static constexpr int SchemaVersion = 1;
    static constexpr int MinimumPasswordLength = 4;

    // The numbers of the levels of a new installation (see defaultLevels()).
    static constexpr qint32 OperatorLevel = 1;
    static constexpr qint32 SupervisorLevel = 2;
    static constexpr qint32 AdministratorLevel = 3;

    // setup supplies translated texts; may be null (English defaults).
    explicit LoginStore(const LoginSetup *setup = nullptr);
    ~LoginStore();
    LoginStore(const LoginStore &) = delete;
    LoginStore &operator=(const LoginStore &) = delete;

    // Opens the database, creating it with the default levels when the file is missing.
    // A file that is not a readable login database of this or an older version is
    // left untouched: the store then falls back to the defaults, read-only.
    LoginResult open(const QString &path);
    // The shop's operators and levels on its database (a new shop database gets the default
    // levels). With the server away the station's own file at fallbackPath is read instead,
    // read-only, so that the station neither stops nor hands out rights the shop took away.
    LoginResult openShop(const ShopDbSettings &shop, const QString &fallbackPath);
    bool shared() const { return m_shop != nullptr; }
    // Reads the shop's operators and levels again: another station may have changed them.
    bool refresh();
    // Drops the file (if any) and holds the defaults in memory, read-only.
    void useDefaults();
    // Closes the file; the data stay readable, changes are refused.
    void close();
    bool isWritable() const { return m_writable; }
    QString path() const { return m_path; }

    const QList<LoginLevel> &levels() const { return m_levels; }
    const LoginLevel *level(qint32 number) const;
    const QList<LoginOperator> &operators() const { return m_operators; }
    // Operator names compare without case.
    const LoginOperator *findOperator(const QString &name) const;
    bool operatorsInUse() const { return m_operatorsInUse; }
    // The level the station is at when nobody logged in; it needs no password.
    qint32 startLevel() const { return m_startLevel; }

    // The new level gets the next free number and no rights; number receives it.
    LoginResult addLevel(const QString &name, qint32 *number = nullptr);
    // Writes name, rights and change-password flag of the level with that number.
    LoginResult updateLevel(const LoginLevel &level);
    LoginResult setLevelPassword(qint32 number, const QString &password);
    LoginResult deleteLevel(qint32 number);
    LoginResult setStartLevel(qint32 number);

    LoginResult addOperator(const QString &name, qint32 level, const QString &password);
    LoginResult setOperatorLevel(const QString &name, qint32 level);
    LoginResult setOperatorPassword(const QString &name, const QString &password);
    LoginResult deleteOperator(const QString &name);
    LoginResult setOperatorsInUse(bool inUse);

    // Whether a new password may be used: long enough and typed the same twice.
    LoginResult checkNewPassword(const QString &password, const QString &repeated) const;
    LoginResult hashNewPassword(const QString &password, QString *hash) const;

    // A new installation: 1 "Operator" (the start level, everyday rights, may not change
    // its password), 2 "Supervisor" (every station permission, manages operators) and
    // 3 "Administrator" (every right). No level has a password: the first login at a
    // level asks for one (see LoginComponent::loginByLevel).
    static QList<LoginLevel> defaultLevels(const LoginSetup *setup);
    // The everyday permissions of the default start level.
    static QSet<int> everydayPermissions();

private:
    QString text(LoginText id) const;
    LoginResult failure(LoginText id, const QString &detail = {}) const;
    LoginResult write(const std::function<bool(QSqlQuery &)> &body);
    LoginResult validLevelName(const QString &name, qint32 except) const;
    bool load(QString *error);
    bool createFile(const QString &path, QString *error) const;
    bool seedShop(QString *error);
    QString settingsTable() const;

    const LoginSetup *m_setup;
    QString m_connection;
    QString m_path;
    bool m_writable = false;
    QList<LoginLevel> m_levels;
    QList<LoginOperator> m_operators;
    bool m_operatorsInUse = false;
    qint32 m_startLevel = OperatorLevel;
    std::unique_ptr<ShopDatabase> m_shop;
};
