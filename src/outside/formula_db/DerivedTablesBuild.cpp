/*
 * Brings the derived tables of one database file up to date on a connection of its own, so it can
 * run beside the station's connections. Each table that is not current supplies a sliced rebuild,
 * and these run one after another, the lab before the ranks. Between slices the caller hears the
 * percentage and may cancel.
 */
#include "outside/formula_db/DerivedTablesBuild.h"

#include "outside/formula_db/DerivedTable.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/StepHook.h"
#include "outside/formula_db/FormulaLab.h"
#include "outside/formula_db/FormulaRanks.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <vector>

namespace {

StepHook sliceHook;

// Runs body on a connection of its own to the file.
template <typename Body>
bool onOwnConnection(const QString &mainPath, QString *error, Body body)
{
    const QString name = FormulaDbStore::nextConnectionName(QStringLiteral("fdb-derived"));
    bool ok = false;
    {
        // The connection object must be gone before removeDatabase, which otherwise finds the
        // connection still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(mainPath);
        // A slice waits for the station's own writes (an editor's save) rather than failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            // A slice's changes stay in memory until its commit, so readers wait only then.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
            ok = body(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

void DerivedTablesBuild::setStepHook(std::function<void(int percent)> hook)
{
    sliceHook.set(std::move(hook));
}

bool DerivedTablesBuild::wanted(const QString &mainPath)
{
    // A file that cannot be opened answers false, the same as one whose tables are current.
    return onOwnConnection(mainPath, nullptr, [](QSqlDatabase &db) {
        return !FormulaLab::isCurrent(db) || !FormulaRanks::isCurrent(db);
    });
}

bool DerivedTablesBuild::run(const QString &mainPath, const std::function<bool(int percent)> &progress,
                             QString *error)
{
    if (error)
        error->clear();
    return onOwnConnection(mainPath, error, [&](QSqlDatabase &db) {
        std::vector<std::unique_ptr<DerivedTable::SlicedRebuild>> builds;
        if (!FormulaLab::isCurrent(db))
            builds.push_back(FormulaLab::slicedRebuild(db));
        if (!FormulaRanks::isCurrent(db))
            builds.push_back(FormulaRanks::slicedRebuild(db));
        const int count = int(builds.size());
        for (int i = 0; i < count; ++i) {
            DerivedTable::SlicedRebuild &build = *builds.at(size_t(i));
            while (!build.done()) {
                // Each rebuild gets an equal share: with two of them, the second at 50 gives (100
                // + 50) / 2 = 75. With none the loop is skipped, so count is never zero here.
                const int percent = (i * 100 + build.percent()) / count;
                sliceHook(percent);
                // Cancelling returns false with error still empty, which tells it from a failure.
                // Slices already committed stay in the file.
                if (progress && !progress(percent))
                    return false;
                QString reason;
                if (!build.next(&reason)) {
                    if (error)
                        *error = reason;
                    return false;
                }
            }
        }
        // The answer is ignored, as nothing is left to cancel. This is also the only report when
        // both tables were current from the start.
        if (progress)
            progress(100);
        return true;
    });
}
