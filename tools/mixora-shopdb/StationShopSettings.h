#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QString>

// Which shop database a command works on and which station it speaks for: the station's own
// settings file ("MAIN/AppData/ZOR_Config.Ini" of its data folder, group [ShopDatabase]),
// unless the command line names a connection or a service, which then replace the file's.
struct StationShopSettings
{
    QString dataFolder;  // ends with "/"
    ShopDbSettings shop; // enabled: the station (or the command line) uses the shop database
    bool fromCommandLine = false;

    QString iniPath() const;
    QString reportFolder() const;
    QString customFolder() const; // one folder per standard database, holding its custom files

    struct Options
    {
        QString dataFolder;
        QString connection; // a libpq connection line
        QString service;
        QString station;
        int instance = 0;
    };
    static StationShopSettings resolve(const Options &options);
    // Whether anything names a server (a station with nothing set would reach libpq's default).
    bool namesAServer() const;
};
