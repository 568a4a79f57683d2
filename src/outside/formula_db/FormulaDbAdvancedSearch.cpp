// FormulaDbConnection: the advanced search. AdvSearch.db holds an FTS5 index over every
// standard formula's code, names and selection texts, each row carrying the formula's
// advanced-search key, and the list of formulas under each upper selection entry sorted by
// code. It is built into a temporary file and renamed into place, so a cancelled or failed
// build leaves the previous index (or none) and never half of one.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString AdvFileName = QStringLiteral("AdvSearch.db");
constexpr int BuildSteps = 20;

// The FTS5 query for the words of text: every word must start a word of the formula's texts.
QString matchExpression(const QString &text)
{
    QStringList terms;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            terms << QLatin1Char('"') + word + QStringLiteral("\"*");
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            word += c;
        else
            flush();
    }
    flush();
    return terms.join(QLatin1Char(' '));
}

QString stampOf(QSqlDatabase &main)
{
    return FormulaDbStore::infoValue(main, QStringLiteral("stamp"));
}

} // namespace

QString FormulaDbConnection::advancedSearchPath() const
{
    return isConnected() ? m_databaseFolder + m_selected + QLatin1Char('/') + AdvFileName : QString();
}

bool FormulaDbConnection::advancedSearchBuilt() const
{
    return m_advAttached;
}

// Attaches AdvSearch.db to the main connection when it is complete and belongs to this
// Main.db, and notes the result in the database information.
void FormulaDbConnection::attachAdvancedSearch()
{
    if (!isConnected())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    QSqlQuery q(db);
    if (m_advAttached) {
        q.exec(QStringLiteral("DETACH DATABASE adv"));
        m_advAttached = false;
    }
    m_ctx->info.advancedSearchBuilt = false;
    const QString path = advancedSearchPath();
    if (!QFileInfo(path).isFile())
        return;
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS adv"));
    q.addBindValue(path);
    if (!q.exec())
        return;
    m_advAttached = true;
    bool complete = false;
    if (q.exec(QStringLiteral("SELECT value FROM adv.meta WHERE key = 'stamp'")) && q.next())
        complete = q.value(0).toString() == stampOf(db);
    if (complete)
        complete = q.exec(QStringLiteral("SELECT value FROM adv.meta WHERE key = 'complete'")) && q.next()
                   && q.value(0).toString() == QLatin1String("1");
    if (!complete) {
        q.exec(QStringLiteral("DETACH DATABASE adv"));
        m_advAttached = false;
        return;
    }
    m_ctx->info.advancedSearchBuilt = true;
}

