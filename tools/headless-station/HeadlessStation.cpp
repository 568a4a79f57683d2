/*
 * Brings up a complete station below one root folder so that dispensing can run without a display.
 * prepare() sets the folders and a fresh configuration, open() builds on them to connect the
 * database and start the driver, and fillTanks() and firstFormula() then need that open database.
 * The Application owns what is created here, and the functions pass it along as their shared
 * state.
 */
#include "HeadlessStation.h"

#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QFileInfo>

namespace HeadlessStation {

namespace {

QString databaseFolder(const Application &app)
{
    return app.paths.DataPath + QStringLiteral("DB/");
}

} // namespace

void prepare(Application &app, const QString &root)
{
    app.paths.SharedDataPath = root + QStringLiteral("/shared/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    // Runs after the three base folders are set; open() later reads MainPath, which is not
    // assigned here by hand.
    app.paths.derive();
    app.switches.verySilent = true;
    app.config = std::make_unique<Class_Config>();
    app.config->StoreNumber = QStringLiteral("12");
}

bool open(Application &app, const Options &options, QString *error)
{
    const QString mainDb = databaseFolder(app) + QStringLiteral("DEMO/Main.db");
    // A missing file is generated even when no new database was asked for, as there would be
    // nothing to connect to.
    if (options.newDatabase || !QFileInfo::exists(mainDb)) {
        DemoDatabase::Options demo;
        demo.formulas = 40;
        if (!DemoDatabase::generate(mainDb, demo, error))
            return false;
    }
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(databaseFolder(app));
    // The connection gets a plain pointer, so app.dbSettings must stay in place as long as app.db
    // uses it.
    app.db->attachSettings(app.dbSettings.get());
    if (!app.db->connect(true)) {
        *error = app.db->lastError();
        return false;
    }
    QString why;
    app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &why);
    if (!app.driver || !app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA"))) {
        *error = QStringLiteral("no machine: ") + why;
        return false;
    }
    app.driver->cParameters().MsPerWeighing = 0;
    return true;
}

void fillTanks(Application &app)
{
    Sub_UpdateDriver(*app.driver, *app.db);
    const QList<FormulaDb::Colorant> colorants = app.db->colorants();
    DriverTanks &tanks = app.driver->cTanks();
    // Circuits count from 1, the colorant list from 0. With 2 colorants on 4 circuits, circuits 3
    // and 4 get an empty code; colorants beyond the last circuit are left out.
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
        tanks.Item(circuit).setComponentCode(circuit <= colorants.size() ? colorants.at(circuit - 1).code : QString());
    refillTanks(app);
}

void refillTanks(Application &app)
{
    DriverTanks &tanks = app.driver->cTanks();
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit)
        tanks.Item(circuit).setCurrentLevel(tanks.Item(circuit).Capacity);
}

bool firstFormula(const FormulaDbConnection &db, int cans, Formula *formula)
{
    SelectionPath path;
    // Relies on a database of three levels, with the formulas on the third. Each step needs the
    // one before it, and the || chain stops at the first failure, before the number of cans is
    // set.
    if (!db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id)
        || !db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id)
        || !formula->loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id) || !formula->selectCan(1))
        return false;
    formula->setNumberOfCans(cans);
    return true;
}

} // namespace HeadlessStation
