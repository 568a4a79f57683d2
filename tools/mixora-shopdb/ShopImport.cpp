/*
 * Copies a station's dispenses, reference lists and recent customers into the shop database. run
 * opens the station's SQLite file, reads each dispense with its lines, makes sure it has a station
 * and a uid, and saves it unless the shop already holds that uid; the reference lists follow at
 * the end. copyCustomers works separately, from an ini file. Both can be repeated, because the uid
 * and the conflict clauses make rows already present count as such instead of being added twice.
 */
#include "ShopImport.h"

#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/utilities/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

namespace ShopImport
{

namespace {

// One fixed name, so only one StationFile may be open at a time: adding a connection under a name
// in use replaces the earlier one.
const QString kConnection = QStringLiteral("mixora_shopdb_import");

// The station's file, read only: the station may be running and keeps writing to it.
class StationFile
{
public:
    // Notes which optional columns the file has, so it must succeed before dispenseQuery is used.
    bool open(const QString &path, QString *error)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        // The timeout, in milliseconds, lets a read wait while the station holds a lock instead of
        // failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            *error = db.lastError().text();
            return false;
        }
        // A file of the oldest kind has neither the uid nor the station column.
        const QSqlRecord columns = db.record(QStringLiteral("dispenses"));
        // record gives an empty result for a table that does not exist.
        if (columns.isEmpty()) {
            *error = QStringLiteral("%1 holds no dispense table").arg(path);
            return false;
        }
        m_hasUid = columns.contains(QStringLiteral("uid"));
        m_hasStation = columns.contains(QStringLiteral("station"));
        return true;
    }
    // The inner block ends the local handle before removeDatabase, which needs that no handle or
    // query still uses the connection. Queries on this file must therefore be gone before the
    // object is.
    ~StationFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConnection);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(kConnection, false); }
    // A missing column is replaced by a constant, so the uid stays at position 11 and the station
    // at 12 whatever the file's age. run reads by position and fills in whatever comes back empty.
    QString dispenseQuery() const
    {
        return QStringLiteral("SELECT id, day, time, job_number, customer, operator, level, manual, extra, rules_number,"
                              " formula, %1, %2 FROM dispenses ORDER BY id")
            .arg(m_hasUid ? QStringLiteral("uid") : QStringLiteral("NULL"),
                 m_hasStation ? QStringLiteral("station") : QStringLiteral("''"));
    }

private:
    bool m_hasUid = false;
    bool m_hasStation = false;
};

// Expects the prepared query of run, with its rows ordered by can and then line. Gives false only
// when the query fails; a dispense without lines leaves the list as it was.
bool readCans(QSqlQuery &lines, qint64 dispenseId, QList<ReportCan> *cans)
{
    lines.addBindValue(dispenseId);
    if (!lines.exec())
        return false;
    while (lines.next()) {
        ReportLine l;
        l.can = lines.value(0).toInt();
        l.line = lines.value(1).toInt();
        l.colorantId = lines.value(2).toInt();
        l.requiredCc = lines.value(3).toDouble();
        l.requiredGrams = lines.value(4).toDouble();
        l.dispensedCc = lines.value(5).toDouble();
        l.dispensedGrams = lines.value(6).toDouble();
        l.difference = lines.value(7).toDouble();
        l.differencePercent = lines.value(8).toDouble();
        l.byScale = lines.value(9).toInt() != 0;
        l.toDose = lines.value(10).toInt() != 0;
        l.leftUndosed = lines.value(11).toInt() != 0;
        // The four extra columns follow left_undosed, at positions 12 to 15.
        for (int i = 0; i < 4; ++i)
            l.extra[i] = lines.value(12 + i).toDouble();
        // A new can starts when the number changes, which works only because the rows come sorted:
        // cans 1, 1, 2 give two entries, with two lines and one.
        if (cans->isEmpty() || cans->last().number != l.can)
            cans->append(ReportCan{l.can, {}});
        cans->last().lines.append(l);
    }
    return true;
}

