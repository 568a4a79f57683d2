// The advanced search file holds an FTS5 index over every standard formula's code, names and
// selection texts (each row carrying the formula's advanced-search key), and the list of
// formulas under each upper selection entry sorted by code, and the list of the index's words.
// The custom formulas are filed in an index of their own by their keys and base. It is filled in slices, each its
// own transaction: the standard database is then read-locked for a slice at a time only, and
// a writer of Main.db (an editor) waits at most that long. The file counts only once its
// "complete" mark is written, last.

#include "outside/formula_db/AdvancedSearchBuild.h"

#include "outside/formula_db/FormulaDbSchema.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/StepHook.h"
#include "outside/shop_db/ShopCall.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

constexpr int Slices = 100;

StepHook advStepHook;

// Plain enough for every store the custom formulas live in (a file or the shop's server).
QString customSelect(const QString &source)
{
    return QStringLiteral("SELECT id, keys, base_code, color FROM ") + source;
}

// The custom formula's texts, in the words the search looks for: its keys and its base.
bool insertCustom(QSqlQuery &insert, const QSqlQuery &row, QString *error)
{
    const QStringList keys = FormulaDbStore::splitTexts(row.value(1).toString());
    insert.addBindValue(row.value(0).toLongLong());
    insert.addBindValue(keys.value(0).trimmed());
    const QString words = keys.join(QLatin1Char(' ')) + QLatin1Char(' ') + row.value(2).toString();
    insert.addBindValue(words.simplified());
    insert.addBindValue(QString());
    insert.addBindValue(QString());
    insert.addBindValue(row.value(3).toLongLong());
    if (insert.exec())
        return true;
    *error = insert.lastError().text();
    return false;
}

QString customInsertSql(const QString &table)
{
    return QStringLiteral("INSERT INTO %1 (rowid, code, name, selection, key, color) VALUES (?, ?, ?, ?, ?, ?)")
        .arg(table);
}

// Every custom formula of the file into the index being built.
bool fillCustom(QSqlDatabase &db, const QString &customPath, QString *error)
{
    if (customPath.isEmpty() || !QFileInfo(customPath).isFile())
        return true;
    const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-advcustom"));
    bool ok = false;
    {
        QSqlDatabase custom = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        custom.setDatabaseName(customPath);
        custom.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (!custom.open())
            *error = custom.lastError().text();
        else
            ok = AdvancedSearchBuild::writeCustomEntries(db, QStringLiteral("adv_custom"), custom, error);
        custom.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool fill(QSqlDatabase &db, const AdvancedSearchBuild::Job &job, const std::function<bool(int)> &progress,
          QString *error, bool *cancelled)
{
    QSqlQuery q(db);
    auto step = [&](int percent) {
        advStepHook(percent);
        if (progress && !progress(percent))
            *cancelled = true;
        return !*cancelled;
    };
    auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        *error = q.lastError().text();
        return false;
    };
    if (!step(0))
        return false;
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS src"));
    q.addBindValue(job.mainPath);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // A fast fill: the file is thrown away whole when anything goes wrong.
    exec(QStringLiteral("PRAGMA main.journal_mode = OFF"));
    exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
    // The index is written once and then only read: while it fills nothing is merged (each
    // slice's words wait in memory and land as one segment), and the end merges all of them
    // in one go, into pages of nearly the file's own page size. Speed only: a library that
    // refuses a setting builds the same index more slowly.
    auto tune = [&](std::initializer_list<const char *> settings) {
        for (const char *setting : settings)
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO adv (adv, rank) VALUES %1").arg(QLatin1String(setting)));
    };
    exec(QStringLiteral("PRAGMA main.cache_size = -65536"));
    tune({"('hashsize', 33554432)", "('automerge', 0)", "('crisismerge', 64)", "('pgsz', 16300)"});

    // Each leaf entry (level N-1) with its key and selection text, then each formula under it.
    bool ok = exec(QStringLiteral("CREATE TEMP TABLE adv_leaf (id INTEGER PRIMARY KEY, key TEXT, selection TEXT)"));
    if (ok && job.levels <= 1) {
        ok = exec(QStringLiteral("INSERT INTO temp.adv_leaf VALUES (0, '', '')"));
    } else if (ok) {
        ok = exec(QStringLiteral(
                 "INSERT INTO temp.adv_leaf (id, key, selection)"
                 " WITH RECURSIVE path(id, level, key, selection) AS ("
                 "  SELECT id, level, CAST(id AS TEXT), code || ' ' || description FROM src.selections WHERE level = 1"
                 "  UNION ALL"
                 "  SELECT s.id, s.level, p.key || ';' || s.id, p.selection || ' ' || s.code || ' ' || s.description"
                 "  FROM src.selections s JOIN path p ON s.parent_id = p.id AND s.level = p.level + 1"
                 "  WHERE p.level < %1)"
                 " SELECT id, key || ';', selection FROM path WHERE level = %1").arg(job.levels - 1));
    }
    ok = ok && fillCustom(db, job.customPath, error);
    qint64 minId = 0;
    qint64 maxId = -1;
    if (ok && (ok = exec(QStringLiteral("SELECT min(id), max(id) FROM src.formulas"))) && q.next()) {
        minId = q.value(0).toLongLong();
        maxId = q.value(1).toLongLong();
    }
    q.finish();
    const qint64 chunk = qMax<qint64>(1, (maxId - minId + Slices) / Slices);
    QSqlQuery insert(db);
    ok = ok
         && insert.prepare(QStringLiteral(
             "INSERT INTO adv (rowid, code, name, selection, key, color)"
             " SELECT f.id, f.code, f.description || ' ' || replace(f.extra, char(31), ' '), l.selection,"
             " l.key || f.id, f.color FROM src.formulas f JOIN temp.adv_leaf l ON l.id = f.parent_id"
             " WHERE f.id >= ? AND f.id < ?"));
    for (qint64 from = minId; ok && from <= maxId; from += chunk) {
        ok = db.transaction();
        insert.addBindValue(from);
        insert.addBindValue(from + chunk);
        if (ok && !insert.exec()) {
            *error = insert.lastError().text();
            ok = false;
        }
        ok = ok && db.commit();
        ok = ok && step(int(qMin<qint64>(90, (from + chunk - minId) * 90 / (maxId - minId + 1))));
    }
    if (ok && job.levels >= 3) {
        // Every formula under each entry of the levels above the leaves, in code order.
        ok = exec(QStringLiteral(
                 "INSERT INTO adv_paths (level, entry_id, code, formula_id)"
                 " WITH RECURSIVE anc(leaf, level, entry) AS ("
                 "  SELECT id, level, id FROM src.selections WHERE level = %1"
                 "  UNION ALL"
                 "  SELECT a.leaf, a.level - 1, s.parent_id FROM anc a JOIN src.selections s ON s.id = a.entry"
                 "  WHERE a.level > 1)"
                 " SELECT a.level, a.entry, f.code, f.id FROM anc a JOIN src.formulas f ON f.parent_id = a.leaf"
                 " WHERE a.level < %1 ORDER BY a.level, a.entry, f.code, f.id").arg(job.levels - 1))
             && step(95);
    }
    ok = ok && exec(QStringLiteral("INSERT INTO adv (adv) VALUES ('optimize')"));
    // Back to the usual merging for whoever writes to it later.
    if (ok)
        tune({"('hashsize', 1048576)", "('automerge', 4)", "('crisismerge', 16)"});
    ok = ok         && exec(QStringLiteral("CREATE VIRTUAL TABLE temp.adv_words USING fts5vocab(main, 'adv', 'row')"))
         && exec(QStringLiteral("INSERT INTO adv_terms (term) SELECT term FROM temp.adv_words"));
    if (ok) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('stamp', ?), ('complete', '1')"));
        q.addBindValue(job.stamp);
        ok = q.exec();
        if (!ok)
            *error = q.lastError().text();
    }
    if (!ok && error->isEmpty() && !*cancelled)
        *error = db.lastError().text();
    q.finish();
    insert.finish();
    return ok;
}

} // namespace

