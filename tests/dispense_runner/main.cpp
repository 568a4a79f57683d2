// dispense_runner <root folder> <dispenses> <ms per cc>
//
// A station without a display that runs the real dispense road again and again on a
// simulated machine, for the tests that kill it at random moments or at a named step
// (MIXORA_KILL_AT). Each start records
// what an interrupted run left (as the program's start-up does), then dispenses until the
// report store holds the asked number of dispenses. It prints "ready" once it is about to
// dose and "dispensed <job>" after each dispense.

#include "HeadlessStation.h"
#include "dispensing/DispenseFormula.h"
#include "dispensing/DispenseRecovery.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/report_store/ReportStore.h"
#include "station/Application.h"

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
    HeadlessStation::prepare(app, root);
    const QString setUpMarker = root + QStringLiteral("/set-up");
    const bool firstStart = !QFileInfo::exists(setUpMarker);
    QString error;
    if (!HeadlessStation::open(app, {firstStart}, &error))
        return fail(error);
    Driver &driver = *app.driver;
    driver.cParameters().MsPerCC = args.at(3).toDouble();
    driver.cParameters().MsPerCan = 5;

    if (firstStart) {
        // The marker comes last, so a run killed during this set-up simply sets up again.
        HeadlessStation::fillTanks(app);
        DriverTanks &tanks = driver.cTanks();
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
        Formula formula;
        if (!HeadlessStation::firstFormula(*app.db, 1 + (stored + round) % 3, &formula))
            return fail(QStringLiteral("no formula"));
        int cans = 0;
        DispenseFormula(app, formula, true, cans, false);
        std::printf("dispensed %s\n", qPrintable(formula.jobNumber()));
        std::fflush(stdout);
    }
}
