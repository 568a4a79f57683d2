// A shop server that stops answering (SIGSTOP: its kernel still accepts and acknowledges):
// how long a dose's end waits for its record before the station can reply, the first dose of
// the absence (which meets the bound) and the later ones (which no longer ask the server).
// The figure is the worst of them. The server is the benchmark's own: it is frozen.

#include "BenchData.h"

#include "dispensing/RecordDispense.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/shop_db/ShopStatus.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Serves both as the number of timed doses and as the number of pending records expected
// afterwards, so the two stay equal.
constexpr int StalledDoses = 5;

// Runs the server script and blocks for up to 60 seconds. On success the output is what the script
// printed, which for "start" is the connection line parsed below; on a non-zero exit it is the
// error text. When the script does not finish in time, the output is left untouched.
bool server(const QString &action, const QString &dir, QString *output)
{
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(MIXORA_SOURCE_DIR "/scripts/pg-test-server"), action, dir});
    if (!p.waitForFinished(60000))
        return false;
    *output = QString::fromUtf8(p.exitCode() == 0 ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
    return p.exitCode() == 0;
}

// Walks down the first row of each level. The order matters, because each query depends on the
// levels already chosen in the path; the row of level 3 is the formula itself.
Formula firstFormula(const FormulaDbConnection &db)
{
    SelectionPath path;
    db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id);
    db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id);
    Formula formula;
    formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id);
    formula.selectCan(1);
    return formula;
}

void shop_stalled_dose(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/mixora-stall-XXXXXX"));
        // The server may run as another user, who must reach its folder.
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                              | QFile::ExeOther);
        const QString dir = tmp.path() + QStringLiteral("/pg");
        QString line;
        if (!server(QStringLiteral("start"), dir, &line)) {
            state.SkipWithError(qPrintable(line));
            return;
        }
        // Declared after the temporary folder, so it is destroyed first and its files are closed
        // before the folder is removed.
        Application app;
        app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        app.paths.ProgramPath = tmp.path() + QStringLiteral("/bin/");
        // The folders used below that are not set here need the three roots in place first.
        app.paths.derive();
        app.config = std::make_unique<Class_Config>();
        const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
        app.config->ShopDatabaseEnabled = true;
        app.config->ShopDatabaseHost = shop.host;
        app.config->ShopDatabasePort = shop.port;
        app.config->ShopDatabaseUser = shop.user;
        app.config->ShopDatabaseDbName = shop.dbName;
        app.config->ShopDatabaseStation = QStringLiteral("bench");
        DemoDatabase::Options options;
        options.formulas = 40;
        QString error;
        const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
        DemoDatabase::generate(dbFolder + QStringLiteral("DEMO/Main.db"), options, &error);
        app.dbSettings = std::make_unique<FormulaDbSettings>();
        app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
        app.db = std::make_unique<FormulaDbConnection>();
        app.db->setDatabaseFolder(dbFolder);
        app.db->attachSettings(app.dbSettings.get());
        app.db->connect(true);
        Formula formula = firstFormula(*app.db);
        int cans = 0;
        formula.setJobNumber(QStringLiteral("warm"));
        // One dose with the server answering shows that the set-up records at all; without it, a
        // broken set-up could pass for a stall.
        if (!RecordDispense(app, formula, nullptr, true, cans)) {
            state.SkipWithError("the first dose was not recorded with the server running");
            server(QStringLiteral("stop"), dir, &line);
            return;
        }

        server(QStringLiteral("freeze"), dir, &error);
        double worst = 0.0;
        for (int n = 0; n < StalledDoses; ++n) {
            // Each dose gets its own job number, stalled-0 to stalled-4.
            formula.setJobNumber(QStringLiteral("stalled-%1").arg(n));
            QElapsedTimer took;
            took.start();
            RecordDispense(app, formula, nullptr, true, cans);
            // Kept in seconds, the unit SetIterationTime takes: 2,000,000,000 ns become 2.0,
            // reported as 2000 ms.
            worst = std::max(worst, double(took.nsecsElapsed()) / 1e9);
        }
        // Counted while the server is still frozen, so no waiting record can have been delivered
        // in the meantime.
        const int waiting = int(QDir(app.paths.reportFolder() + QStringLiteral("Pending"))
                                    .entryList({QStringLiteral("*.json")}, QDir::Files)
                                    .size());
        // A stopped process does not act on an ordinary termination signal until it is continued,
        // so the thaw comes before the stop.
        server(QStringLiteral("thaw"), dir, &error);
        server(QStringLiteral("stop"), dir, &error);
        // The stall is noted outside the Application object, so it would otherwise outlast this
        // run.
        ShopStatus::clearStall();
        // With five doses, five files must wait; any other count means the time does not describe
        // a stalled server.
        if (waiting != StalledDoses) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 records wait on the station").arg(waiting).arg(StalledDoses)));
            return;
        }
        state.SetIterationTime(worst);
    }
}
// Manual time keeps the server start and the database generation out of the figure. One iteration
// is enough, as it already holds all the stalled doses.
BENCHMARK(shop_stalled_dose)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
