/*
 * Numbers the formulas by code and by description in formula_ranks, in one statement or slice by
 * slice. The sliced build goes through the formulas twice: phase 0 inserts the rows with their
 * code numbers, and phase 1 fills the description numbers into those rows, so the phases cannot be
 * swapped. After each slice it notes the phase, the count so far and the last id in the database,
 * and the next slice goes on from there. The stamp is set only after phase 1.
 */
#include "outside/formula_db/FormulaRanks.h"

#include "outside/formula_db/DerivedTable.h"
#include "outside/utilities/ErrorText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace {

// isCurrent() and rebuild() repeat this key as a literal, and rebuild() repeats the table's
// definition too; a change here must be made there as well.
const QString RankStampKey = QStringLiteral("rank_stamp");
const QString RankProgressKey = QStringLiteral("rank_build");
const QString RankTableSql = QStringLiteral("CREATE TABLE IF NOT EXISTS formula_ranks (formula_id INTEGER PRIMARY KEY,"
                                         " by_code INTEGER NOT NULL, by_description INTEGER NOT NULL)");

// A slice is the next sliceRows formulas of the order after the last one numbered, found
// through the list's own index (parent, column, id); their numbers run on from those before.
// Where a slice starts is read from the note each time, so a build picks up another's work.
class RankSlices final : public DerivedTable::SlicedRebuild
{
public:
    // At least one row per slice, which also keeps the offset m_rows - 1 in slice() from going
    // negative.
    RankSlices(QSqlDatabase main, int rows) : m_db(std::move(main)), m_rows(qMax(1, rows)) {}

    bool next(QString *error) override
    {
        if (m_done)
            return true;
        // Filled by the slice and taken over only when runSlice succeeds, so a failed slice leaves
        // the reported progress as it was.
        State state;
        if (!DerivedTable::runSlice(m_db, QStringLiteral("The places of the formulas could not be stored: %1"),
                                    [&](QString *failure) { return slice(state, failure); }, error))
            return false;
        m_state = state;
        m_done = state.finished;
        return true;
    }
    bool done() const override { return m_done; }
    int percent() const override
    {
        if (m_done)
            return 100;
        if (m_total <= 0)
            return 0;
        // Each phase is worth half: with 1000 formulas, phase 1 and 500 of them numbered, (1000 +
        // 500) * 50 / 1000 = 75. 100 is kept for the marked table.
        return int(qMin<qint64>(99, (m_state.phase * m_total + m_state.count) * 50 / m_total));
    }

private:
    struct State
    {
        int phase = 0;         // 0: by code, 1: by description
        qint64 count = 0;      // formulas numbered in this phase
        QString lastId;        // the last of them; empty before the first
        bool finished = false; // marked current
    };

    bool exec(QSqlQuery &q, QString *failure)
    {
        if (q.exec())
            return true;
        *failure = q.lastError().text();
        return false;
    }

    // slice() reads the three fields back by position, so their order and number must match there.
    bool note(const QString &stamp, const State &state, QString *failure)
    {
        return DerivedTable::notePoint(m_db, RankProgressKey, stamp,
                                       {QString::number(state.phase), QString::number(state.count), state.lastId},
                                       failure);
    }

