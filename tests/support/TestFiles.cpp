/*
 * Reads and writes whole files without reporting errors: a file that cannot be opened reads as
 * empty bytes, and a write that cannot open its target does nothing.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray TestFiles::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestFiles::write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QString TestFiles::binDir()
{
    return qEnvironmentVariable("MIXORA_BIN_DIR", QStringLiteral(MIXORA_TEST_BIN_DIR));
}
