// shop_bench_station dispense <station> <root folder> <connection line> <dispenses>
// shop_bench_station queue <station> <root folder> <connection line> <takes>
//
// (each station keeps its files in <root folder>/<station>)
// One station of a shop for the shop figures, without a display. It sets itself up, prints
// "ready" and waits for "go" on its input, so that all stations start at once. Then it
// dispenses on a simulated machine without dose time, recording into the shop database and
// printing "job <job number>" after each dose; or it takes the next queue entry and finishes
// it, printing "take <microseconds the take took>".

#include "dispensing/DispenseFormula.h"
#include "dispensing/Sub_UpdateDriver.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "shop_bench_station: %s\n", qPrintable(why));
    return 1;
}

bool waitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    return bool(std::getline(std::cin, line)) && line == "go";
}

int dispense(const QString &station, const QString &root, const ShopDbSettings &shop, int count)
{
    Application app;
    app.paths.SharedDataPath = root + QStringLiteral("/shared/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    app.paths.derive();
    app.switches.verySilent = true;
    app.config = std::make_unique<Class_Config>();
    Class_Config &config = *app.config;
    config.StoreNumber = QStringLiteral("12");
    config.ShopDatabaseEnabled = true;
    config.ShopDatabaseHost = shop.host;
    config.ShopDatabasePort = shop.port;
    config.ShopDatabaseDbName = shop.dbName;
    config.ShopDatabaseUser = shop.user;
    config.ShopDatabaseStation = station;

    const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
    QString error;
    if (!DemoDatabase::generate(dbFolder + QStringLiteral("DEMO/Main.db"), {40, 1}, &error))
        return fail(error);
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(dbFolder);
    app.db->attachSettings(app.dbSettings.get());
    if (!app.db->connect(true))
        return fail(app.db->lastError());
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
    if (!app.driver || !app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")))
        return fail(QStringLiteral("no machine: ") + error);
    Driver &driver = *app.driver;
    driver.cParameters().MsPerCC = 0;
    driver.cParameters().MsPerCan = 0;
    driver.cParameters().MsPerWeighing = 0;
    driver.cParameters().MsPerAgitationSecond = 0;
    Sub_UpdateDriver(driver, *app.db);
    const QList<FormulaDb::Colorant> colorants = app.db->colorants();
    DriverTanks &tanks = driver.cTanks();
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        DriverTank &tank = tanks.Item(circuit);
        tank.setComponentCode(circuit <= colorants.size() ? colorants.at(circuit - 1).code : QString());
        tank.setCurrentLevel(tank.Capacity);
    }

    SelectionPath path;
    Formula formula;
    if (!app.db->chooseLevel(path, 1, app.db->levelRows(path, 1, 0, 1).value(0).id)
        || !app.db->chooseLevel(path, 2, app.db->levelRows(path, 2, 0, 1).value(0).id)
        || !formula.loadStandard(*app.db, path, app.db->levelRows(path, 3, 0, 1).value(0).id) || !formula.selectCan(1))
        return fail(QStringLiteral("no formula"));
    formula.setNumberOfCans(1);

    if (!waitForGo())
        return fail(QStringLiteral("no go"));
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0) {
            for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
                tanks.Item(circuit).setCurrentLevel(tanks.Item(circuit).Capacity);
        }
        Formula copy = formula;
        int cans = 0;
        if (!DispenseFormula(app, copy, true, cans, false) || cans != 1)
            return fail(QStringLiteral("dispense %1 failed").arg(i + 1));
        std::printf("job %s\n", qPrintable(copy.jobNumber()));
    }
    std::fflush(stdout);
    return 0;
}

int takeFromQueue(const QString &station, const QString &root, ShopDbSettings shop, int count)
{
    shop.station = station;
    ZOR_DispenseQueue queue;
    if (!queue.openShop(root + QStringLiteral("/queue"), shop))
        return fail(queue.lastError());
    if (!waitForGo())
        return fail(QStringLiteral("no go"));
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        const int position = queue.takeNext();
        const qint64 took = timer.nsecsElapsed() / 1000;
        if (position == 0)
            return fail(QStringLiteral("take %1: %2").arg(i + 1).arg(queue.lastError()));
        std::printf("take %lld\n", static_cast<long long>(took));
        queue.dispensed(queue.entry(position).cans);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6)
        return fail(QStringLiteral("usage: shop_bench_station dispense|queue <station> <root> <connection> <count>"));
    const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(args.at(4));
    const int count = args.at(5).toInt();
    if (args.at(1) == QLatin1String("dispense"))
        return dispense(args.at(2), args.at(3) + QLatin1Char('/') + args.at(2), shop, count);
    if (args.at(1) == QLatin1String("queue"))
        return takeFromQueue(args.at(2), args.at(3) + QLatin1Char('/') + args.at(2), shop, count);
    return fail(QStringLiteral("unknown mode ") + args.at(1));
}
