#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

inline QString schema() { return QStringLiteral("chain"); }
// What head office publishes to the shops, and what each shop publishes to head office.
inline QString headOfficePublication() { return QStringLiteral("mixora_chain_published"); }
inline QString shopPublication() { return QStringLiteral("mixora_shop_history"); }
}
