// shop_bench_station dispense <station> <root folder> <connection line> <dispenses>
// shop_bench_station queue <station> <root folder> <connection line> <takes>
//
// (each station keeps its files in <root folder>/<station>)
// One station of a shop for the shop figures, without a display. It sets itself up, prints
// "ready" and waits for "go" on its input, so that all stations start at once. Then it
// dispenses on a simulated machine without dose time, recording into the shop database and
// printing "job <job number>" after each dose; or it takes the next queue entry and finishes
// it, printing "take <microseconds the take took>".

#include "HeadlessStation.h"
#include "dispensing/DispenseFormula.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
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
    HeadlessStation::prepare(app, root);
    Class_Config &config = *app.config;
    config.ShopDatabaseEnabled = true;
    config.ShopDatabaseHost = shop.host;
    config.ShopDatabasePort = shop.port;
    config.ShopDatabaseDbName = shop.dbName;
    config.ShopDatabaseUser = shop.user;
    config.ShopDatabaseStation = station;
    QString error;
    if (!HeadlessStation::open(app, {}, &error))
        return fail(error);
    DriverParameters &parameters = app.driver->cParameters();
    parameters.MsPerCC = 0;
    parameters.MsPerCan = 0;
    parameters.MsPerAgitationSecond = 0;
    HeadlessStation::fillTanks(app);
    Formula formula;
    if (!HeadlessStation::firstFormula(*app.db, 1, &formula))
        return fail(QStringLiteral("no formula"));

    if (!waitForGo())
        return fail(QStringLiteral("no go"));
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0)
            HeadlessStation::refillTanks(app);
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
