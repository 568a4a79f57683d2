/*
 * Turns a libpq style line of key=value words into settings and back. The station name is no part
 * of the line in either direction.
 */
#include "outside/shop_db/ShopDbSettings.h"

#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

ShopDbSettings ShopDbSettings::fromConnectionLine(const QString &line)
{
    ShopDbSettings s;
    s.enabled = true;
    for (const QString &part : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Skips words without a key, such as "host" or "=x". With "Host=/tmp/x" the key becomes
        // "host" and the value keeps its case.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("service"))
            s.service = value;
        else if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            s.dbName = value;
        else if (key == QLatin1String("user"))
            s.user = value;
    }
    // A port that is no number has become 0 and so counts as not set.
    return s;
}

QString ShopDbSettings::connectionLine() const
{
    QStringList parts;
    const auto add = [&parts](const char *key, const QString &value) {
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + value;
    };
    add("service", service);
    add("host", host);
    // Port 0 becomes an empty text, which add leaves out: host /tmp/x with port 0 gives
    // "host=/tmp/x".
    add("port", port > 0 ? QString::number(port) : QString());
    add("dbname", dbName);
    add("user", user);
    return parts.join(QLatin1Char(' '));
}

QString ShopDbSettings::defaultStation(int instanceNumber)
{
    // The number keeps several instances on one machine apart: instance 2 on host "paint" is
    // "paint-2".
    return QSysInfo::machineHostName() + QLatin1Char('-') + QString::number(instanceNumber);
}
