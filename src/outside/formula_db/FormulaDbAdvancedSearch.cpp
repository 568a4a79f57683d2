// FormulaDbConnection: the advanced search, "AdvSearch.db" beside Main.db (its content: see
// AdvancedSearchBuild). It is built into a temporary file and renamed into place, so a
// cancelled, failed or interrupted build leaves the previous index (or none) and never half of
// one; a build in the background leaves the station working on the previous index meanwhile.

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/shop_db/ShopCall.h"

#include "outside/formula_db/AdvancedSearchBuild.h"
#include "outside/formula_db/BuildThread.h"
#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbSchema.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>


namespace {

const QString AdvFileName = QStringLiteral("AdvSearch.db");

// The words of text: its runs of letters and digits.
QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

QString quoted(const QString &term)
{
    return QLatin1Char('"') + QString(term).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The FTS5 query for the words of text: every word must start a word of the formula's texts.
QString matchExpression(const QStringList &words)
{
    QStringList terms;
    for (const QString &word : words)
        terms << quoted(word) + QLatin1Char('*');
    return terms.join(QLatin1Char(' '));
}

// A prefix that starts more words than this is left to the index's own prefix search.
constexpr int MaxExpansion = 32;

// The words as the index's tokenizer makes them (case and accents folded), from a scratch
// index of the connection's own.
QStringList tokensOf(QSqlDatabase &db, const QStringList &words)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.adv_typed USING fts5(t,"
                          " tokenize = 'unicode61 remove_diacritics 2')"));
    q.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.adv_typed_words"
                          " USING fts5vocab(temp, 'adv_typed', 'row')"));
    q.prepare(QStringLiteral("INSERT INTO temp.adv_typed (t) VALUES (?)"));
    q.addBindValue(words.join(QLatin1Char(' ')));
    QStringList tokens;
    if (q.exec() && q.exec(QStringLiteral("SELECT term FROM temp.adv_typed_words"))) {
        while (q.next())
            tokens << q.value(0).toString();
    }
    q.exec(QStringLiteral("DELETE FROM temp.adv_typed"));
    return tokens;
}

// The query over the standard formulas: each token becomes the whole words it starts, OR-ed,
// so that the index stops reading once it has the answers asked for. Empty when some token
// starts no word at all (nothing can match).
QString standardExpression(QSqlDatabase &db, const QStringList &tokens)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT term FROM adv.adv_terms WHERE term >= ? AND term < ? || char(1114111)"
                             " ORDER BY term LIMIT ?"));
    QStringList parts;
    for (const QString &token : tokens) {
        q.bindValue(0, token);
        q.bindValue(1, token);
        q.bindValue(2, MaxExpansion + 1);
        if (!q.exec())
            return QString();
        QStringList terms;
        while (q.next())
            terms << quoted(q.value(0).toString());
        if (terms.isEmpty())
            return QString();
        if (terms.size() > MaxExpansion)
            parts << quoted(token) + QLatin1Char('*');
        else
            parts << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(" AND "));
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

bool FormulaDbConnection::advancedSearchOutdated() const
{
    return isConnected() && m_advOutdated;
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
    m_advOutdated = false;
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
    // An index of an earlier program lacks what this one searches with.
    if (complete)
        complete = q.exec(QStringLiteral("PRAGMA adv.user_version")) && q.next()
                   && q.value(0).toInt() == FormulaDbSchema::currentVersion(FormulaDbSchema::File::AdvSearch);
    if (!complete) {
        q.exec(QStringLiteral("DETACH DATABASE adv"));
        m_advAttached = false;
        // Built once for an earlier version of the database (or left incomplete).
        m_advOutdated = true;
        return;
    }
    m_ctx->info.advancedSearchBuilt = true;
}

