#pragma once

// Internal to the formula database component: the custom formulas and the shop's own prices
// on the shop database, for a shop whose stations share them. Each standard database has a
// schema of its own on the server, holding the tables of the custom files under the same names,
// so that one set of statements serves the files and the server.

#include "outside/shop_db/ChainNotices.h"
#include "outside/shop_db/ShopDbSettings.h"

#include <QString>

namespace FormulaDbShop {

enum class Store { CustomData, CustomPrices };

// The notification a station sends after changing the shared prices or settings (and a chain
// shop's server after head office's changed).
inline QString pricesChannel()
{
    return ChainNotices::pricesChannel();
}

// Opens a connection under that name whose tables are those of the store for the standard
// database folder, creating the schema on first use. False (connection removed) with *error.
bool open(const ShopDbSettings &shop, const QString &connectionName, Store store, const QString &folder,
          QString *error);
// Whether the connection still answers; a dropped one is opened anew (same name, same store).
// False with *error when the server is away.
bool reach(const ShopDbSettings &shop, const QString &connectionName, Store store, const QString &folder,
           QString *error);

} // namespace FormulaDbShop
