#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

// The component's four rights of its own, next to the station's permissions. Their
// captions come from the station; the numbers are what the database stores.
enum class OwnRight : int {
    ManageLevels = 1,
    ManageOperators = 2,
    AutomaticShutDown = 3,
    ShowDesktop = 4,
};
constexpr int OwnRightCount = 4;

// The largest number of station permissions a level can hold rights over.
constexpr int MaxPermissions = 1024;

// A login level: what everybody logged in at it may do.
struct LoginLevel
{
    qint32 number = 0;
    QString name;
    QSet<int> permissions; // station permission numbers, 1-based
    QSet<int> ownRights;   // OwnRight values
    bool changePassword = false; // whoever is at the level may change its password
    QString passwordHash;        // Argon2id string; empty while no password was set

    bool hasPassword() const { return !passwordHash.isEmpty(); }
    bool hasPermission(int n) const { return permissions.contains(n); }
    bool hasOwnRight(OwnRight r) const { return ownRights.contains(int(r)); }
};

// A named operator working at one level with a password of their own.
struct LoginOperator
{
    QString name;
    qint32 level = 0;
    QString passwordHash;
};

// The outcome of a store or organise operation: the error text is for the operator.
struct LoginResult
{
    bool ok = true;
    QString error;

    static LoginResult success() { return {}; }
    static LoginResult failure(const QString &text) { return {false, text}; }
    explicit operator bool() const { return ok; }
};
