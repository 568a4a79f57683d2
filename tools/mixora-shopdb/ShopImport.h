#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QByteArray>
#include <QString>

// Copies a station's own dispense history ("Report.db" of its report folder) into the shop
// database. Every dispense keeps its uid, so a copy run twice adds nothing; a dispense of an
// old file that has none gets one derived from what it is (see derivedUid), the same on every
// run. The station's file is only read.
namespace ShopImport
{

struct Outcome
{
    int found = 0;   // dispenses in the station's file
    int added = 0;   // stored now
    int present = 0; // already in the shop database
    int failed = 0;  // could not be stored (error says the first reason)
    int pendingLeft = 0; // saves waiting in the station's Pending folder, not copied
    QString error;
};

enum class Result { Done, FileUnreadable, ServerAway, Incomplete };

Result run(const QString &reportFolder, const ShopDbSettings &shop, Outcome *outcome);

// The station's recent customers (LastCustomers.ini of its report folder) join the shop's; a
// name the shop knows already keeps its place in the shop's list.
struct CustomerOutcome
{
    int found = 0;
    int added = 0;
    int present = 0;
    QString error;
};
bool copyCustomers(const QString &reportFolder, const ShopDbSettings &shop, CustomerOutcome *outcome);

// The uid of a dispense that was stored before dispenses had one.
QString derivedUid(const QString &station, const QString &jobNumber, qint32 day, double time,
                   const QByteArray &formulaBytes);

} // namespace ShopImport
