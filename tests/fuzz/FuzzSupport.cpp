/*
 * Hands the fuzzer's raw input to targets as a scratch file or as fields.
 */
#include "FuzzSupport.h"

#include <QFile>

QString FuzzSupport::asFile(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

QList<QByteArray> FuzzSupport::fields(const uint8_t *data, size_t size, int max)
{
    // Empty input still gives one empty field, and fields past max are dropped.
    QList<QByteArray> out = bytes(data, size).split('\0');
    if (out.size() > max)
        out.resize(max);
    return out;
}