// The lists the report detail reads colorant codes and can names from; a shop that has its
// own keeps them (the stations of a shop share one formula database).
void copyReferenceLists(const QSqlDatabase &station, const ShopDbSettings &shop)
{
    // Opens its own connection and reports nothing back: when the server or the station's table
    // cannot be read, the copy of the dispenses keeps its result.
    ShopDatabase server(shop);
    if (!server.open())
        return;
    QSqlQuery read(station);
    if (!read.exec(QStringLiteral("SELECT key, value FROM reference")))
        return;
    QSqlQuery write(server.database());
    write.prepare(QStringLiteral("INSERT INTO reference (key, value) VALUES (?, ?) ON CONFLICT (key) DO NOTHING"));
    while (read.next()) {
        write.addBindValue(read.value(0).toString());
        write.addBindValue(read.value(1).toString());
        write.exec();
    }
}

} // namespace

// Equal input must give the same uid on every run, since run recognises a dispense by it. Any
// change to the fields, their order or their formatting would make dispenses already copied look
// new. The first 16 of the 32 bytes of the digest become the uid.
QString derivedUid(const QString &station, const QString &jobNumber, qint32 day, double time,
                   const QByteArray &formulaBytes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Keeps neighbouring fields apart: without it station "A1" with job "23" would hash the same
    // as station "A12" with job "3".
    const QByteArray separator(1, '\0');
    hash.addData(station.toUtf8());
    hash.addData(separator);
    hash.addData(jobNumber.toUtf8());
    hash.addData(separator);
    hash.addData(QByteArray::number(day));
    hash.addData(separator);
    // The time as stored (a fraction of a day), to the precision it round-trips with.
    hash.addData(QByteArray::number(time, 'g', 17));
    hash.addData(separator);
    hash.addData(formulaBytes);
    // Shaped as the uids the station gives, so that nothing downstream tells them apart.
    return QUuid::fromRfc4122(hash.result().left(16)).toString(QUuid::WithoutBraces);
}

