#pragma once

#include "station/Application.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

// The pieces of a demo station that test fixtures share. Header-only: only the test
// executables that link the formula database include it.
namespace DemoStation {

// The program's folders under root, derived as start-up derives them.
inline void setPaths(Application &app, const QString &root)
{
    app.paths.SharedDataPath = root + QStringLiteral("/shared/");
    app.paths.DataPath = root + QStringLiteral("/data/");
    app.paths.ProgramPath = root + QStringLiteral("/bin/");
    app.paths.derive();
}

// A demo database of that many formulas in DataPath/DB/DEMO, connected with its settings
// object as the program connects it. prepare may change the file before the connection.
inline void connectDemoDatabase(Application &app, int formulas,
                                const std::function<void(const QString &mainDb)> &prepare = {})
{
    const QString dbFolder = app.paths.DataPath + QStringLiteral("DB/");
    const QString mainDb = dbFolder + QStringLiteral("DEMO/Main.db");
    DemoDatabase::Options options;
    options.formulas = formulas;
    QString error;
    ASSERT_TRUE(DemoDatabase::generate(mainDb, options, &error)) << error.toStdString();
    if (prepare)
        prepare(mainDb);
    app.dbSettings = std::make_unique<FormulaDbSettings>();
    app.dbSettings->setCustomFolder(app.paths.MainPath + QStringLiteral("/Custom"));
    app.db = std::make_unique<FormulaDbConnection>();
    app.db->setDatabaseFolder(dbFolder);
    app.db->attachSettings(app.dbSettings.get());
    ASSERT_TRUE(app.db->connect(true)) << app.db->lastError().toStdString();
}

// The first formula of the first collection of the first product line, in its first can.
inline Formula firstFormula(const FormulaDbConnection &db)
{
    SelectionPath path;
    EXPECT_TRUE(db.chooseLevel(path, 1, db.levelRows(path, 1, 0, 1).value(0).id));
    EXPECT_TRUE(db.chooseLevel(path, 2, db.levelRows(path, 2, 0, 1).value(0).id));
    Formula formula;
    EXPECT_TRUE(formula.loadStandard(db, path, db.levelRows(path, 3, 0, 1).value(0).id));
    formula.selectCan(1);
    return formula;
}

} // namespace DemoStation