void AdvancedSearchBuild::setStepHook(std::function<void(int percent)> hook)
{
    advStepHook.set(std::move(hook));
}

bool AdvancedSearchBuild::writeCustomEntries(QSqlDatabase &index, const QString &table, QSqlDatabase &custom,
                                             QString *error, const QString &source)
{
    QSqlQuery rows(custom);
    rows.setForwardOnly(true);
    QSqlQuery insert(index);
    bool ok = index.transaction();
    ok = ok && insert.exec(QStringLiteral("DELETE FROM %1").arg(table)) && insert.prepare(customInsertSql(table));
    if (!ok)
        *error = insert.lastError().isValid() ? insert.lastError().text() : index.lastError().text();
    // The shop's formulas come from its server: the statement is a call, and so is each run of
    // rows after it, so that a server that stops answering ends the read within a bound and a
    // shop with many formulas is still read whole.
    constexpr int RowsPerCall = 500;
    const bool onShop = custom.driverName() == QLatin1String("QPSQL");
    std::optional<ShopCall> call;
    call.emplace(onShop);
    // The custom formulas are read in one go: a save on the station waits for that read only.
    if (ok && !rows.exec(customSelect(source))) {
        *error = call->failureText(rows.lastError().text());
        ok = false;
    }
    for (int n = 1; ok && rows.next(); ++n) {
        if (n % RowsPerCall == 0) {
            call.reset();
            call.emplace(onShop);
        }
        ok = insertCustom(insert, rows, error);
    }
    // A read cut short (the server went away) keeps the entries there were, not a part of them.
    if (ok && (rows.lastError().isValid() || call->cut())) {
        *error = call->failureText(rows.lastError().text());
        ok = false;
    }
    call.reset();
    rows.finish();
    if (ok && !index.commit()) {
        *error = index.lastError().text();
        ok = false;
    }
    if (!ok)
        index.rollback();
    return ok;
}

bool AdvancedSearchBuild::writeCustomEntry(QSqlDatabase &index, const QString &table, QSqlDatabase &custom,
                                           qint64 customId, QString *error, const QString &source)
{
    QSqlQuery remove(index);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    remove.addBindValue(customId);
    if (!remove.exec()) {
        *error = remove.lastError().text();
        return false;
    }
    QSqlQuery row(custom);
    row.prepare(customSelect(source) + QStringLiteral(" WHERE id = ?"));
    row.addBindValue(customId);
    if (!row.exec()) {
        *error = row.lastError().text();
        return false;
    }
    if (!row.next())
        return true;
    QSqlQuery insert(index);
    if (!insert.prepare(customInsertSql(table))) {
        *error = insert.lastError().text();
        return false;
    }
    return insertCustom(insert, row, error);
}

bool AdvancedSearchBuild::run(const Job &job, const std::function<bool(int percent)> &progress, QString *error)
{
    QString reason;
    bool cancelled = false;
    QFile::remove(job.targetPath);
    const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-advbuild"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(job.targetPath);
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            // Larger pages, fewer of them, for the index's long lists (before anything is written).
            QSqlQuery(db).exec(QStringLiteral("PRAGMA page_size = 16384"));
            if (FormulaDbSchema::prepare(db, FormulaDbSchema::File::AdvSearch, true, &reason))
                ok = fill(db, job, progress, &reason, &cancelled);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(job.targetPath);
    if (error)
        *error = cancelled ? QString() : reason;
    return ok;
}