// Each dispense found ends up in exactly one of added, present or failed, so the three add up to
// found. One bad dispense does not stop the rest; it only turns the result into Incomplete.
Result run(const QString &reportFolder, const ShopDbSettings &shop, Outcome *out)
{
    *out = Outcome();
    const QString folder = QDir(reportFolder).absolutePath() + QLatin1Char('/');
    // Counted before anything can return, so the number is there whatever the result.
    out->pendingLeft = int(QDir(folder + QStringLiteral("Pending")).entryList({QStringLiteral("*.json")}, QDir::Files).size());
    const QString path = folder + QStringLiteral("Report.db");
    if (!QFileInfo(path).isFile()) {
        // A station that never dosed has no report file yet, and still custom formulas and
        // customers to bring; a folder without the station's own settings folder is no station.
        if (QFileInfo(folder + QStringLiteral("../MAIN")).isDir())
            return Result::Done;
        out->error = QStringLiteral("%1 does not exist, and %2 is not a station's data folder")
                         .arg(path, QDir::cleanPath(folder + QStringLiteral("..")));
        return Result::FileUnreadable;
    }
    // Declared before the queries on it, so that they are destroyed first and the connection can
    // be removed.
    StationFile file;
    if (!file.open(path, &out->error))
        return Result::FileUnreadable;

    // Saves the server refuses during the copy are not kept for later: the next run copies them.
    QTemporaryDir scratch;
    // Declared after the scratch folder, so the store is gone before its folder is deleted.
    ReportStore target;
    if (!scratch.isValid() || !target.openShop(scratch.path(), shop)) {
        out->error = target.lastError();
        return Result::ServerAway;
    }

    QSqlQuery dispenses(file.db());
    // The rows are read once in order, so the driver need not keep those already passed.
    dispenses.setForwardOnly(true);
    if (!dispenses.exec(file.dispenseQuery())) {
        out->error = dispenses.lastError().text();
        return Result::FileUnreadable;
    }
    // Prepared once and run again for each dispense, with only the id bound anew.
    QSqlQuery lines(file.db());
    lines.prepare(QStringLiteral("SELECT can, line, colorant_id, required_cc, required_g, dispensed_cc, dispensed_g,"
                                 " difference, difference_pct, by_scale, to_dose, left_undosed, extra1, extra2,"
                                 " extra3, extra4 FROM lines WHERE dispense_id = ? ORDER BY can, line"));
    // Counts each failure but keeps only the first reason.
    const auto failed = [out](const QString &reason) {
        ++out->failed;
        if (out->error.isEmpty())
            out->error = reason;
    };
    while (dispenses.next()) {
        ++out->found;
        const qint64 id = dispenses.value(0).toLongLong();
        ReportHeader h;
        h.date = dispenses.value(1).toInt();
        h.time = dispenses.value(2).toDouble();
        h.jobNumber = dispenses.value(3).toString();
        h.customer = dispenses.value(4).toString();
        h.operatorName = dispenses.value(5).toString();
        h.levelName = dispenses.value(6).toString();
        h.manualFormula = dispenses.value(7).toInt() != 0;
        h.extra = dispenses.value(8).toDouble();
        h.rulesNumber = dispenses.value(9).toInt();
        const QByteArray formulaBytes = dispenses.value(10).toByteArray();
        h.uid = dispenses.value(11).toString();
        h.station = dispenses.value(12).toString();
        // Must come before the uid is derived, as the station is part of the hash. For rows
        // without a uid or station, a later run has to use the same station name to recognise
        // them.
        if (h.station.isEmpty())
            h.station = shop.station;
        // Hashes the formula's bytes as stored, not the parsed formula, so the uid does not depend
        // on how formulas are read or written.
        if (h.uid.isEmpty())
            h.uid = derivedUid(h.station, h.jobNumber, h.date, h.time, formulaBytes);
        bool readable = false;
        h.formula = Formula::fromBytes(formulaBytes, &readable);
        if (!readable) {
            failed(QStringLiteral("dispense %1 of the station's file: its formula cannot be read").arg(id));
            continue;
        }
        if (!readCans(lines, id, &h.cans)) {
            failed(lines.lastError().text());
            continue;
        }
        // Looked up before saving, so that a dispense from an earlier run counts as present and
        // not as added.
        if (target.contains(h.uid)) {
            ++out->present;
            continue;
        }
        if (target.save(h))
            ++out->added;
        else
            failed(target.lastError());
    }
    // Runs even when some dispenses failed, as the lists do not depend on them.
    copyReferenceLists(file.db(), shop);
    return out->failed > 0 ? Result::Incomplete : Result::Done;
}

// True with nothing found when the list is empty, without connecting to the server. On a false
// result the counts cover the names handled before the failure.
bool copyCustomers(const QString &reportFolder, const ShopDbSettings &shop, CustomerOutcome *out)
{
    *out = CustomerOutcome();
    const QString path = QDir(reportFolder).absolutePath() + QStringLiteral("/LastCustomers.ini");
    const IniDocument doc = IniDocument::load(path);
    QStringList names;
    // Keys "1".."n", the most recent first, as the station reads them.
    for (int n = 1;; ++n) {
        // The first missing or blank key ends the list: with keys 1, 2 and 4 only the first two
        // are read.
        const QString name = doc.value(QStringLiteral("LastCustomers"), QString::number(n)).trimmed();
        if (name.isEmpty())
            break;
        // A repeated name keeps its first, most recent place.
        if (!names.contains(name))
            names << name;
    }
    out->found = int(names.size());
    if (names.isEmpty())
        return true;
    ShopDatabase server(shop);
    if (!server.open()) {
        out->error = server.lastError();
        return false;
    }
    QSqlQuery write(server.database());
    write.prepare(QStringLiteral("INSERT INTO customers (name) VALUES (?) ON CONFLICT (name) DO NOTHING"));
    // The least recent first, so that the shop's order of use follows the station's.
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        write.addBindValue(*it);
        if (!write.exec()) {
            out->error = write.lastError().text();
            return false;
        }
        // The conflict clause leaves no affected row for a name the shop already has, which tells
        // the two counts apart.
        if (write.numRowsAffected() > 0)
            ++out->added;
        else
            ++out->present;
    }
    return true;
}

} // namespace ShopImport
