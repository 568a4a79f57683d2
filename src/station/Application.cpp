/*
 * Takes the station's components down in a fixed order and keeps the pointer through which other
 * code finds the running Application. The destructor goes through releaseComponents(), which may
 * also have run earlier, since a component already gone is no obstacle to its steps.
 */
#include "station/Application.h"

#include "outside/report_store/ReportAdvExporter.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"

namespace {
Application *g_current = nullptr;
}

Application::Application() = default;

Application::~Application()
{
    releaseComponents();
    // Clears the pointer only if it names this object, so destroying a second Application leaves
    // the current one registered.
    if (g_current == this)
        g_current = nullptr;
}

// Each component has its own ignoreFailure, so a failure in one step does not keep the later ones
// from running.
void Application::releaseComponents()
{
    ignoreFailure([this] { db.reset(); });
    ignoreFailure([this] { dbSettings.reset(); });
    ignoreFailure([this] {
        if (driver)
            driver->CloseConnection();
        driver.reset();
    });
    ignoreFailure([this] {
        if (login)
            login->close();
        login.reset();
    });
    ignoreFailure([this] {
        // The translation code holds a plain pointer to the dictionary; it must be withdrawn
        // before reset() or it would dangle. A dictionary installed by someone else stays.
        if (Translation::dictionary() == dictionary.get())
            Translation::setDictionary(nullptr);
        dictionary.reset();
    });
    ignoreFailure([this] { config.reset(); });
    ignoreFailure([this] { reportExporter.reset(); });
}

Application *Application::current()
{
    return g_current;
}

void Application::setCurrent(Application *app)
{
    g_current = app;
}
