/*
 * Fills head office's history tables with generated dispenses, letting the database server make
 * the rows from number series instead of sending them one by one. A marker table, looked up by a
 * name built from the sizes, decides whether there is anything to do. The pause of the triggers,
 * the rows and the marker share one transaction, so they take effect together or not at all. Table
 * statistics are refreshed after the commit.
 */
#include "ChainHistoryFill.h"

#include <QSqlError>
#include <QSqlQuery>

QString ChainHistoryFill::name() const
{
    // The default sizes give "fill-10x1000000-45000+365-3". A change in one size gives another
    // name, and so another fill.
    return QStringLiteral("fill-%1x%2-%3+%4-%5").arg(shops).arg(dosesPerShop).arg(firstDay).arg(days).arg(linesPerDose);
}

bool ChainHistoryFill::run(const QSqlDatabase &headOffice, QString *error) const
{
    // The copy is a handle on the caller's own connection, so the transaction below runs there.
    QSqlDatabase db = headOffice;
    QSqlQuery q(db);
    const auto failed = [&] {
        *error = q.lastError().text();
        db.rollback();
        return false;
    };
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS chain_fill_marker (name TEXT PRIMARY KEY)")))
        return failed();
    q.prepare(QStringLiteral("SELECT 1 FROM chain_fill_marker WHERE name = ?"));
    q.addBindValue(name());
    if (!q.exec())
        return failed();
    if (q.next())
        return true;
    // PostgreSQL rolls back ALTER TABLE like any other change, so a fill that breaks off also gets
    // its triggers back.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // Rows that are all new need no look for a copy already there; the guard is back, enabled
    // for replication as before, when the fill commits.
    if (!q.exec(QStringLiteral("SET LOCAL statement_timeout = 0"))
        || !q.exec(QStringLiteral("ALTER TABLE chain.history DISABLE TRIGGER chain_skip_known"))
        || !q.exec(QStringLiteral("ALTER TABLE chain.history_lines DISABLE TRIGGER chain_skip_known")))
        return failed();
    for (int shop = 1; shop <= shops; ++shop) {
        // An SQL expression, not a value: shop 1 yields 's1-0', 's1-1' and so on. Both inserts use
        // it with the same n, which ties the lines to their dispense.
        const QString uid = QStringLiteral("'s%1-' || n").arg(shop);
        // The day grows evenly with n: by default n = 0 falls on 45000 and n = 999999 on 45000 +
        // 364 = 45364, the last day of the range. The bigint cast keeps n * days from overflowing
        // with larger sizes. The time is a fraction of a day below 1. The doubled percent signs
        // become SQL's modulo after the numbers are filled in.
        const QString history =
            QStringLiteral("INSERT INTO chain.history (uid, shop, station, day, time, job_number, customer, operator,"
                           " level, title, cans, formula, received)"
                           " SELECT %1, 'Shop %2', 'Counter ' || (1 + n %% 3), %3 + (n::bigint * %4 / %5)::int,"
                           " (n %% 997) / 997.0, 'J' || n, 'Customer ' || (n %% 5000), 'Operator ' || (n %% 7), 'Shop',"
                           " 'Colour ' || (n %% 20000), 1, '\\x00'::bytea, now()"
                           " FROM generate_series(0, %5 - 1) n")
                .arg(uid, QStringLiteral("%1").arg(shop, 2, 10, QLatin1Char('0')))
                .arg(firstDay)
                .arg(days)
                .arg(dosesPerShop)
                .replace(QStringLiteral("%%"), QStringLiteral("%"));
        if (!q.exec(history))
            return failed();
        if (linesPerDose > 0
            && !q.exec(QStringLiteral("INSERT INTO chain.history_lines (uid, can, line, colorant_id, required_cc,"
                                      " required_g, dispensed_cc, dispensed_g, difference, difference_pct, by_scale,"
                                      " to_dose, left_undosed)"
                                      " SELECT %1, 1, l, 1 + (n + l) % 12, 1.5 * l, 1.8 * l, 1.5 * l, 1.8 * l, 0, 0, 0,"
                                      " 1, 0 FROM generate_series(0, %2 - 1) n, generate_series(1, %3) l")
                           .arg(uid)
                           .arg(dosesPerShop)
                           .arg(linesPerDose)))
            return failed();
    }
    q.prepare(QStringLiteral("INSERT INTO chain_fill_marker (name) VALUES (?)"));
    q.addBindValue(name());
    // ENABLE ALWAYS matters: a trigger put back with plain ENABLE does not fire for rows that a
    // subscription applies.
    if (!q.exec() || !q.exec(QStringLiteral("ALTER TABLE chain.history ENABLE ALWAYS TRIGGER chain_skip_known"))
        || !q.exec(QStringLiteral("ALTER TABLE chain.history_lines ENABLE ALWAYS TRIGGER chain_skip_known")))
        return failed();
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    // The fill is already committed here, so an error returns false but leaves the rows and the
    // marker in place.
    if (!q.exec(QStringLiteral("ANALYZE chain.history")) || !q.exec(QStringLiteral("ANALYZE chain.history_lines"))) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
