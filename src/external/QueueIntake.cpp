#include "external/QueueIntake.h"

#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/utilities/SystemUtil.h"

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
    // Both sides are resolved to canonical paths, so an intake folder that is itself reached
    // through a link still matches.
    return QFileInfo(info.canonicalFilePath()).absolutePath() == QFileInfo(folder).canonicalFilePath();
}

namespace {

struct Taken
{
    QString name;
    QString path;
    QDateTime modified;
    qint64 size = 0;
};

} // namespace

Result importFiles(ZOR_DispenseQueue &queue, const QString &folder, const QStringList &names)
{
    Result result;
    const QDir dir(folder);
    QList<Taken> taken;
    const bool batch = queue.beginBatch();
    for (const QString &name : names) {
        if (!isSafeName(folder, name)) {
            result.refused << name + QStringLiteral(": not a file of the intake folder");
            continue;
        }
        // The file as it was before it was read: a version written while it was read must not
        // pass for the one that was read (QFileInfo would only look at the disk when asked).
        const QString path = dir.filePath(name);
        const QFileInfo before(path);
        const Taken seen{name, path, before.lastModified(), before.size()};
        switch (queue.importDropped(path)) {
        case ZOR_DispenseQueue::Import::Added:
            ++result.imported;
            taken.append(seen);
            break;
        case ZOR_DispenseQueue::Import::AlreadyTaken:
            taken.append(seen);
            break;
        case ZOR_DispenseQueue::Import::Refused:
            result.refused << name + QStringLiteral(": ") + queue.lastError();
            SystemUtil::moveToRefused(path);
            break;
        case ZOR_DispenseQueue::Import::StoreFailed:
            result.retry << name;
            result.error = queue.lastError();
            break;
        }
    }
    // One store failure spoils the whole write: nothing of this pass is in the queue, and every
    // file stays for the next one.
    if (batch && (!result.retry.isEmpty() || !queue.endBatch())) {
        if (result.retry.isEmpty())
            result.error = queue.lastError();
        else
            queue.rollbackBatch();
        result.imported = 0;
        for (const Taken &t : taken)
            result.retry << t.name;
        return result;
    }
    for (const Taken &t : taken) {
        const QFileInfo now(t.path);
        // Written again while it was read: the new version is the next pass's formula.
        if (now.lastModified() == t.modified && now.size() == t.size)
            QFile::remove(t.path);
    }
    return result;
}

} // namespace QueueIntake
