/*
 * Converts formula colours to CIELAB and stores the result, so that it need not be worked out
 * again each time. For the main database the result goes into formula_lab, filled either by
 * rebuild in one pass or by LabSlices, which does a limited number of formulas per call. Both
 * convert distinct colours, put them into a temporary table and join that to formulas, and both
 * write a stamp as their last step, which isCurrent then looks for. Custom formulas have no stamp:
 * fillCustom updates the rows whose lab_l is still NULL.
 */
#include "outside/formula_db/FormulaLab.h"

#include "outside/formula_db/DerivedTable.h"
#include "outside/colour/ColourScience.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/utilities/ErrorText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace {

// The text "lab_stamp" is also written out in isCurrent and rebuild, so a change here has to be
// made there as well.
const QString LabStampKey = QStringLiteral("lab_stamp");
const QString LabProgressKey = QStringLiteral("lab_build");

// Where a slice starts is read from the note each time, so a build picks up another's work.
class LabSlices final : public DerivedTable::SlicedRebuild
{
public:
    // At least one row per slice: with 0 the OFFSET query would return the slice's own first id as
    // its end, and the build would never advance.
    LabSlices(QSqlDatabase main, int rows) : m_db(std::move(main)), m_rows(qMax(1, rows)) {}

    bool next(QString *error) override
    {
        if (m_done)
            return true;
        // slice works on local copies, and the members take them over only after runSlice has
        // succeeded, so a failed slice leaves done() and percent() as they were.
        qint64 from = m_from;
        bool finished = false;
        if (!DerivedTable::runSlice(m_db, QStringLiteral("The colours of the formulas could not be stored: %1"),
                                    [&](QString *failure) { return slice(from, finished, failure); }, error))
            return false;
        m_from = from;
        m_done = finished;
        return true;
    }
    bool done() const override { return m_done; }
    int percent() const override
    {
        if (m_done)
            return 100;
        // The initial bounds 0 and -1 mean that the id range has not been read yet, or that there
        // are no formulas.
        if (m_maxId < m_minId)
            return 0;
        // Measures progress by id and not by row count, so gaps in the ids make it uneven. With
        // ids 1 to 200 and the next slice starting at 101 it gives 100 * 100 / 200 = 50. qMax
        // keeps the lowest qint64, the starting value of m_from, out of the subtraction, which
        // would overflow. 100 is kept for a finished build.
        return int(qBound(qint64(0), (qMax(m_from, m_minId) - m_minId) * 100 / (m_maxId - m_minId + 1), qint64(99)));
    }

private:
    bool exec(QSqlQuery &q, QString *failure)
    {
        if (q.exec())
            return true;
        *failure = q.lastError().text();
        return false;
    }

    // Empties the table for a build of the present stamp.
    bool begin(const QString &stamp, qint64 &from, QString *failure)
    {
        QSqlQuery q(m_db);
        // The lowest possible id, so that the first slice also takes in zero or negative ids.
        from = std::numeric_limits<qint64>::min();
        // The stamp is removed along with the rows, so the table carries none until the last slice
        // has written its part.
        q.prepare(QStringLiteral("DELETE FROM info WHERE key = ?"));
        q.addBindValue(LabStampKey);
        if (!exec(q, failure))
            return false;
        q.prepare(QStringLiteral("DELETE FROM formula_lab"));
        return exec(q, failure) && DerivedTable::notePoint(m_db, LabProgressKey, stamp, {QString::number(from)}, failure);
    }

