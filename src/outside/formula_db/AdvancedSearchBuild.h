#pragma once

#include <QString>

class QSqlDatabase;

#include <functional>

// Filling the advanced search file from a standard database. It works on connections of its
// own, so it runs in whichever thread calls it while the station keeps using its connections.
namespace AdvancedSearchBuild {

struct Job
{
    QString mainPath;   // the standard database it reads
    QString targetPath; // the file it writes; removed first, and again when the build fails
    QString stamp;      // the standard database's version, written last with the "complete" mark
    int levels = 0;     // selection levels of the standard database
    QString customPath; // the custom file filed beside the standard formulas; empty: none, or the
                        // custom formulas are on the shop's server and follow after the swap
};

// progress gets 0..100 and may answer false to cancel. False with error when the build failed
// or was cancelled (error then empty).
bool run(const Job &job, const std::function<bool(int percent)> &progress, QString *error);

// One custom formula's entry in an index (table names it: "adv_custom" or "adv.adv_custom"),
// as the custom file holds it now: written anew, or removed when the formula is gone.
// source: what the custom formulas are read from (a chain shop reads the chain's colours too).
bool writeCustomEntry(QSqlDatabase &index, const QString &table, QSqlDatabase &custom, qint64 customId,
                      QString *error, const QString &source = QStringLiteral("custom_formulas"));

// Every custom formula of the store into the index, in place of those there.
bool writeCustomEntries(QSqlDatabase &index, const QString &table, QSqlDatabase &custom, QString *error,
                        const QString &source = QStringLiteral("custom_formulas"));

// Called in the building thread before each step of every build (tests hold a build there).
void setStepHook(std::function<void(int percent)> hook);

} // namespace AdvancedSearchBuild
