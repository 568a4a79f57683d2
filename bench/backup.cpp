// backup_complete: seconds to build the complete automatic backup of a station that holds the
// 20,000-formula demo database and a report store of 100,000 dispenses (made once into the
// benchmark data folder), through the same road as the program: the script from the shipped
// template, then the packager beside the program collecting and compressing the files.

#include "BenchData.h"

#include "station/Application.h"
#include "export/ExportChoices.h"
#include "export/ExportPackageBuilder.h"
#include "export/ExportStation.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/report_store/ReportStore.h"
#include "settings/Class_Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

namespace {

// Builds a station folder inside the benchmark data folder and times complete-backup packages made
// from it. prepareStation points an Application at that folder, opens the formula database and,
// when needed, has fillReports take one formula from that open connection for the stored
// dispenses, so the database must exist and be connected first. The two large parts, Main.db and
// the report store, are kept between runs, while the small files are written again each time. Only
// the package builder's build call is timed.
constexpr int Formulas = 20000;
constexpr int Dispenses = 100000;

// Ends with a separator, because callers append relative names to it directly.
QString station()
{
    return benchDataDir() + QStringLiteral("/backup_station/ORVO_SW/");
}

// Creates the parent folders first, since QFile does not. False when the file cannot be opened or
// fewer bytes than given are accepted.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Dispenses written straight into the store's tables in one transaction, each with a whole
// formula as a real one carries.
bool fillReports(FormulaDbConnection &db)
{
    // The caller has just removed this folder, so opening a ReportStore is what creates Report.db
    // and the tables filled below. The inner scope ends the store before raw SQL writes to the
    // same file.
    const QString folder = station() + QStringLiteral("Report/");
    {
        ReportStore store;
        if (!store.open(folder))
            return false;
    }
    SelectionPath path;
    Formula formula;
    // Takes the first row of each level. The order matters: each chooseLevel extends path, and the
    // next levelRows call reads from that path. The && chain guarantees this sequence and stops at
    // the first failure.
    if (!db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id)
        || !db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id)
        || !formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id) || !formula.selectCan(1))
        return false;
    // Serialised once and bound to every row, so the loop's cost is the inserts and not the
    // formula.
    const QByteArray bytes = formula.toBytes();
    const QString name = QStringLiteral("bench_backup_fill");
    bool ok;
    {
        // The connection and both queries live in this scope because removeDatabase below must run
        // after the last object using the connection is gone.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        sql.setDatabaseName(folder + QStringLiteral("Report.db"));
        ok = sql.open() && sql.transaction();
        QSqlQuery h(sql), l(sql);
        h.prepare(QStringLiteral("INSERT INTO dispenses (id, day, time, job_number, customer, operator, title, cans,"
                                 " formula) VALUES (?,?,?,?,?,?,?,1,?)"));
        l.prepare(QStringLiteral("INSERT INTO lines VALUES (?,1,?,?,1.5,2.0,1.5,2.0,0,0,0,1,0,0,0,0,0)"));
        for (int i = 1; ok && i <= Dispenses; ++i) {
            // Values are bound by position, so their order must follow the column list above.
            // After each exec, addBindValue starts again at the first placeholder.
            h.addBindValue(i);
            // A hundred dispenses share a day: i = 250 gives day 45002, and the last, i = 100000,
            // gives 46000.
            h.addBindValue(45000 + i / 100);
            h.addBindValue(double(i % 1000) / 1000.0);
            h.addBindValue(QStringLiteral("0012-%1").arg(i));
            h.addBindValue(QStringLiteral("Customer %1").arg(i % 300));
            h.addBindValue(QStringLiteral("Anna"));
            h.addBindValue(formula.title());
            h.addBindValue(bytes);
            ok = h.exec();
            // Three lines per dispense, so a full fill adds 300,000 line rows. They are keyed by
            // the same i as their header.
            for (int line = 1; ok && line <= 3; ++line) {
                l.addBindValue(i);
                l.addBindValue(line);
                l.addBindValue(line + 1);
                ok = l.exec();
            }
        }
        // After a failed insert nothing is committed, and SQLite drops the open transaction when
        // the connection closes.
        ok = ok && sql.commit();
    }
    QSqlDatabase::removeDatabase(name);
    // The marker is written last, after the commit. prepareStation trusts the store only when it
    // exists, so an interrupted fill is made again on the next run.
    return ok && write(station() + QStringLiteral("Report/complete"), "1");
}