FormulaDbConnection::AdvancedSearchJob FormulaDbConnection::advancedSearchJob()
{
    AdvancedSearchJob job;
    if (!isConnected()) {
        setError(QStringLiteral("No formula database is connected."));
        return job;
    }
    if (!m_ctx->info.advancedSearchAvailable) {
        setError(QStringLiteral("This formula database offers no advanced search."));
        return job;
    }
    if (m_advBuild) {
        setError(QStringLiteral("The advanced search is being built."));
        return job;
    }
    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    job.finalPath = advancedSearchPath();
    job.build.mainPath = mainDatabasePath();
    job.build.targetPath = job.finalPath + QStringLiteral(".tmp");
    job.build.stamp = stampOf(db);
    job.build.levels = m_ctx->info.levelCount;
    if (!m_customConnection.isEmpty() && !customOnShop())
        job.build.customPath = customDataPath();
    return job;
}

// Puts a complete build in place of the index beside its Main.db, and serves it when that is
// the connected database. A failure leaves the previous index where it was.
bool FormulaDbConnection::swapInAdvancedSearch(const AdvancedSearchJob &job, QString *error)
{
    const bool ours = isConnected() && advancedSearchPath() == job.finalPath;
    if (ours && m_advAttached) {
        QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
        if (!q.exec(QStringLiteral("DETACH DATABASE adv"))) {
            *error = q.lastError().text();
            QFile::remove(job.build.targetPath);
            return false;
        }
        m_advAttached = false;
        m_ctx->info.advancedSearchBuilt = false;
    }
    QFile::remove(job.finalPath);
    const bool ok = QFile::rename(job.build.targetPath, job.finalPath);
    if (!ok) {
        *error = QStringLiteral("%1 cannot be replaced.").arg(QDir::toNativeSeparators(job.finalPath));
        QFile::remove(job.build.targetPath);
    }
    if (ours)
        attachAdvancedSearch();
    // The shop's custom formulas are on its server, out of the building thread's reach.
    // A server that does not answer leaves them out until the next build.
    if (ours && m_advAttached && customOnShop() && !m_customConnection.isEmpty()) {
        QSqlDatabase main = QSqlDatabase::database(m_mainConnection, false);
        QSqlDatabase custom = QSqlDatabase::database(m_customConnection, false);
        QString reason;
        if (!AdvancedSearchBuild::writeCustomEntries(main, QStringLiteral("adv.adv_custom"), custom, &reason, customSource()))
            noteError(QStringLiteral("The advanced search could not take the shop's custom formulas: %1").arg(reason));
    }
    return ok;
}

bool FormulaDbConnection::createAdvancedSearch(const std::function<bool(int)> &progress)
{
    const AdvancedSearchJob job = advancedSearchJob();
    if (job.finalPath.isEmpty())
        return false;
    bool cancelled = false;
    auto step = [&](int percent) {
        if (progress && !progress(percent))
            cancelled = true;
        return !cancelled;
    };
    QString error;
    bool ok = AdvancedSearchBuild::run(job.build, step, &error);
    ok = ok && swapInAdvancedSearch(job, &error);
    if (cancelled)
        return setError(QStringLiteral("The advanced search was not created: cancelled."));
    if (!ok)
        return setError(QStringLiteral("The advanced search could not be created: %1").arg(error));
    if (progress)
        progress(100);
    m_lastError.clear();
    return m_ctx->info.advancedSearchBuilt;
}

struct FormulaDbConnection::AdvancedSearchThread
{
    AdvancedSearchJob job;
    std::shared_ptr<BuildThread> build;
    // Custom formulas changed while it ran: the build may have read them before the change.
    QSet<qint64> customChanged;
};

bool FormulaDbConnection::startAdvancedSearchBuild()
{
    const AdvancedSearchJob job = advancedSearchJob();
    if (job.finalPath.isEmpty())
        return false;
    if (m_advBuild)
        return true; // one build at a time; the one running ends with the same file
    auto adv = std::make_shared<AdvancedSearchThread>();
    adv->job = job;
    m_advBuild = adv;
    m_lastError.clear();
    adv->build = BuildThread::start(
        this,
        [spec = job.build](const BuildThread::Step &step, QString *error) {
            return AdvancedSearchBuild::run(spec, step, error);
        },
        [this](int percent) { Q_EMIT advancedSearchProgress(percent); },
        [this, weak = std::weak_ptr<AdvancedSearchThread>(adv)](bool built, const QString &buildError) {
            const std::shared_ptr<AdvancedSearchThread> adv = weak.lock();
            if (!adv || adv != m_advBuild)
                return;
            m_advBuild.reset();
            QString error = buildError;
            const bool ok = built && swapInAdvancedSearch(adv->job, &error);
            for (const qint64 id : std::as_const(adv->customChanged)) {
                if (ok)
                    writeCustomEntry(id);
            }
            if (!ok && error.isEmpty())
                error = QStringLiteral("cancelled.");
            if (!ok)
                noteError(QStringLiteral("The advanced search could not be created: %1").arg(error));
            Q_EMIT advancedSearchFinished(ok, ok ? QString() : m_lastError);
        });
    return true;
}