    // from: the first formula id the slice does, and after it the first of the next one.
    bool slice(qint64 &from, bool &finished, QString *failure)
    {
        // Asked on each call, because the table may have been completed by another build since the
        // last slice.
        if (FormulaLab::isCurrent(m_db)) {
            finished = true;
            return true;
        }
        QSqlQuery q(m_db);
        // Needed for percent() only. min and max over an empty table still return one row, holding
        // NULLs, hence the isNull test.
        if (m_maxId < m_minId && q.exec(QStringLiteral("SELECT min(id), max(id) FROM formulas")) && q.next()
            && !q.value(0).isNull()) {
            m_minId = q.value(0).toLongLong();
            m_maxId = q.value(1).toLongLong();
        }
        const QString stamp = DerivedTable::stampOf(m_db);
        const QStringList fields = DerivedTable::resumePoint(m_db, LabProgressKey, stamp);
        // Without a usable note this call only empties the table and notes the starting point; the
        // first rows are converted by the next call.
        if (fields.size() != 1)
            return begin(stamp, from, failure);
        from = fields.at(0).toLongLong();
        // Finds the first id after this slice. With 2 rows per slice and ids 3, 5, 9, 12, the
        // first slice gets 9 and covers 3 and 5; the second starts at 9, finds no further id and
        // is the last.
        q.prepare(QStringLiteral("SELECT id FROM formulas WHERE id >= ? ORDER BY id LIMIT 1 OFFSET ?"));
        q.addBindValue(from);
        q.addBindValue(m_rows);
        if (!exec(q, failure))
            return false;
        const bool last = !q.next();
        const qint64 until = last ? from : q.value(0).toLongLong();
        // The last slice has no upper bound. An empty formulas table also ends up here, and is
        // marked current with no rows.
        const QString range = last ? QStringLiteral("f.id >= ?") : QStringLiteral("f.id >= ? AND f.id < ?");
        // Binds in the order of the placeholders in range, so it must follow the prepare of a
        // statement that ends with that range.
        auto bindRange = [&] {
            q.addBindValue(from);
            if (!last)
                q.addBindValue(until);
        };
        // Each distinct colour of the slice is converted once, the rows then joined in SQL.
        q.prepare(QStringLiteral("SELECT DISTINCT f.color FROM formulas f WHERE %1").arg(range));
        bindRange();
        if (!exec(q, failure))
            return false;
        QList<quint32> colours;
        while (q.next())
            colours << quint32(q.value(0).toLongLong());
        const QList<Colour::Lab> labs = Colour::labsFromOle(colours);
        q.prepare(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS colour_lab (color INTEGER PRIMARY KEY, l REAL, a REAL, b REAL)"));
        if (!exec(q, failure))
            return false;
        // The temporary table outlives a slice on this connection. Colours left from the previous
        // slice would collide with the primary key when they occur again.
        q.prepare(QStringLiteral("DELETE FROM temp.colour_lab"));
        if (!exec(q, failure))
            return false;
        q.prepare(QStringLiteral("INSERT INTO temp.colour_lab (color, l, a, b) VALUES (?, ?, ?, ?)"));
        // Colours and labs are parallel lists: entry i of one belongs to entry i of the other.
        for (qsizetype i = 0; i < colours.size(); ++i) {
            q.addBindValue(qint64(colours.at(i)));
            q.addBindValue(labs.at(i).L);
            q.addBindValue(labs.at(i).a);
            q.addBindValue(labs.at(i).b);
            if (!exec(q, failure))
                return false;
        }
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO formula_lab (formula_id, color, l, a, b)"
                                 " SELECT f.id, f.color, c.l, c.a, c.b FROM formulas f"
                                 " JOIN temp.colour_lab c ON c.color = f.color WHERE %1").arg(range));
        bindRange();
        if (!exec(q, failure))
            return false;
        q.finish();
        if (!last) {
            from = until;
            // The note is written in the same runSlice step as the rows, so the next slice
            // continues exactly where these end.
            return DerivedTable::notePoint(m_db, LabProgressKey, stamp, {QString::number(from)}, failure);
        }
        // A stamp that could not be written leaves finished false and fails the slice, so the
        // build does not count as done.
        finished = DerivedTable::markCurrent(m_db, LabStampKey, LabProgressKey, failure);
        return finished;
    }

    // A QSqlDatabase is a handle to a shared connection, which must stay open for as long as this
    // object is used.
    QSqlDatabase m_db;
    int m_rows;
    bool m_done = false;
    // Used for percent() only; the start of a slice comes from the stored note.
    qint64 m_from = std::numeric_limits<qint64>::min();
    qint64 m_minId = 0;
    qint64 m_maxId = -1;
};

} // namespace

bool FormulaLab::isCurrent(QSqlDatabase &main)
{
    return DerivedTable::isCurrent(main, QStringLiteral("lab_stamp"));
}

// Writes the stamp without looking at the rows, so formula_lab must already match the formulas
// when this is called.
bool FormulaLab::markCurrent(QSqlDatabase &main, QString *error)
{
    QSqlQuery q(main);
    if (q.exec(DerivedTable::markCurrentSql(LabStampKey)))
        return true;
    return failWith(error, q.lastError().text());
}

