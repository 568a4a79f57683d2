/*
 * Works out a station's folders and shop connection from the command line and its ini file.
 * resolve fixes the data folder first, because the ini file is found through it, and then takes
 * the connection from one source as a whole.
 */
#include "StationShopSettings.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QDir>

namespace {

const QString kGroup = QStringLiteral("ShopDatabase");

} // namespace

QString StationShopSettings::iniPath() const
{
    // Joined without a separator, so dataFolder has to end in a slash.
    return dataFolder + QStringLiteral("MAIN/AppData/ZOR_Config.Ini");
}

QString StationShopSettings::reportFolder() const
{
    return dataFolder + QStringLiteral("Report/");
}

QString StationShopSettings::customFolder() const
{
    return dataFolder + QStringLiteral("MAIN/Custom/");
}

bool StationShopSettings::namesAServer() const
{
    // A user name alone does not count, and port 0 means none was given.
    return !shop.service.isEmpty() || !shop.host.isEmpty() || !shop.dbName.isEmpty() || shop.port > 0;
}

StationShopSettings StationShopSettings::resolve(const Options &o)
{
    StationShopSettings s;
    // The folder the program itself uses when it is started without a data folder.
    s.dataFolder = SystemUtil::normalizeFolder(o.dataFolder.isEmpty() ? SystemUtil::dataFolder(QStringLiteral("/var/lib/ORVO_SW/"))
                                                                      : QDir(o.dataFolder).absolutePath());
    const QString ini = s.iniPath();
    const auto key = [&ini](const char *name) {
        return IniFile::read(ini, kGroup, QString::fromLatin1(name)).trimmed();
    };
    if (!o.connection.trimmed().isEmpty() || !o.service.trimmed().isEmpty()) {
        s.shop = ShopDbSettings::fromConnectionLine(o.connection);
        if (!o.service.trimmed().isEmpty())
            s.shop.service = o.service.trimmed();
        // A connection given in the options turns the shop on even if the ini file has Enabled=0.
        s.shop.enabled = true;
        s.fromCommandLine = true;
    } else {
        s.shop.enabled = key("Enabled").toInt() != 0;
        s.shop.service = key("Service");
        s.shop.host = key("Host");
        s.shop.port = key("Port").toInt();
        s.shop.dbName = key("DbName");
        s.shop.user = key("User");
    }
    // The station is looked up apart from the connection: the option, then the ini file, then a
    // default made from the instance.
    s.shop.station = o.station.trimmed();
    if (s.shop.station.isEmpty())
        s.shop.station = key("Station");
    if (s.shop.station.isEmpty())
        s.shop.station = ShopDbSettings::defaultStation(o.instance);
    return s;
}
