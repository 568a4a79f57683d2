#pragma once

#include <QString>

// Where a station finds the shop database: a libpq connection, named by a service of a
// pg_service.conf or by host, port, database and user. Never a password: libpq takes it from
// ~/.pgpass, PGPASSFILE or the service file, as every PostgreSQL tool does.
struct ShopDbSettings {
    bool enabled = false;
    QString service;
    QString host; // a host name, an address or a socket folder
    int port = 0; // 0: libpq's default
    QString dbName;
    QString user;
    // Names the station on every record it makes; unique in the shop.
    QString station;
    // What tells this station from another given the same name (its machine and data folder);
    // empty for a tool that records nothing.
    QString identity;

    // The settings of a libpq connection line ("host=/tmp/x port=5432 user=mixora"); unknown
    // keywords are left out.
    static ShopDbSettings fromConnectionLine(const QString &line);
    // The connection line libpq would be given (empty keywords left out).
    QString connectionLine() const;
    // A station name when none is set: the machine's host name and the instance number.
    static QString defaultStation(int instanceNumber);
};