// With ownTransaction false the caller must already have a transaction open if the steps are to
// succeed or fail together.
bool FormulaLab::rebuild(QSqlDatabase &main, bool ownTransaction, QString *error)
{
    QSqlQuery q(main);
    QString failure;
    // Keeps the error text of the failing step; the ok && chains then skip the remaining steps, so
    // it is not overwritten.
    auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        failure = q.lastError().text();
        return false;
    };
    if (ownTransaction && !main.transaction())
        return failWith(error, main.lastError().text());
    // Formulas share colours: each distinct one is converted once, the rows then joined in SQL.
    QList<quint32> colours;
    bool ok = exec(QStringLiteral("SELECT DISTINCT color FROM formulas"));
    while (ok && q.next())
        colours << quint32(q.value(0).toLongLong());
    const QList<Colour::Lab> labs = Colour::labsFromOle(colours);
    ok = ok && exec(QStringLiteral("DROP TABLE IF EXISTS temp.colour_lab"))
         && exec(QStringLiteral("CREATE TEMP TABLE colour_lab (color INTEGER PRIMARY KEY, l REAL, a REAL, b REAL)"));
    if (ok) {
        ok = q.prepare(QStringLiteral("INSERT INTO temp.colour_lab (color, l, a, b) VALUES (?, ?, ?, ?)"));
        for (qsizetype i = 0; ok && i < colours.size(); ++i) {
            q.addBindValue(qint64(colours.at(i)));
            q.addBindValue(labs.at(i).L);
            q.addBindValue(labs.at(i).a);
            q.addBindValue(labs.at(i).b);
            ok = q.exec();
        }
        if (!ok)
            failure = q.lastError().text();
    }
    // The old rows are deleted only once all colours are converted, and the stamp comes last,
    // after the new rows are in.
    ok = ok && exec(QStringLiteral("DELETE FROM formula_lab"))
         && exec(QStringLiteral("INSERT INTO formula_lab (formula_id, color, l, a, b)"
                                " SELECT f.id, f.color, c.l, c.a, c.b FROM formulas f"
                                " JOIN temp.colour_lab c ON c.color = f.color"))
         && exec(DerivedTable::markCurrentSql(QStringLiteral("lab_stamp")));
    // Runs after a failure too, and calls q.exec directly so that an error here does not replace
    // the text in failure.
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.colour_lab"));
    q.finish();
    return DerivedTable::finishRebuild(main, ownTransaction, ok, failure,
                                       QStringLiteral("The colours of the formulas could not be stored: %1"), error);
}

std::unique_ptr<DerivedTable::SlicedRebuild> FormulaLab::slicedRebuild(QSqlDatabase main, int sliceRows)
{
    return std::make_unique<LabSlices>(std::move(main), sliceRows);
}

// Can be called repeatedly: rows that already have a lab_l are not selected, and with nothing to
// fill no transaction is opened.
bool FormulaLab::fillCustom(QSqlDatabase &custom, QString *error)
{
    QSqlQuery q(custom);
    if (!q.exec(QStringLiteral("SELECT id, data FROM custom_formulas WHERE lab_l IS NULL")))
        return failWith(error, q.lastError().text());
    // The rows are collected first and the query finished, so the table is not being read while it
    // is updated.
    QList<QPair<qint64, quint32>> missing;
    while (q.next()) {
        // Only a formula that has a colour gets one: the colour column is 0 (black) otherwise.
        const QJsonObject data = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        // Data of {"color": 255} gives pure red, 255. A formula without the key keeps its NULL and
        // is read again on the next call.
        if (data.contains(QStringLiteral("color")))
            missing.append({q.value(0).toLongLong(), quint32(data.value(QStringLiteral("color")).toInteger())});
    }
    q.finish();
    if (missing.isEmpty())
        return true;
    if (!custom.transaction())
        return failWith(error, custom.lastError().text());
    bool ok = q.prepare(QStringLiteral("UPDATE custom_formulas SET lab_l = ?, lab_a = ?, lab_b = ? WHERE id = ?"));
    for (const auto &[id, colour] : missing) {
        if (!ok)
            break;
        const Colour::Lab lab = Colour::labFromOle(colour);
        q.addBindValue(lab.L);
        q.addBindValue(lab.a);
        q.addBindValue(lab.b);
        q.addBindValue(id);
        ok = q.exec();
    }
    // Taken before finish and rollback, while q still holds the error of the failed prepare or
    // update. It is empty when only the commit fails, and the connection's error is used then.
    const QString failure = q.lastError().text();
    q.finish();
    // After a failed update the commit is not attempted, and the rollback undoes the rows already
    // updated in this call.
    if (!ok || !custom.commit()) {
        custom.rollback();
        return failWith(error, failure.isEmpty() ? custom.lastError().text() : failure);
    }
    return true;
}
