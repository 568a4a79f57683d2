#pragma once

#include <QString>
#include <QStringList>

// What the chain commands are given and what they answer.
namespace ChainCommand
{

// The exit codes of the chain commands (beside the tool's 0 done, 1 a server does not answer
// or refuses, 2 usage).
enum Exit {
    Done = 0,
    ServerAway = 1,
    UsageError = 2,
    NotInChain = 5,     // head office not initialised, or no such shop in the chain
    AlreadyAdded = 6,   // the shop is in the chain already
    NotFit = 7,         // a server cannot replicate: wal_level, slots, senders or workers
    SlotLost = 8,       // status: a shop fell behind past recovery and must be re-seeded
    NotConnected = 9,   // status: a shop's link is down at the moment
};

struct Options {
    QString headOfficeService; // the administrator's service for head office
    QString shopService;       // ... and for the shop
    QString shopName;          // the shop's name on the records (default: its service)
    // How each server reaches the other, read by that server's libpq (its pg_service.conf and
    // password file): default "service=<the same service name>".
    QString headOfficeLink;
    QString shopLink;
};

struct Outcome {
    int code = Done;
    QStringList lines; // for standard output
    QString error;     // for standard error when code is not Done
};

// A name fit for a subscription or a slot: lower case letters, digits and "_"; empty when the
// name holds none of them.
QString slugOf(const QString &shopName);
// Whether a connection string holds a password (refused: it would be stored in the catalog).
bool holdsPassword(const QString &link);

} // namespace ChainCommand
