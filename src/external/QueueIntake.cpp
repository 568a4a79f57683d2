#include "external/QueueIntake.h"

#include "outside/dispense_queue/ZOR_DispenseQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace QueueIntake {

bool isSafeName(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    const QFileInfo info(QDir(folder).filePath(name));
    if (info.isSymLink() || !info.isFile())
        return false;
    return QFileInfo(info.canonicalFilePath()).absolutePath() == QFileInfo(folder).canonicalFilePath();
}

Result importFiles(ZOR_DispenseQueue &queue, const QString &folder, const QStringList &names)
{
    Result result;
    const QDir dir(folder);
    const bool batch = queue.beginBatch();
    for (const QString &name : names) {
        if (!isSafeName(folder, name)) {
            result.refused << name + QStringLiteral(": not a file of the intake folder");
            continue;
        }
        const QString path = dir.filePath(name);
        if (queue.importFile(path)) {
            ++result.imported;
            QFile::remove(path);
            continue;
        }
        result.refused << name + QStringLiteral(": ") + queue.lastError();
        dir.mkpath(QStringLiteral("Refused"));
        const QString target = dir.filePath(QStringLiteral("Refused/%1_%2").arg(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")), name));
        if (!QFile::rename(path, target))
            QFile::remove(path);
    }
    if (batch)
        queue.endBatch();
    return result;
}

} // namespace QueueIntake
