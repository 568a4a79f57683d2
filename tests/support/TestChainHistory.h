#pragma once

// Head office's server of a chain in a test: the chain's tables on a test server's database,
// and the shops' history delivered into them as each shop's publication would. Header-only:
// the test support library does not link the shop database.
#include "outside/shop_db/ChainSchema.h"
#include "outside/shop_db/ShopDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace TestChainHistory {

// The server's connection of the thread, opened (and the shop's schema made) when it is not.
inline QSqlDatabase serverDatabase(const ShopDbSettings &server)
{
    ShopDatabase db(server);
    if (!db.database().isOpen())
        db.open();
    return db.database();
}

inline ::testing::AssertionResult createChainTables(const ShopDbSettings &server)
{
    QSqlQuery q(serverDatabase(server));
    for (const QStringList &step : ChainSchema::steps())
        for (const QString &statement : step)
            if (!q.exec(statement))
                return ::testing::AssertionFailure() << q.lastError().text().toStdString();
    return ::testing::AssertionSuccess();
}

// Moves what the server's own report tables hold (dispenses a shop's store saved there) into
// the chain's history under that shop's name.
inline ::testing::AssertionResult moveToChain(const ShopDbSettings &server, const QString &shopName)
{
    QSqlQuery q(serverDatabase(server));
    const QString columns = QStringLiteral("day, time, job_number, customer, operator, level, manual, extra,"
                                           " rules_number, title, is_custom, cans, formula");
    q.prepare(QStringLiteral("INSERT INTO chain.history (uid, shop, station, %1) SELECT uid, ?, station, %1 FROM dispenses")
                  .arg(columns));
    q.addBindValue(shopName);
    if (!q.exec()
        || !q.exec(QStringLiteral(
            "INSERT INTO chain.history_lines SELECT d.uid, l.can, l.line, l.colorant_id, l.required_cc, l.required_g,"
            " l.dispensed_cc, l.dispensed_g, l.difference, l.difference_pct, l.by_scale, l.to_dose, l.left_undosed,"
            " l.extra1, l.extra2, l.extra3, l.extra4 FROM lines l JOIN dispenses d ON d.id = l.dispense_id"))
        || !q.exec(QStringLiteral("DELETE FROM dispenses")))
        return ::testing::AssertionFailure() << q.lastError().text().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace TestChainHistory
