// FormulaDbConnection: selection paths and the queries behind the selection grids. Every
// query reads one page through an index, so a grid stays quick on lists of any length; the
// length of a formula list and a row's place in it come from the formulas' numbered places.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/shop_db/ShopCall.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

// Feeds the selection grids: it resolves a path of chosen entries, then counts, pages and searches
// the rows below it. rowSource() turns a path and level into a RowSource, the SQL pieces that
// levelRowCount(), levelRows() and levelFirstMatch() complete with filter, order and limits.
// Because "from" already ends in a WHERE condition, additions begin with AND, and their values are
// bound after those in "binds". Lists with a rankColumn are counted and searched by subtracting
// ranks, the others with count(*). Custom formulas have their own three methods on a separate
// connection.
struct FormulaDbConnection::RowSource
{
    QString from; // FROM ... WHERE ...
    QVariantList binds;
    QString idColumn;
    QString codeColumn;
    QString descriptionColumn;
    QString colorColumn; // empty for selection entries
    QString sortColumn;
    QString rankColumn; // formula_ranks' number in the sort order; empty when the list has none
};

namespace {

// Upper end of the range of texts that start with prefix.
QString prefixEnd(const QString &prefix)
{
    // U+10FFFF is the highest code point, so the range from the prefix up to this text holds what
    // begins with it. For "AB" it includes "AB" and "ABC" but not "AC". A range can use an index
    // on the column, which a LIKE with a leading % cannot.
    return prefix + QString::fromUcs4(U"\U0010FFFF");
}

// Builds a LIKE pattern that finds the text anywhere and takes % and _ in it literally. The query
// must declare the backslash as its ESCAPE character, as filterClause() does.
QString likePattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to come first; later it would also double the ones added for % and _. The
    // text 50%_a becomes %50\%\_a% in the end.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void bindAll(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
}

// The WHERE additions of a filter, with their bound values.
QString filterClause(const FormulaDbConnection::RowQuery &query, const QString &sortColumn, const QString &codeColumn,
                     const QString &descriptionColumn, QVariantList *binds)
{
    // A blank filter adds neither SQL nor values. Otherwise two values are appended, in the order
    // of the placeholders in the returned text, so the caller must bind nothing between its own
    // values and these.
    const QString text = query.filter.trimmed();
    if (text.isEmpty())
        return {};
    if (query.contains) {
        *binds << likePattern(text) << likePattern(text);
        return QStringLiteral(" AND (%1 LIKE ? ESCAPE '\\' OR %2 LIKE ? ESCAPE '\\')").arg(codeColumn, descriptionColumn);
    }
    *binds << text << prefixEnd(text);
    // The prefix filter looks only at the column the list is sorted by, so the matches are
    // neighbours in the list. rankAtEnd() uses the same range, which keeps the row count equal to
    // the rows delivered.
    return QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(sortColumn);
}

} // namespace

// Puts the entry with this id at the given level of the path. Selection levels run from 1 to
// levelCount - 1, as the last level is the formulas, and a level can be chosen only when those
// above it are filled. On failure the path stays unchanged.
bool FormulaDbConnection::chooseLevel(SelectionPath &path, int level, qint64 id) const
{
    if (!isConnected() || level < 1 || level >= m_ctx->info.levelCount || level > path.count() + 1)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    // The level and parent are tested along with the id, so an entry from another branch is
    // refused. Entries of level 1 have parent 0.
    q.prepare(QStringLiteral("SELECT code, description FROM selections WHERE id = ? AND level = ? AND parent_id = ?"));
    q.addBindValue(id);
    q.addBindValue(level);
    q.addBindValue(level > 1 ? path.id(level - 1) : qint64(0));
    if (!q.exec()) {
        noteError(q.lastError().text());
        return false;
    }
    if (!q.next())
        return false;
    // Entries below the chosen level belonged to the old choice. With three entries in the path,
    // choosing level 2 keeps the first, replaces the second and drops the third.
    path.truncate(level - 1);
    path.m_entries.append({level, id, q.value(0).toString(), q.value(1).toString()});
    return true;
}

