#pragma once

#include "dispensing/DispenseFormula.h"
#include "dispensing/RecordDispense.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "support/DemoStation.h"

#include <QTemporaryDir>

// A station of the shop: its own folders and demo database, the shop database on.
struct ShopTestStation {
    ShopTestStation(const QString &name, const QString &shopLine)
    {
        DemoStation::setPaths(app, root.path());
        app.config = std::make_unique<Class_Config>();
        app.config->StoreNumber = QStringLiteral("12");
        const ShopDbSettings shop = ShopDbSettings::fromConnectionLine(shopLine);
        app.config->ShopDatabaseEnabled = true;
        app.config->ShopDatabaseHost = shop.host;
        app.config->ShopDatabasePort = shop.port;
        app.config->ShopDatabaseUser = shop.user;
        app.config->ShopDatabaseDbName = shop.dbName;
        app.config->ShopDatabaseStation = name;
        DemoStation::connectDemoDatabase(app, 40);
    }
    // One dose of the road's last steps: a job number, then the record.
    QString dispense(bool *recorded)
    {
        Formula formula = DemoStation::firstFormula(*app.db);
        formula.setJobNumber(DispenseRoad::NextJobNumber(app));
        int cans = 0;
        *recorded = RecordDispense(app, formula, nullptr, true, cans);
        return formula.jobNumber();
    }

    QTemporaryDir root;
    Application app;
};

