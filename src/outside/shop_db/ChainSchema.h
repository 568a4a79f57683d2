#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The tables a chain of shops replicates, in the schema "chain". Head office and every shop
// hold the same tables under the same names, since logical replication finds a table on the
// other side by its name; which side writes which table is fixed:
// - head office writes the prices, the price settings and the chain's colours, and publishes
//   them to every shop, where stations read them beside the shop's own;
// - each shop writes its own dispense history into chain.history and chain.history_lines (from
//   its dispenses and lines, by trigger), and publishes it to head office, where the rows of
//   every shop meet, keyed by the dose's uid.
// Migration steps as in the shop's schema: step n brings the chain schema from n - 1 to n.
namespace ChainSchema
{
const QList<QStringList> &steps();
inline int version() { return int(steps().size()); }
// Brings the chain's tables on that server to version(), in one transaction; false with *error
// (the server's words) otherwise, or when a newer program set them up.
bool migrate(const QSqlDatabase &db, QString *error);

inline QString schema() { return QStringLiteral("chain"); }
// What head office publishes to the shops, and what each shop publishes to head office.
inline QString headOfficePublication() { return QStringLiteral("mixora_chain_published"); }
inline QString shopPublication() { return QStringLiteral("mixora_shop_history"); }
// The role the subscriptions log in as: it may replicate and read the published tables, no more.
inline QString replicationRole() { return QStringLiteral("mixora_chain"); }
// The subscription of a shop to head office (and its slot on head office), and head office's
// subscription to the shop (and its slot on the shop), by the shop's short name.
inline QString shopSubscription(const QString &slug) { return QStringLiteral("mixora_chain_") + slug; }
inline QString headOfficeSubscription(const QString &slug) { return QStringLiteral("mixora_history_") + slug; }
}