// Does the same as chooseLevel() for a text, which must equal a code or description after
// trimming. Codes are tried first, so a description counts only when no code under this parent
// fits.
bool FormulaDbConnection::chooseLevelByText(SelectionPath &path, int level, const QString &text) const
{
    if (!isConnected() || level < 1 || level >= m_ctx->info.levelCount || level > path.count() + 1)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    for (const QString &column : {QStringLiteral("code"), QStringLiteral("description")}) {
        // Only the column name, one of the two literals above, is put into the SQL; the text is
        // bound. If several entries share it, the one with the lowest id is taken, so repeated
        // calls agree.
        q.prepare(QStringLiteral("SELECT id, code, description FROM selections WHERE level = ? AND parent_id = ?"
                                 " AND %1 = ? ORDER BY id LIMIT 1").arg(column));
        q.addBindValue(level);
        q.addBindValue(level > 1 ? path.id(level - 1) : qint64(0));
        q.addBindValue(text.trimmed());
        if (q.exec() && q.next()) {
            path.truncate(level - 1);
            path.m_entries.append({level, q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
            return true;
        }
    }
    return false;
}

// Finds a formula's selections again in the connected database, level by level from the top. Each
// level is looked up below the entry found for the one before, so one failure ends the search. The
// result is all or nothing: either the formula is attached with the full path found, or its
// selections are emptied.
bool FormulaDbConnection::resolveSelections(Formula &formula) const
{
    const QList<FormulaDb::SelectionEntry> wanted = formula.selections();
    SelectionPath path;
    // Fewer entries than there are selection levels are accepted, but more cannot be placed. An
    // empty list counts as not resolved.
    bool resolved = isConnected() && !wanted.isEmpty() && wanted.size() <= m_ctx->info.levelCount - 1;
    for (int i = 0; resolved && i < wanted.size(); ++i) {
        const FormulaDb::SelectionEntry &e = wanted.at(i);
        const int level = i + 1;
        // The id is tried first, then the code, then the description. An id that does not exist
        // under the resolved parent thus falls back to the texts. Failed attempts leave the path
        // as it was, so the next one starts from the same parent.
        resolved = (e.id > 0 && chooseLevel(path, level, e.id))
                   || (!e.code.isEmpty() && chooseLevelByText(path, level, e.code))
                   || (!e.description.isEmpty() && chooseLevelByText(path, level, e.description));
    }
    if (resolved) {
        formula.attach(*this);
        formula.resetNames();
    }
    formula.setSelections(resolved ? path.entries() : QList<FormulaDb::SelectionEntry>());
    return resolved;
}

// Describes the list shown at a level below the given path and returns false when there is none.
// With levelCount 4, levels 1 to 3 list selection entries and need a path exactly one shorter than
// the level. Level 4 lists formulas: those of one parent when the path has 3 entries, or all below
// it when it has 1 or 2.
bool FormulaDbConnection::rowSource(const SelectionPath &parent, int level, FormulaDb::SortBy sort,
                                    RowSource *source) const
{
    if (!isConnected())
        return false;
    const int levels = m_ctx->info.levelCount;
    const bool byCode = sort == FormulaDb::SortBy::Code;
    if (level >= 1 && level < levels && parent.count() == level - 1) {
        source->from = QStringLiteral("FROM selections WHERE level = ? AND parent_id = ?");
        source->binds = {level, level > 1 ? parent.id(level - 1) : qint64(0)};
        source->idColumn = QStringLiteral("id");
        source->codeColumn = QStringLiteral("code");
        source->descriptionColumn = QStringLiteral("description");
        source->sortColumn = byCode ? source->codeColumn : source->descriptionColumn;
        return true;
    }
    if (level != levels)
        return false;
    if (parent.count() == levels - 1) {
        source->from = QStringLiteral("FROM formulas WHERE parent_id = ?");
        source->binds = {levels > 1 ? parent.id(levels - 1) : qint64(0)};
        source->idColumn = QStringLiteral("id");
        source->codeColumn = QStringLiteral("code");
        source->descriptionColumn = QStringLiteral("description");
        source->colorColumn = QStringLiteral("color");
        source->sortColumn = byCode ? source->codeColumn : source->descriptionColumn;
        // Without ranks the column name stays empty, and callers take that as the sign to count
        // rows instead.
        if (m_ranked)
            source->rankColumn = byCode ? QStringLiteral("by_code") : QStringLiteral("by_description");
        return true;
    }
    // Every formula under a shorter path: the advanced search keeps that list sorted by code.
    if (parent.count() < 1 || !m_advAttached)
        return false;
    // This list ignores the requested sort and is ordered by code. The path's last entry alone
    // identifies the rows, since adv_paths names the entry and its level for each formula.
    source->from = QStringLiteral("FROM adv.adv_paths ap JOIN formulas f ON f.id = ap.formula_id"
                                  " WHERE ap.level = ? AND ap.entry_id = ?");
    source->binds = {parent.count(), parent.id(parent.count())};
    source->idColumn = QStringLiteral("ap.formula_id");
    source->codeColumn = QStringLiteral("ap.code");
    source->descriptionColumn = QStringLiteral("f.description");
    source->colorColumn = QStringLiteral("f.color");
    source->sortColumn = source->codeColumn;
    return true;
}

// Returns the rank of the first or last row of a list, optionally among those that start with
// prefix. The result is -1 when no row fits, the row has no rank or the query fails. The source
// must have a rankColumn.
qint64 FormulaDbConnection::rankAtEnd(const RowSource &src, const QString &prefix, bool last) const
{
    // One seek down the list's index to its first or last row (of those starting with prefix),
    // and one into formula_ranks.
    const QString direction = last ? QStringLiteral(" DESC") : QString();
    QString sql = QStringLiteral("SELECT (SELECT %1 FROM formula_ranks WHERE formula_id = %2) ")
                      .arg(src.rankColumn, src.idColumn)
                  + src.from;
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    if (!prefix.isEmpty())
        sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(src.sortColumn);
    // Both columns take the same direction, so the last row is the exact mirror of the first even
    // when several rows share a text and only the id separates them.
    sql += QStringLiteral(" ORDER BY %1%3, %2%3 LIMIT 1").arg(src.sortColumn, src.idColumn, direction);
    q.prepare(sql);
    bindAll(q, src.binds);
    if (!prefix.isEmpty()) {
        q.addBindValue(prefix);
        q.addBindValue(prefixEnd(prefix));
    }
    if (!q.exec()) {
        noteError(q.lastError().text());
        return -1;
    }
    return q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : -1;
}

// Counts the rows that levelRows() would page through for the same path, level and query. A list
// that does not exist and a failed query both give 0.
int FormulaDbConnection::levelRowCount(const SelectionPath &parent, int level, const RowQuery &query) const
{
    RowSource src;
    if (!rowSource(parent, level, query.sort, &src))
        return 0;
    // Ranks run on without gaps inside one list, so the count is a difference: first 120 and last
    // 134 give 15 rows. This holds for a prefix as well, whose matches are neighbours, but not for
    // a "contains" filter, whose matches lie scattered.
    if (!src.rankColumn.isEmpty() && !query.contains) {
        const QString text = query.filter.trimmed();
        const qint64 first = rankAtEnd(src, text, false);
        const qint64 last = first < 0 ? -1 : rankAtEnd(src, text, true);
        return first < 0 || last < first ? 0 : int(last - first + 1);
    }
    QVariantList binds = src.binds;
    const QString filter = filterClause(query, src.sortColumn, src.codeColumn, src.descriptionColumn, &binds);
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    q.prepare(QStringLiteral("SELECT count(*) ") + src.from + filter);
    bindAll(q, binds);
    if (!q.exec() || !q.next()) {
        noteError(q.lastError().text());
        return 0;
    }
    return q.value(0).toInt();
}

// Reads one page of a list, at most limit rows after skipping offset. A bad range, an unknown list
// or a failed query gives an empty page.
QList<FormulaDb::LevelRow> FormulaDbConnection::levelRows(const SelectionPath &parent, int level, int offset,
                                                          int limit, const RowQuery &query) const
{
    QList<FormulaDb::LevelRow> rows;
    RowSource src;
    if (limit <= 0 || offset < 0 || !rowSource(parent, level, query.sort, &src))
        return rows;
    QVariantList binds = src.binds;
    const QString filter = filterClause(query, src.sortColumn, src.codeColumn, src.descriptionColumn, &binds);
    // Limit and offset are the last placeholders of the statement, so they must be appended after
    // the filter's values.
    binds << limit << offset;
    // Selection entries have no colour. Selecting NULL keeps the four columns in place, and
    // hasColor becomes false below.
    const QString color = src.colorColumn.isEmpty() ? QStringLiteral("NULL") : src.colorColumn;
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    q.setForwardOnly(true);
    // The id breaks ties between equal texts. Without it their order could differ from one page to
    // the next, and a row could appear twice or not at all.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 ").arg(src.idColumn, src.codeColumn, src.descriptionColumn, color)
              + src.from + filter
              + QStringLiteral(" ORDER BY %1, %2 LIMIT ? OFFSET ?").arg(src.sortColumn, src.idColumn));
    bindAll(q, binds);
    if (!q.exec()) {
        noteError(q.lastError().text());
        return rows;
    }
    while (q.next()) {
        FormulaDb::LevelRow row;
        row.id = q.value(0).toLongLong();
        row.code = q.value(1).toString();
        row.description = q.value(2).toString();
        row.hasColor = !q.value(3).isNull();
        row.color = q.value(3).toUInt();
        rows << row;
    }
    return rows;
}

// Gives the zero-based place of the first row starting with prefix in the unfiltered list, which
// can be used as an offset for levelRows(). It is -1 when the prefix is blank or nothing matches.
int FormulaDbConnection::levelFirstMatch(const SelectionPath &parent, int level, const QString &prefix,
                                         FormulaDb::SortBy sort) const
{
    RowSource src;
    const QString text = prefix.trimmed();
    if (text.isEmpty() || !rowSource(parent, level, sort, &src))
        return -1;
    if (!src.rankColumn.isEmpty()) {
        // The place is the distance between two ranks: a match at 127 in a list that begins at 120
        // is row 7.
        const qint64 match = rankAtEnd(src, text, false);
        const qint64 first = match < 0 ? -1 : rankAtEnd(src, QString(), false);
        return first < 0 ? -1 : int(match - first);
    }
    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    QSqlQuery q(db);
    // Whether a match exists must be asked first, because the count below gives a number even when
    // no row starts with the text.
    q.prepare(QStringLiteral("SELECT 1 ") + src.from + QStringLiteral(" AND %1 >= ? AND %1 < ? LIMIT 1").arg(src.sortColumn));
    bindAll(q, src.binds);
    q.addBindValue(text);
    q.addBindValue(prefixEnd(text));
    if (!q.exec() || !q.next())
        return -1;
    // The rows sorting before the text are the ones in front of the match. With codes A1, B1, B2,
    // C1 and the prefix B there is one such row, so the result is 1.
    q.prepare(QStringLiteral("SELECT count(*) ") + src.from + QStringLiteral(" AND %1 < ?").arg(src.sortColumn));
    bindAll(q, src.binds);
    q.addBindValue(text);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Counts the custom formulas that pass the filter. A store that is not open and a failed query
// both give 0.
int FormulaDbConnection::customRowCount(const RowQuery &query) const
{
    // A grid refresh reads what other stations saved meanwhile; a server that went away and
    // came back is connected again here.
    const ShopCall call(m_shop.enabled);
    if (m_shop.enabled)
        customStoreReady();
    // Tested after customStoreReady(), which may have changed the connection.
    if (m_customConnection.isEmpty())
        return 0;
    QVariantList binds;
    // LIKE in PostgreSQL distinguishes upper and lower case, so the shared store is searched on
    // lower-cased keys. The expression serves as both code and description column because all the
    // keys of a formula are in this one text.
    const QString keys = m_shop.enabled ? QStringLiteral("lower(keys)") : QStringLiteral("keys");
    const QString filter = filterClause(customQuery(query), QStringLiteral("key1"), keys, keys, &binds);
    QSqlQuery q(QSqlDatabase::database(m_customConnection, false));
    // The condition 1 = 1 only gives the filter a WHERE to continue, since its text begins with
    // AND.
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + customSource() + QStringLiteral(" WHERE 1 = 1") + filter);
    bindAll(q, binds);
    if (!q.exec() || !q.next()) {
        noteError(call.failureText(q.lastError().text()));
        return 0;
    }
    return q.value(0).toInt();
}

// Reads one page of custom formulas, ordered by first key and then id. It must build its filter as
// customRowCount() does, or the number of rows and the pages would disagree. It does not make the
// store ready itself; that happens when the rows are counted.
QList<FormulaDb::CustomRow> FormulaDbConnection::customRows(int offset, int limit, const RowQuery &query) const
{
    QList<FormulaDb::CustomRow> rows;
    if (m_customConnection.isEmpty() || limit <= 0 || offset < 0)
        return rows;
    QVariantList binds;
    const QString keys = m_shop.enabled ? QStringLiteral("lower(keys)") : QStringLiteral("keys");
    const QString filter = filterClause(customQuery(query), QStringLiteral("key1"), keys, keys, &binds);
    binds << limit << offset;
    // A page the grid asks for as the operator scrolls: a server gone meanwhile gives none.
    const ShopCall call(m_shop.enabled);
    QSqlQuery q(QSqlDatabase::database(m_customConnection, false));
    q.setForwardOnly(true);
    // The chain column is read only when m_chain is set. Otherwise a constant 0 takes its place,
    // so the column numbers used below stay the same.
    q.prepare(QStringLiteral("SELECT id, keys, base_code, can_description, color, created, ")
              + (m_chain ? QStringLiteral("chain") : QStringLiteral("0")) + QStringLiteral(" FROM ") + customSource()
              + QStringLiteral(" WHERE 1 = 1") + filter + QStringLiteral(" ORDER BY key1, id LIMIT ? OFFSET ?"));
    bindAll(q, binds);
    if (!q.exec()) {
        noteError(call.failureText(q.lastError().text()));
        return rows;
    }
    while (q.next()) {
        FormulaDb::CustomRow row;
        row.id = q.value(0).toLongLong();
        row.keys = FormulaDbStore::splitTexts(q.value(1).toString());
        row.baseCode = q.value(2).toString();
        row.canDescription = q.value(3).toString();
        row.color = q.value(4).toUInt();
        row.created = q.value(5).toDouble();
        row.chain = q.value(6).toInt() != 0;
        rows << row;
    }
    // A page cut short would show as the list's end.
    if (q.lastError().isValid() || call.cut()) {
        noteError(call.failureText(q.lastError().text()));
        return {};
    }
    return rows;
}

// Gives the zero-based place of the first custom formula whose first key starts with prefix, or
// -1. The prefix passes through customQuery() like the grid's filter, so both compare key1 with
// text in the same form.
int FormulaDbConnection::customFirstMatch(const QString &prefix) const
{
    const QString text = customQuery({FormulaDb::SortBy::Code, prefix.trimmed(), false}).filter;
    if (m_customConnection.isEmpty() || text.isEmpty())
        return -1;
    const ShopCall call(m_shop.enabled);
    QSqlQuery q(QSqlDatabase::database(m_customConnection, false));
    // As in levelFirstMatch(), a match is confirmed before the rows in front of it are counted.
    q.prepare(QStringLiteral("SELECT 1 FROM ") + customSource() + QStringLiteral(" WHERE key1 >= ? AND key1 < ? LIMIT 1"));
    q.addBindValue(text);
    q.addBindValue(prefixEnd(text));
    if (!q.exec() || !q.next())
        return -1;
    q.prepare(QStringLiteral("SELECT count(*) FROM ") + customSource() + QStringLiteral(" WHERE key1 < ?"));
    q.addBindValue(text);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}