bool FormulaDbConnection::advancedSearchBuilding() const
{
    return m_advBuild != nullptr;
}

void FormulaDbConnection::stopAdvancedSearchBuild()
{
    if (!m_advBuild)
        return;
    const std::shared_ptr<AdvancedSearchThread> adv = std::move(m_advBuild);
    adv->build->stop();
    QFile::remove(adv->job.build.targetPath);
}

void FormulaDbConnection::customFormulaChanged(qint64 customId)
{
    if (m_advBuild)
        m_advBuild->customChanged.insert(customId);
    writeCustomEntry(customId);
}

// One row out and in again takes a millisecond or two, so it is done here and now.
void FormulaDbConnection::writeCustomEntry(qint64 customId)
{
    if (!m_advAttached || m_customConnection.isEmpty() || customId <= 0)
        return;
    const ShopCall call(customOnShop());
    QSqlDatabase main = QSqlDatabase::database(m_mainConnection, false);
    QSqlDatabase custom = QSqlDatabase::database(m_customConnection, false);
    // Inside an open edit of the reference data the entry joins that edit's transaction.
    const bool own = !editOpen() && main.transaction();
    QString error;
    const bool ok = AdvancedSearchBuild::writeCustomEntry(main, QStringLiteral("adv.adv_custom"), custom, customId,
                                                             &error, customSource());
    if (own && !(ok ? main.commit() : main.rollback()) && ok)
        error = main.lastError().text();
    // The custom formula itself is saved: a stale entry is only noted, the next build mends it.
    if (!error.isEmpty())
        noteError(QStringLiteral("The advanced search could not follow custom formula %1: %2").arg(customId).arg(error));
}

QList<FormulaDb::SearchHit> FormulaDbConnection::advancedSearch(const QString &text, int limit, bool *truncated) const
{
    QList<FormulaDb::SearchHit> hits;
    if (truncated)
        *truncated = false;
    const QStringList words = wordsOf(text);
    if (!m_advAttached || words.isEmpty() || limit <= 0)
        return hits;
    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    // The shop's own formulas first, then the standard ones, each in the order of its index.
    const struct
    {
        bool custom;
        QString table;
        QString match;
    } sources[] = {
        {true, QStringLiteral("adv_custom"), matchExpression(words)},
        {false, QStringLiteral("adv"), standardExpression(db, tokensOf(db, words))},
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    for (const auto &source : sources) {
        if (source.match.isEmpty())
            continue;
        q.prepare(QStringLiteral("SELECT rowid, key, code, name, selection, color FROM adv.%1 WHERE %1 MATCH ? LIMIT ?")
                      .arg(source.table));
        q.addBindValue(source.match);
        q.addBindValue(limit + 1 - hits.size());
        if (!q.exec()) {
            noteError(q.lastError().text());
            return hits;
        }
        while (q.next()) {
            if (hits.size() == limit) {
                if (truncated)
                    *truncated = true;
                return hits;
            }
            FormulaDb::SearchHit hit;
            hit.custom = source.custom;
            hit.formulaId = q.value(0).toLongLong();
            hit.key = q.value(1).toString();
            hit.code = q.value(2).toString();
            hit.description = q.value(3).toString().trimmed();
            hit.selection = q.value(4).toString();
            hit.color = q.value(5).toUInt();
            hits << hit;
        }
    }
    return hits;
}
