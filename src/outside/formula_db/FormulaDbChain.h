#pragma once

// Internal to the formula database component: what head office publishes to a shop of a chain
// (its prices, price settings and colours, in the shop server's schema "chain"), read beside the
// shop's own. The shop's own row of the same key always wins; a shop outside a chain has no such
// schema and reads exactly what it read before.

#include "outside/formula_db/FormulaDbContext.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace FormulaDbChain {

// Far above any number a shop's own table gives out, and below 2^53 so that the id survives
// every place it passes through as a JSON number.
constexpr qint64 ChainIdOffset = qint64(1) << 52;
inline bool isChainId(qint64 customId) { return customId >= ChainIdOffset; }

// Whether the server holds the chain's published tables (one look, when a store is opened or
// the prices are read again).
bool present(QSqlDatabase &db);

// What the custom formula reads select from on a chain shop, in place of the table
// custom_formulas: the shop's own formulas, then the chain's colours of the folder that no shop
// formula of the same keys hides. A chain colour's id is head office's plus ChainIdOffset, so that
// it never meets a shop formula's and a save of it can only add the shop's copy. The column
// "chain" tells the two apart.
QString customSource(const QString &folder);

// Head office's prices of the folder where the shop has none of its own (the shop's are read
// after these and override them), marking each in ctx.priceOrigin.
void loadPrices(QSqlDatabase &prices, const QString &folder, FormulaDbContext &ctx);
// The chain's price settings of the folder, for the keys the shop's own rows lack.
void addSettings(QSqlDatabase &prices, const QString &folder, QHash<QString, QString> *rows);

} // namespace FormulaDbChain
