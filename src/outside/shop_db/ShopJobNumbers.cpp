/*
 * Takes the next job number of a store part from the shared counter row. A single upsert creates
 * the row or advances it, and its RETURNING values fill *taken. A failure leaves *taken as it was,
 * puts the reason in *error and marks the shop as away.
 */
#include "outside/shop_db/ShopJobNumbers.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ShopJobNumbers
{

bool take(const ShopDbSettings &shop, const QString &storePart, const QDate &today, Taken *taken, QString *error)
{
    const ShopCall call;
    ShopDatabase db(shop);
    if (!db.open()) {
        *error = db.lastError();
        return false;
    }
    bool ok = false;
    {
        // The block ends the query's life before db.drop() below forgets the connection it runs
        // on.
        QSqlQuery q(db.database());
        // The right-hand sides read the row as it was: "later" compares months counted from year 0.
        q.prepare(QStringLiteral(
            "INSERT INTO job_numbers AS j (store, sequence, month, year) VALUES (?, 1, ?, ?)"
            " ON CONFLICT (store) DO UPDATE SET"
            " sequence = CASE WHEN excluded.year * 12 + excluded.month > j.year * 12 + j.month THEN 1"
            "                 WHEN j.sequence >= 9999 THEN 1 ELSE j.sequence + 1 END,"
            " month = CASE WHEN excluded.year * 12 + excluded.month > j.year * 12 + j.month THEN excluded.month"
            "              ELSE j.month END,"
            " year = CASE WHEN excluded.year * 12 + excluded.month > j.year * 12 + j.month THEN excluded.year"
            "             ELSE j.year END"
            " RETURNING sequence, month, year"));
        // With the row at 57 for 3/2025 (month count 24303), a date in 4/2025 counts 24304 and
        // gives 1 for 4/2025; a date in 2/2025 counts 24302 and gives 58, still for 3/2025.
        q.addBindValue(storePart);
        q.addBindValue(today.month());
        q.addBindValue(today.year());
        ok = q.exec() && q.next();
        if (ok) {
            // Month and year come from the row, not from today: they differ when this station's
            // clock is behind.
            taken->sequence = q.value(0).toInt();
            taken->month = q.value(1).toInt();
            taken->year = q.value(2).toInt();
        } else {
            *error = q.lastError().text();
        }
    }
    if (!ok) {
        // The connection may be the one that broke: the next take connects anew.
        db.drop();
        ShopStatus::instance().reportAway(*error);
    }
    return ok;
}

} // namespace ShopJobNumbers