    // Empties the table for a build of the present stamp.
    bool begin(const QString &stamp, QString *failure)
    {
        // Takes the old stamp away before emptying the table, so that it cannot pass for current
        // while it is being filled. The default State noted at the end means phase 0 with nothing
        // numbered; the first numbers are given by the next slice.
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("DELETE FROM info WHERE key = ?"));
        q.addBindValue(RankStampKey);
        if (!exec(q, failure))
            return false;
        q.prepare(RankTableSql);
        if (!exec(q, failure))
            return false;
        q.prepare(QStringLiteral("DELETE FROM formula_ranks"));
        if (!exec(q, failure))
            return false;
        if (q.exec(QStringLiteral("SELECT count(*) FROM formulas")) && q.next())
            m_total = q.value(0).toLongLong();
        return note(stamp, State(), failure);
    }

    bool slice(State &state, QString *failure)
    {
        // Another build may have finished the table since the last call.
        if (FormulaRanks::isCurrent(m_db)) {
            state.finished = true;
            return true;
        }
        const QString stamp = DerivedTable::stampOf(m_db);
        const QStringList fields = DerivedTable::resumePoint(m_db, RankProgressKey, stamp);
        if (fields.size() != 3)
            return begin(stamp, failure);
        state.phase = fields.at(0).toInt();
        state.count = fields.at(1).toLongLong();
        state.lastId = fields.at(2);
        // A resumed build has not been through begin(), so the total for percent() is counted
        // here.
        if (m_total <= 0) {
            QSqlQuery count(m_db);
            if (count.exec(QStringLiteral("SELECT count(*) FROM formulas")) && count.next())
                m_total = count.value(0).toLongLong();
        }
        const QString col = state.phase == 0 ? QStringLiteral("code") : QStringLiteral("description");
        const QString key = QStringLiteral("(parent_id, %1, id)").arg(col);
        QSqlQuery q(m_db);
        // The key the slice starts after: below every row before the first slice.
        QVariantList after {std::numeric_limits<qint64>::min(), QStringLiteral(""), std::numeric_limits<qint64>::min()};
        // The note holds just the id; the full sort key is read from that formula's row. If the
        // formula is gone, the numbers given so far can no longer be relied on and the build
        // starts over.
        if (!state.lastId.isEmpty()) {
            q.prepare(QStringLiteral("SELECT parent_id, %1, id FROM formulas WHERE id = ?").arg(col));
            q.addBindValue(state.lastId.toLongLong());
            if (!exec(q, failure))
                return false;
            if (!q.next())
                return begin(stamp, failure); // the formulas changed under the same stamp
            after = {q.value(0), q.value(1), q.value(2)};
        }
        // Finds the last row of this slice. The row values compare column by column in the same
        // order as the sort, with the id settling ties, so no row is skipped or taken twice. With
        // 10 formulas and 4 rows per slice the slices end at the 4th and 8th; the third finds no
        // such row and takes the remaining 2.
        q.prepare(QStringLiteral("SELECT parent_id, %1, id FROM formulas WHERE %2 > (?, ?, ?)"
                                 " ORDER BY parent_id, %1, id LIMIT 1 OFFSET ?").arg(col, key));
        for (const QVariant &v : after)
            q.addBindValue(v);
        q.addBindValue(m_rows - 1);
        if (!exec(q, failure))
            return false;
        QVariantList through;
        if (q.next())
            through = {q.value(0), q.value(1), q.value(2)};
        q.finish();
        QString range = QStringLiteral("%1 > (?, ?, ?)").arg(key);
        if (!through.isEmpty())
            range += QStringLiteral(" AND %1 <= (?, ?, ?)").arg(key);
        // row_number() starts at 1 in every slice, so the count of the earlier slices is added:
        // after 50000 formulas the third row of the slice gets 50003.
        const QString numbered = QStringLiteral("SELECT id, ? + row_number() OVER (ORDER BY parent_id, %1, id) AS n"
                                                " FROM formulas WHERE %2").arg(col, range);
        q.prepare(state.phase == 0
                      ? QStringLiteral("INSERT OR REPLACE INTO formula_ranks (formula_id, by_code, by_description)"
                                       " SELECT id, n, 0 FROM (%1)").arg(numbered)
                      : QStringLiteral("UPDATE formula_ranks SET by_description = s.n FROM (%1) AS s"
                                       " WHERE formula_ranks.formula_id = s.id").arg(numbered));
        // Bound in the order of the placeholders in the text: the count from the select list, then
        // the lower key, then the upper key if there is one.
        q.addBindValue(state.count);
        for (const QVariant &v : after + through)
            q.addBindValue(v);
        if (!exec(q, failure))
            return false;
        // The next slice numbers on from this sum, so it has to equal the rows numbered in this
        // phase.
        state.count += q.numRowsAffected();
        q.finish();
        // A full slice only notes its end. If it happened to take the very last formula, the next
        // slice changes no rows and just closes the phase.
        if (!through.isEmpty()) {
            state.lastId = through.at(2).toString();
            return note(stamp, state, failure);
        }
        if (state.phase == 0) {
            // The second order is numbered from 1 again and from the first row, so count and last
            // id are reset along with the change of phase.
            state = State();
            state.phase = 1;
            return note(stamp, state, failure);
        }
        state.finished = DerivedTable::markCurrent(m_db, RankStampKey, RankProgressKey, failure);
        return state.finished;
    }

    QSqlDatabase m_db;
    int m_rows;
    bool m_done = false;
    qint64 m_total = 0;
    State m_state;
};

} // namespace

bool FormulaRanks::isCurrent(QSqlDatabase &main)
{
    return DerivedTable::isCurrent(main, QStringLiteral("rank_stamp"));
}

bool FormulaRanks::rebuild(QSqlDatabase &main, bool ownTransaction, QString *error)
{
    QSqlQuery q(main);
    QString failure;
    // Saves the error text at once; the chain below stops at the first failure, so the text
    // belongs to the statement that failed.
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
    // Releases the statement before finishRebuild ends the work.
    q.finish();
    return DerivedTable::finishRebuild(main, ownTransaction, ok, failure,
                                       QStringLiteral("The places of the formulas could not be stored: %1"), error);
}

std::unique_ptr<DerivedTable::SlicedRebuild> FormulaRanks::slicedRebuild(QSqlDatabase main, int sliceRows)
{
    return std::make_unique<RankSlices>(std::move(main), sliceRows);
}
