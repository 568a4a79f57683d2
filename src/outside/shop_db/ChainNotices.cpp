/*
 * Builds the SQL that makes changes to three chain tables notify the stations, and runs it on a
 * given connection. The list from statements() is ordered: the trigger function comes first
 * because the triggers name it, and install() executes the list as it stands inside one
 * transaction, so a failing statement leaves none of the earlier ones applied.
 */
#include "outside/shop_db/ChainNotices.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ChainNotices
{

QStringList statements()
{
    QStringList out = {
        QStringLiteral("CREATE OR REPLACE FUNCTION chain.notify_prices() RETURNS trigger LANGUAGE plpgsql AS"
                       " $$BEGIN PERFORM pg_notify('%1', ''); RETURN NULL; END$$")
            .arg(pricesChannel()),
    };
    for (const char *table : {"prices", "price_settings", "colours"}) {
        const QString name = QString::fromLatin1(table);
        // One arg() call fills every %1, so "prices" gives the trigger prices_changed on
        // chain.prices. The ALTER statements come after both CREATEs because they name triggers
        // that must already exist.
        out << QStringLiteral("CREATE OR REPLACE TRIGGER %1_changed AFTER INSERT OR UPDATE OR DELETE ON chain.%1"
                              " FOR EACH ROW EXECUTE FUNCTION chain.notify_prices()")
                   .arg(name)
            // A truncate (a re-seed) has only a statement trigger.
            << QStringLiteral("CREATE OR REPLACE TRIGGER %1_emptied AFTER TRUNCATE ON chain.%1"
                              " FOR EACH STATEMENT EXECUTE FUNCTION chain.notify_prices()")
                   .arg(name)
            << QStringLiteral("ALTER TABLE chain.%1 ENABLE ALWAYS TRIGGER %1_changed").arg(name)
            << QStringLiteral("ALTER TABLE chain.%1 ENABLE ALWAYS TRIGGER %1_emptied").arg(name);
    }
    return out;
}

bool install(QSqlDatabase &db, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    for (const QString &statement : statements())
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            // The error text is already copied; the query lets go of its statement before the
            // transaction is rolled back.
            q.finish();
            db.rollback();
            return false;
        }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace ChainNotices