bool FormulaDbConnection::createAdvancedSearch(const std::function<bool(int)> &progress)
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    if (!m_ctx->info.advancedSearchAvailable)
        return setError(QStringLiteral("This formula database offers no advanced search."));
    const int levels = m_ctx->info.levelCount;
    const QString finalPath = advancedSearchPath();
    const QString tmpPath = finalPath + QStringLiteral(".tmp");
    QFile::remove(tmpPath);

    QString error;
    {
        // Create the empty schema through its own connection, then fill it from Main.db.
        const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-advnew"));
        {
            QSqlDatabase fresh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            fresh.setDatabaseName(tmpPath);
            if (!fresh.open() || !FormulaDbSchema::prepare(fresh, FormulaDbSchema::File::AdvSearch, true, &error))
                error = error.isEmpty() ? fresh.lastError().text() : error;
            fresh.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty()) {
            QFile::remove(tmpPath);
            return setError(QStringLiteral("The advanced search could not be created: %1").arg(error));
        }
    }

    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    QSqlQuery q(db);
    if (m_advAttached) {
        q.exec(QStringLiteral("DETACH DATABASE adv"));
        m_advAttached = false;
        m_ctx->info.advancedSearchBuilt = false;
    }
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS advbuild"));
    q.addBindValue(tmpPath);
    if (!q.exec()) {
        QFile::remove(tmpPath);
        return setError(QStringLiteral("The advanced search could not be created: %1").arg(q.lastError().text()));
    }

    bool cancelled = false;
    auto step = [&](int percent) {
        if (progress && !progress(percent))
            cancelled = true;
        return !cancelled;
    };
    auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        error = q.lastError().text();
        return false;
    };

    // Each leaf entry (level N-1) with its key and selection text, then each formula under it.
    bool ok = exec(QStringLiteral("DROP TABLE IF EXISTS temp.adv_leaf"))
              && exec(QStringLiteral("CREATE TEMP TABLE adv_leaf (id INTEGER PRIMARY KEY, key TEXT, selection TEXT)"));
    if (ok && levels <= 1) {
        ok = exec(QStringLiteral("INSERT INTO temp.adv_leaf VALUES (0, '', '')"));
    } else if (ok) {
        ok = exec(QStringLiteral(
                 "INSERT INTO temp.adv_leaf (id, key, selection)"
                 " WITH RECURSIVE path(id, level, key, selection) AS ("
                 "  SELECT id, level, CAST(id AS TEXT), code || ' ' || description FROM selections WHERE level = 1"
                 "  UNION ALL"
                 "  SELECT s.id, s.level, p.key || ';' || s.id, p.selection || ' ' || s.code || ' ' || s.description"
                 "  FROM selections s JOIN path p ON s.parent_id = p.id AND s.level = p.level + 1"
                 "  WHERE p.level < %1)"
                 " SELECT id, key || ';', selection FROM path WHERE level = %1").arg(levels - 1));
    }
    qint64 minId = 0;
    qint64 maxId = -1;
    if (ok && (ok = exec(QStringLiteral("SELECT min(id), max(id) FROM formulas"))) && q.next()) {
        minId = q.value(0).toLongLong();
        maxId = q.value(1).toLongLong();
    }
    const qint64 chunk = qMax<qint64>(1, (maxId - minId + BuildSteps) / BuildSteps);
    ok = ok && step(0) && db.transaction();
    for (qint64 from = minId; ok && from <= maxId; from += chunk) {
        q.prepare(QStringLiteral(
            "INSERT INTO advbuild.adv (rowid, code, name, selection, key, color)"
            " SELECT f.id, f.code, f.description || ' ' || replace(f.extra, char(31), ' '), l.selection,"
            " l.key || f.id, f.color FROM formulas f JOIN temp.adv_leaf l ON l.id = f.parent_id"
            " WHERE f.id >= ? AND f.id < ?"));
        q.addBindValue(from);
        q.addBindValue(from + chunk);
        ok = q.exec();
        if (!ok)
            error = q.lastError().text();
        ok = ok && step(int(qMin<qint64>(90, (from + chunk - minId) * 90 / (maxId - minId + 1))));
    }
    if (ok && levels >= 3) {
        // Every formula under each entry of the levels above the leaves, in code order.
        ok = exec(QStringLiteral(
                 "INSERT INTO advbuild.adv_paths (level, entry_id, code, formula_id)"
                 " WITH RECURSIVE anc(leaf, level, entry) AS ("
                 "  SELECT id, level, id FROM selections WHERE level = %1"
                 "  UNION ALL"
                 "  SELECT a.leaf, a.level - 1, s.parent_id FROM anc a JOIN selections s ON s.id = a.entry"
                 "  WHERE a.level > 1)"
                 " SELECT a.level, a.entry, f.code, f.id FROM anc a JOIN formulas f ON f.parent_id = a.leaf"
                 " WHERE a.level < %1 ORDER BY a.level, a.entry, f.code, f.id").arg(levels - 1))
             && step(95);
    }
    ok = ok && exec(QStringLiteral("INSERT INTO advbuild.adv (adv) VALUES ('optimize')"));
    if (ok) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO advbuild.meta (key, value) VALUES ('stamp', ?), ('complete', '1')"));
        q.addBindValue(stampOf(db));
        ok = q.exec();
        if (!ok)
            error = q.lastError().text();
    }
    ok = ok && db.commit();
    if (!ok) {
        if (error.isEmpty())
            error = db.lastError().text();
        q.finish();
        db.rollback();
    }
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.adv_leaf"));
    q.exec(QStringLiteral("DETACH DATABASE advbuild"));

    if (ok) {
        QFile::remove(finalPath);
        ok = QFile::rename(tmpPath, finalPath);
        if (!ok)
            error = QStringLiteral("%1 cannot be replaced.").arg(QDir::toNativeSeparators(finalPath));
    }
    if (!ok)
        QFile::remove(tmpPath);
    attachAdvancedSearch();
    if (cancelled)
        return setError(QStringLiteral("The advanced search was not created: cancelled."));
    if (!ok)
        return setError(QStringLiteral("The advanced search could not be created: %1").arg(error));
    if (progress)
        progress(100);
    m_lastError.clear();
    return m_ctx->info.advancedSearchBuilt;
}

QList<FormulaDb::SearchHit> FormulaDbConnection::advancedSearch(const QString &text, int limit, bool *truncated) const
{
    QList<FormulaDb::SearchHit> hits;
    if (truncated)
        *truncated = false;
    const QString match = matchExpression(text);
    if (!m_advAttached || match.isEmpty() || limit <= 0)
        return hits;
    QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT rowid, key, code, name, selection, color FROM adv.adv WHERE adv MATCH ? LIMIT ?"));
    q.addBindValue(match);
    q.addBindValue(limit + 1);
    if (!q.exec()) {
        noteError(q.lastError().text());
        return hits;
    }
    while (q.next()) {
        if (hits.size() == limit) {
            if (truncated)
                *truncated = true;
            break;
        }
        FormulaDb::SearchHit hit;
        hit.formulaId = q.value(0).toLongLong();
        hit.key = q.value(1).toString();
        hit.code = q.value(2).toString();
        hit.description = q.value(3).toString().trimmed();
        hit.selection = q.value(4).toString();
        hit.color = q.value(5).toUInt();
        hits << hit;
    }
    return hits;
}
