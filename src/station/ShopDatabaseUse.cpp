/*
 * Turns the shop database options into connection settings, a station name and the choice of
 * report store, and limits the warning about an absent server. openReportStore rests on the other
 * helpers: enabled picks the kind of store, and settings describes the server, taking the name
 * from stationId.
 */
#include "station/ShopDatabaseUse.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopStatus.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QDir>
#include <QSysInfo>

namespace ShopDatabaseUse
{

bool enabled(const Application &app)
{
    return app.config && app.config->ShopDatabaseEnabled;
}

QString stationId(const Application &app)
{
    if (app.config && !app.config->ShopDatabaseStation.trimmed().isEmpty())
        return app.config->ShopDatabaseStation.trimmed();
    return ShopDbSettings::defaultStation(app.switches.InstanceNumber);
}

ShopDbSettings settings(const Application &app)
{
    ShopDbSettings s;
    if (!app.config)
        return s;
    const Class_Config &c = *app.config;
    s.enabled = c.ShopDatabaseEnabled;
    s.service = c.ShopDatabaseService;
    s.host = c.ShopDatabaseHost;
    s.port = c.ShopDatabasePort;
    s.dbName = c.ShopDatabaseDbName;
    s.user = c.ShopDatabaseUser;
    s.station = stationId(app);
    // Host name, instance number and data folder, as in "host:1:/data", so two installations given
    // the same station name still differ here.
    s.identity = QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(app.switches.InstanceNumber)
                 + QLatin1Char(':') + QDir::cleanPath(QDir(app.paths.DataPath).absolutePath());
    return s;
}

bool openReportStore(ReportStore &store, const Application &app)
{
    if (enabled(app))
        return store.openShop(app.paths.reportFolder(), settings(app));
    return store.open(app.paths.reportFolder());
}

bool tellAwayOnce(const Application &app, const QString &text)
{
    // Shared by all callers for the whole run; while absences() is still 0 the two are equal and
    // nothing is shown.
    static int told = 0;
    const int absence = ShopStatus::instance().absences();
    if (told == absence)
        return false;
    // Noted before the window opens, so a call made while it is showing does not open a second
    // one.
    told = absence;
    if (app.switches.verySilent)
        return false;
    ShowMessage(text, MsgStyle::Exclamation, Translate(77, QStringLiteral("Warning")));
    return true;
}

} // namespace ShopDatabaseUse
