#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QString>

// Copies a station's own custom formulas and prices (CustomData.db and CustomPrices.db of each
// standard database's folder under the station's custom folder) into the shop database, for a
// station moving onto it. The station's files are only read.
//
// Run twice, nothing is copied twice: a formula counts as already there when the shop holds one
// with the same keys (first key case-blind, the other keys, base and can); a station whose file
// holds several formulas under the same keys brings as many as the shop lacks. A formula the
// shop holds already is left as the shop has it, and so is a price the shop has set: the shop's
// own data, maybe changed since by another station, wins over the file's.
namespace FormulaDbShopImport {

struct Outcome
{
    int formulasFound = 0;
    int formulasAdded = 0;
    int formulasPresent = 0;
    int pricesFound = 0;
    int pricesAdded = 0;
    int pricesPresent = 0;
    int failed = 0;  // rows that could not be read or stored (error says the first reason)
    QString error;
};

enum class Result { Done, ServerAway, Incomplete };

Result run(const QString &customFolder, const ShopDbSettings &shop, Outcome *outcome);

} // namespace FormulaDbShopImport
