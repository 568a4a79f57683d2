#include "outside/formula_db/FormulaRanks.h"

#include "outside/formula_db/DerivedTable.h"
#include "outside/utilities/ErrorText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool FormulaRanks::isCurrent(QSqlDatabase &main)
{
    return DerivedTable::isCurrent(main, QStringLiteral("rank_stamp"));
}

bool FormulaRanks::rebuild(QSqlDatabase &main, bool ownTransaction, QString *error)
{
    QSqlQuery q(main);
    QString failure;
    auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        failure = q.lastError().text();
        return false;
    };
    if (ownTransaction && !main.transaction())
        return failWith(error, main.lastError().text());
    // The orders are those of the lists' indexes (the columns' own collation, ties by id).
    bool ok = exec(QStringLiteral("CREATE TABLE IF NOT EXISTS formula_ranks (formula_id INTEGER PRIMARY KEY,"
                                  " by_code INTEGER NOT NULL, by_description INTEGER NOT NULL)"))
              && exec(QStringLiteral("DELETE FROM formula_ranks"))
              && exec(QStringLiteral("INSERT INTO formula_ranks (formula_id, by_code, by_description)"
                                     " SELECT id, row_number() OVER (ORDER BY parent_id, code, id),"
                                     " row_number() OVER (ORDER BY parent_id, description, id) FROM formulas"))
              && exec(DerivedTable::markCurrentSql(QStringLiteral("rank_stamp")));
    q.finish();
    return DerivedTable::finishRebuild(main, ownTransaction, ok, failure,
                                       QStringLiteral("The places of the formulas could not be stored: %1"), error);
}
