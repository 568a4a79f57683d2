#pragma once

#include "station/Class_ParForm.h"
#include "station/Application.h"
#include "dispensing/CheckDispenseRules.h"
#include "dispensing/DispenseDialogs.h"
#include "dispensing/JobNumbers.h"
#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverFactory.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ScriptedLoginDialogs.h"
#include "settings/Class_Config.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"
#include "support/ScriptedMessageBox.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Answers the dispense road's windows from the test.
class ScriptedDispenseDialogs : public DispenseDialogs
{
public:
    void showFormulaNote(Class_ParForm &par) override
    {
        ++notes;
        // The answer goes back through the form's undo flag, so a confirmed note has to leave it
        // false.
        par.Bool_Undo = !confirmNote;
    }
    bool askCustomer(bool) override
    {
        ++customerQuestions;
        return confirmCustomer;
    }
    bool confirmNote = true;
    bool confirmCustomer = true;
    int notes = 0;
    int customerQuestions = 0;
};

// A station in a temporary data folder: a small demo database ("DEMO", 40 formulas), a
// simulated Tessaro machine with no simulated time, a manual clock and scripted windows.
class DispenseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(10, 30, 0)));
        // The counter is one shared instance for the whole process; without a fresh one the number
        // a test expects would depend on the tests run before it.
        JobNumbers::instance() = JobNumbers();
        app.dispenseDialogs = &dialogs;
        DemoStation::setPaths(app, tmp.path());
        app.config = std::make_unique<Class_Config>();
        app.config->StoreNumber = QStringLiteral("12");
        app.config->MaxManagedCustomers = 30;
        DemoStation::connectDemoDatabase(app, 40, [this](const QString &mainDb) { prepareDatabase(mainDb); });
        // A fatal assertion in a called helper only leaves that helper, so SetUp must stop itself
        // before it uses a database that failed to connect.
        if (HasFatalFailure())
            return;

        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, app.paths.ProgramPath, &error);
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
        app.driver->cParameters().MsPerCC = 0;
        app.driver->cParameters().MsPerCan = 0;
        app.driver->cParameters().MsPerAgitationSecond = 0;
        app.driver->cParameters().MsPerWeighing = 0;
        DispenseRulesCheck::resetEngine();

        // The station's colorants, one full tank each, as after the first synchronisation
        // and filling.
        Sub_UpdateDriver(*app.driver, *app.db);
        const QList<FormulaDb::Colorant> colorants = app.db->colorants();
        DriverTanks &tanks = app.driver->cTanks();
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
            DriverTank &tank = tanks.Item(circuit);
            // Circuits count from 1 and the colorant list from 0, so circuit 1 takes colorant 0;
            // circuits beyond the list get an empty code.
            tank.setComponentCode(circuit <= colorants.size() ? colorants.at(circuit - 1).code : QString());
            tank.setCurrentLevel(tank.Capacity);
        }
    }
    void TearDown() override { DispenseRulesCheck::resetEngine(); }

    // Lets a test change the database before it is connected.
    virtual void prepareDatabase(const QString &) {}

    // The first formula of the first collection of the first product line, in its first can.
    Formula firstFormula(int cans = 1)
    {
        Formula formula = DemoStation::firstFormula(*app.db);
        formula.setNumberOfCans(cans);
        return formula;
    }

    // Operators in use, and this one (of level 1) logged in.
    void logInOperator(const QString &name)
    {
        const QString loginFile = tmp.filePath(QStringLiteral("Login.db"));
        const QString password = name + QStringLiteral("-Secret");
        {
            LoginStore store;
            ASSERT_TRUE(store.open(loginFile).ok);
            ASSERT_TRUE(store.addOperator(name, 1, password).ok);
            ASSERT_TRUE(store.setOperatorsInUse(true).ok);
        }
        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(loginFile));
        ScriptedLoginDialogs loginDialogs;
        loginDialogs.op(name, password);
        ASSERT_TRUE(app.login->loginByOperator());
    }

    // The shop database on, where no server listens: every call to it fails at once.
    void useAnAbsentShopServer()
    {
        app.config->ShopDatabaseEnabled = true;
        app.config->ShopDatabaseHost = tmp.filePath(QStringLiteral("no-server"));
        app.config->ShopDatabasePort = 5432;
        app.config->ShopDatabaseDbName = QStringLiteral("shop");
        app.config->ShopDatabaseUser = QStringLiteral("mixora");
    }

    // Reads only the first circuit that holds the colorant; levels of further circuits with the
    // same code are not added.
    double level(const QString &code)
    {
        return app.driver->cTanks().Item(app.driver->cTanks().circuitsFor(code).value(0)).CurrentLevel();
    }

    QString logText() const
    {
        QDir dir(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log"));
        QString all;
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    // Members are destroyed in reverse order: app goes first, while the dialogs it points to and
    // the folder with its files still exist.
    QTemporaryDir tmp;
    ManualClock clock;
    ScriptedMessageBox box;
    ScriptedDispenseDialogs dialogs;
    Application app;
};