bool prepareStation(Application &app)
{
    // The base paths must be set before derive(), and MainPath and AppDataPath are read only after
    // it.
    app.paths.SharedDataPath = app.paths.DataPath = station();
    app.paths.ProgramPath = qEnvironmentVariable("MIXORA_BIN_DIR") + QLatin1Char('/');
    app.paths.derive();
    app.config = std::make_unique<Class_Config>();
    const QString mainDb = station() + QStringLiteral("DB/DEMO/Main.db");
    // The file's presence alone decides, so a changed Formulas constant takes effect only once the
    // old station folder is deleted. The same holds for Dispenses and its marker.
    if (!QFile::exists(mainDb)) {
        std::fprintf(stderr, "Generating the %d-formula demo database...\n", Formulas);
        DemoDatabase::Options options;
        options.formulas = Formulas;
        if (!DemoDatabase::generate(mainDb, options))
            return false;
    }
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(station() + QStringLiteral("DB/"));
    app.db->attachSettings(app.dbSettings.get());
    if (!app.db->connect(true))
        return false;
    if (!QFile::exists(station() + QStringLiteral("Report/complete"))) {
        std::fprintf(stderr, "Generating %d dispenses...\n", Dispenses);
        // Clears what a broken fill left behind; otherwise its rows would clash with ids starting
        // again at 1.
        QDir(station() + QStringLiteral("Report")).removeRecursively();
        if (!fillReports(*app.db))
            return false;
    }
    const QString driver = station() + QStringLiteral("Driver/TESSA/");
    // Filler files of fixed sizes for the settings, driver and custom data parts of the backup.
    // Each is one repeated byte or a short text, so they compress to very little and add almost
    // nothing to the package size.
    return write(app.paths.AppDataPath + QStringLiteral("/ZOR_Config.Ini"), "[Settings]\r\nLanguage=English\r\n")
           && write(driver + QStringLiteral("Settings/Canisters.ini"), QByteArray(20000, 'c'))
           && write(driver + QStringLiteral("CAL/C01.cal"), QByteArray(5000, 'k'))
           && write(driver + QStringLiteral("Local/Store.Ini"), QByteArray(500, 's'))
           && write(app.paths.MainPath + QStringLiteral("/Custom/DEMO/CustomData.db"), QByteArray(100000, 'd'));
}

void backup_complete(benchmark::State &state)
{
    Application app;
    if (!prepareStation(app)) {
        state.SkipWithError("no station");
        return;
    }
    const QString out = benchDataDir() + QStringLiteral("/backup_out/");
    QDir().mkpath(out);
    for (auto _ : state) {
        // The facts and choices are gathered anew for each package, but before the timer starts,
        // so they are not part of the figure.
        ExportChoices choices(ExportStation::gatherFacts(app));
        choices.applyPreset(ExportChoices::CompleteBackup);
        ExportBuildRequest request;
        request.script.sections = choices.sections();
        request.script.hasStandardDatabase = true;
        request.script.includeAdvancedSearch = choices.advancedSearchIncluded();
        request.script.description = QStringLiteral("Backup");
        request.fileNameText = QStringLiteral("Backup.exe");
        request.outputFolder = out;
        request.automatic = true;
        QElapsedTimer timer;
        timer.start();
        const int code = ExportPackageBuilder(app).build(request);
        // Manual time is given in seconds: 2,500,000,000 ns is reported as 2.5.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (code != 0) {
            state.SkipWithError("the backup failed");
            return;
        }
    }
    // Read after the loop, so this is the size of the last package, in units of 1,000,000 bytes.
    state.counters["package_MB"] = double(QFileInfo(out + QStringLiteral("Backup.exe")).size()) / 1e6;
}
BENCHMARK(backup_complete)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
