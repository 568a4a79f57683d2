#include "outside/utilities/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

bool AtomicFile::write(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    // The write is buffered: a disk that fills (or a file-size limit) shows only when the
    // buffer goes out, and commit() alone has been seen to rename the cut-short file into
    // place. Flush and look at the error first, and give the old file back when it failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()
        || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool AtomicFile::writeUnsynced(const QString &path, const QByteArray &data, QString *error)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.close();
        QFile::remove(temporary);
        return false;
    }
    file.close();
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("Cannot replace %1").arg(path);
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool AtomicFile::copy(const QString &from, const QString &to, QString *error)
{
    const QFileInfo source(from);
    if (source.exists() && source.canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    QFile file(from);
    if (!source.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1").arg(from);
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return write(to, data, error);
}
