// dispense_runner <root folder> <dispenses> <ms per cc>
//
// A station without a display that runs the real dispense road again and again on a
// simulated machine, for the tests that kill it at random moments or at a named step
// (MIXORA_KILL_AT). Each start records
// what an interrupted run left (as the program's start-up does), then dispenses until the
// report store holds the asked number of dispenses. It prints "ready" once it is about to
// dose and "dispensed <job>" after each dispense.

#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseRecovery.h"
#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/report_store/ReportStore.h"
#include "settings/Class_Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "dispense_runner: %s\n", qPrintable(why));
    return 1;
}

Formula firstFormula(const FormulaDbConnection &db, int cans)
{
    SelectionPath path;
    db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id);
    db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id);
    Formula formula;
    formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id);
    formula.selectCan(1);
    formula.setNumberOfCans(cans);
    return formula;
}

int storedDispenses(const QString &reportFolder)
{
    ReportStore store;
    if (!store.open(reportFolder))
        return -1;
    return int(store.queryByDates(0, 1000000, QString()).size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: dispense_runner <root> <dispenses> <ms per cc>"));
    const QString root = args.at(1);
    const int target = args.at(2).toInt();

    Application app;
    app.paths.SharedDataPath = root + QStringLiteral("/shared/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    app.paths.derive();
    app.switches.verySilent = true;
    app.config = std::make_unique<Class_Config>();
    app.config->StoreNumber = QStringLiteral("12");

    const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
    const QString mainDb = dbFolder + QStringLiteral("DEMO/Main.db");
    const QString setUpMarker = root + QStringLiteral("/set-up");
    const bool firstStart = !QFileInfo::exists(setUpMarker);
    if (firstStart) {
        DemoDatabase::Options options;
        options.formulas = 40;
        QString error;
        if (!DemoDatabase::generate(mainDb, options, &error))
            return fail(error);
    }
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(dbFolder);
    app.db->attachSettings(app.dbSettings.get());
    if (!app.db->connect(true))
        return fail(app.db->lastError());

    QString error;
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
    if (!app.driver || !app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")))
        return fail(QStringLiteral("no machine: ") + error);
    Driver &driver = *app.driver;
    driver.cParameters().MsPerCC = args.at(3).toDouble();
    driver.cParameters().MsPerCan = 5;
    driver.cParameters().MsPerWeighing = 0;

    if (firstStart) {
        // The station's colorants, one full tank each; the marker comes last, so a run
        // killed during this set-up simply sets up again.
        Sub_UpdateDriver(driver, *app.db);
        const QList<FormulaDb::Colorant> colorants = app.db->colorants();
        DriverTanks &tanks = driver.cTanks();
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
            DriverTank &tank = tanks.Item(circuit);
            tank.setComponentCode(circuit <= colorants.size() ? colorants.at(circuit - 1).code : QString());
            tank.setCurrentLevel(tank.Capacity);
        }
        if (!tanks.saveData(&error))
            return fail(error);
        // The levels before any dose, for the test to compare with.
        QFile::remove(root + QStringLiteral("/initial-Tanks.ini"));
        if (!QFile::copy(tanks.fileName(), root + QStringLiteral("/initial-Tanks.ini")))
            return fail(QStringLiteral("cannot keep the first levels"));
        // Sale documents on, so that the test sees each dose's document go out once.
        QDir().mkpath(app.paths.DataPath + QStringLiteral("Report"));
        QFile exporter(app.paths.DataPath + QStringLiteral("Report/AdvExporter.ini"));
        if (!exporter.open(QIODevice::WriteOnly) || exporter.write("[Exporter]\r\nEnabled=1\r\n") < 0)
            return fail(exporter.errorString());
        exporter.close();
        QFile marker(setUpMarker);
        if (!marker.open(QIODevice::WriteOnly))
            return fail(marker.errorString());
    }

    RecoverInterruptedDispense(app);
    std::printf("ready\n");
    std::fflush(stdout);

    const QString reportFolder = app.paths.DataPath + QStringLiteral("Report/");
    for (int round = 0;; ++round) {
        const int stored = storedDispenses(reportFolder);
        if (stored < 0)
            return fail(QStringLiteral("report store"));
        if (stored >= target)
            return 0;
        Formula formula = firstFormula(*app.db, 1 + (stored + round) % 3);
        int cans = 0;
        DispenseFormula(app, formula, true, cans, false);
        std::printf("dispensed %s\n", qPrintable(formula.jobNumber()));
        std::fflush(stdout);
    }
}
