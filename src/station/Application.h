#pragma once

#include "station/AppState.h"
#include "station/Markers.h"

#include <memory>

class Class_Config;
class Class_Configurations;
class DispenseDialogs;
class Dictionary;
class Driver;
class FormulaDbConnection;
class FormulaDbSettings;
class LoginComponent;
class ReportAdvExporter;

// The process-wide state that start-up fills once: folders, switches, the settings object
// and the outside components. It lives until the program ends; later parts read it and
// never re-create it.
class Application
{
public:
    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    AppPaths paths;
    AppSwitches switches;
    AppRunState state;
    Markers markers;

    std::unique_ptr<Dictionary> dictionary;
    std::unique_ptr<Class_Config> config;
    // The named configurations; null in tests that build a station without them.
    std::unique_ptr<Class_Configurations> configurations;
    std::unique_ptr<FormulaDbSettings> dbSettings;
    std::unique_ptr<FormulaDbConnection> db;
    std::unique_ptr<LoginComponent> login;
    std::unique_ptr<Driver> driver;
    // The advanced report exporter, made once by the main window as it loads and kept for the
    // whole run; reportExporterAvailable is its availability answer at that moment.
    std::unique_ptr<ReportAdvExporter> reportExporter;
    bool reportExporterAvailable = false;
    // The windows the dispense road opens, handed in by the window layer (not owned); the
    // road asks for them through DispenseDialogs::of, which answers for a station without.
    DispenseDialogs *dispenseDialogs = nullptr;

    // The driver's data folder of this run: paths.driverFolder of state.DriverFolderName.
    QString driverFolder() const { return paths.driverFolder(state.DriverFolderName); }

    // Releases the outside objects in the order of the failed-connection path, ignoring
    // failures while doing so.
    void releaseComponents();

    // The running program's state; set by start-up, null in tests that build their own.
    static Application *current();
    static void setCurrent(Application *app);
};
