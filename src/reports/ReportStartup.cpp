/*
 * Creates the report exporter, then opens the dispense history once, from the shop database when
 * that is enabled and otherwise from the local report folder. The answer carries text only when a
 * local store was set aside.
 */
#include "reports/ReportStartup.h"

#include "station/Application.h"
#include "outside/driver/Driver.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"

namespace ReportStartup {

QString prepare(Application &app)
{
    const QString folder = app.paths.reportFolder();
    app.reportExporter = std::make_unique<ReportAdvExporter>(folder);
    app.reportExporterAvailable = app.reportExporter->isEnabled();

    ReportStore store;
    QString setAside;
    // The shop's history is the server's to keep; opening it delivers what waited here.
    if (ShopDatabaseUse::enabled(app)) {
        ShopDatabaseUse::openReportStore(store, app);
        return {};
    }
    // The path put into setAside is the only outcome looked at here; while it is empty there is
    // nothing to tell.
    store.openOrRecover(folder, &setAside);
    if (setAside.isEmpty())
        return {};
    // The driver may be null, so the log entry is optional while the operator's text is still
    // returned.
    if (app.driver)
        app.driver->AddLog(QStringLiteral("Report"), QStringLiteral("StoreSetAside"), setAside);
    return Translate(22011, QStringLiteral("The report archive could not be read and was set aside as"))
           + QStringLiteral("\r\n") + setAside + QStringLiteral("\r\n")
           + Translate(22012, QStringLiteral("A new report archive was started; the dispenses waiting to be recorded are in it."));
}

} // namespace ReportStartup
