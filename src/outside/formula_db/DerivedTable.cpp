/*
 * Keeps the bookkeeping of derived tables in `info`: a mark that copies the database's stamp once
 * a table is finished, and a progress note while it is being built. runSlice wraps one piece of
 * work in a transaction, inside which the body stores its rows and calls notePoint, or markCurrent
 * at the end. The next build asks resumePoint where to go on. Rows and note share a transaction,
 * so they land or vanish together.
 */
#include "outside/formula_db/DerivedTable.h"

#include "outside/utilities/ErrorText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The fields of a note are a stamp and numbers: they never hold this character.
const QChar Separator(0x1F);

bool run(QSqlQuery &q, QString *failure)
{
    if (q.exec())
        return true;
    if (failure)
        *failure = q.lastError().text();
    return false;
}

} // namespace

namespace DerivedTable {

bool isCurrent(QSqlDatabase &main, const QString &stampKey)
{
    QSqlQuery q(main);
    q.prepare(QStringLiteral("SELECT (SELECT value FROM info WHERE key = 'stamp'), (SELECT value FROM info WHERE key = ?)"));
    q.addBindValue(stampKey);
    if (!q.exec() || !q.next())
        return false;
    // A null mark means the table was never finished. A database without a stamp reads as empty
    // text here, which matches the empty mark that markCurrentSql writes in that case.
    return !q.value(1).isNull() && q.value(0).toString() == q.value(1).toString();
}

QString markCurrentSql(const QString &stampKey)
{
    // The key goes into the SQL text itself and is not bound, so it must not contain a quote.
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
            // The error is read before the rollback, which could replace it. A failure the body
            // already reported is kept, being nearer the cause.
            if (failure.isEmpty())
                failure = main.lastError().text();
            main.rollback();
        }
    }
    if (!ok)
        return failWith(error, what.arg(failure));
    return true;
}

QString stampOf(QSqlDatabase &main)
{
    QSqlQuery q(main);
    return q.exec(QStringLiteral("SELECT coalesce((SELECT value FROM info WHERE key = 'stamp'), '')")) && q.next()
               ? q.value(0).toString()
               : QString();
}

QStringList resumePoint(QSqlDatabase &main, const QString &progressKey, const QString &stamp)
{
    QSqlQuery q(main);
    q.prepare(QStringLiteral("SELECT value FROM info WHERE key = ?"));
    q.addBindValue(progressKey);
    if (!q.exec() || !q.next())
        return {};
    QStringList fields = q.value(0).toString().split(Separator);
    // A note of stamp S with fields 120 and 40 comes back as 120 and 40. Under another stamp it
    // yields nothing, and the build starts afresh.
    if (fields.size() < 2 || fields.takeFirst() != stamp)
        return {};
    return fields;
}

bool notePoint(QSqlDatabase &main, const QString &progressKey, const QString &stamp, const QStringList &fields,
               QString *failure)
{
    QSqlQuery q(main);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO info (key, value) VALUES (?, ?)"));
    q.addBindValue(progressKey);
    q.addBindValue(QStringList(QStringList {stamp} + fields).join(Separator));
    return run(q, failure);
}

bool runSlice(QSqlDatabase &main, const QString &what, const std::function<bool(QString *failure)> &body,
              QString *error)
{
    QString failure;
    {
        QSqlQuery q(main);
        q.prepare(QStringLiteral("BEGIN IMMEDIATE"));
        if (!run(q, &failure))
            return failWith(error, what.arg(failure));
    }
    const bool ok = body(&failure);
    // The transaction begun above belongs to this function, hence true: finishRebuild commits or
    // rolls it back.
    return finishRebuild(main, true, ok, failure, what, error);
}

bool markCurrent(QSqlDatabase &main, const QString &stampKey, const QString &progressKey, QString *failure)
{
    // Both statements belong in the caller's slice, so that no crash can leave a marked table with
    // its note or drop the note of an unmarked one.
    QSqlQuery q(main);
    if (!q.prepare(markCurrentSql(stampKey)) || !run(q, failure))
        return false;
    q.prepare(QStringLiteral("DELETE FROM info WHERE key = ?"));
    q.addBindValue(progressKey);
    return run(q, failure);
}

} // namespace DerivedTable
