#include "outside/formula_db/DerivedTable.h"

#include "outside/utilities/ErrorText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace DerivedTable {

bool isCurrent(QSqlDatabase &main, const QString &stampKey)
{
    QSqlQuery q(main);
    q.prepare(QStringLiteral("SELECT (SELECT value FROM info WHERE key = 'stamp'), (SELECT value FROM info WHERE key = ?)"));
    q.addBindValue(stampKey);
    if (!q.exec() || !q.next())
        return false;
    return !q.value(1).isNull() && q.value(0).toString() == q.value(1).toString();
}

QString markCurrentSql(const QString &stampKey)
{
    return QStringLiteral("INSERT OR REPLACE INTO info (key, value)"
                          " SELECT '%1', coalesce((SELECT value FROM info WHERE key = 'stamp'), '')")
        .arg(stampKey);
}

bool finishRebuild(QSqlDatabase &main, bool ownTransaction, bool ok, QString failure, const QString &what,
                   QString *error)
{
    if (ownTransaction) {
        ok = ok && main.commit();
        if (!ok) {
            if (failure.isEmpty())
                failure = main.lastError().text();
            main.rollback();
        }
    }
    if (!ok)
        return failWith(error, what.arg(failure));
    return true;
}

} // namespace DerivedTable
