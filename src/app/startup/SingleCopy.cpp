/*
 * Lets a station start only when neither its instance number nor its data folder is in use, by
 * holding one lock file for each. Both files lie in the same lock folder, so copies exclude each
 * other only if they use the same one.
 */
#include "app/startup/SingleCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// Tries once without waiting; null means that the lock could not be taken.
std::unique_ptr<QLockFile> taken(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Zero turns off expiry by age; with Qt's default, a lock held longer than 30 seconds could
    // count as stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

SingleCopy::SingleCopy(const QString &lockFolder)
    : m_folder(lockFolder)
{
}

SingleCopy::~SingleCopy() = default;

QString SingleCopy::defaultLockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

bool SingleCopy::acquire(int instanceNumber, const QString &dataPath, QString *why)
{
    // One folder named two ways (a link, "..", a trailing separator) is still one station.
    QString folder = QFileInfo(dataPath).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist yet.
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(dataPath).absolutePath());
    // Sixteen hex digits give a short file name free of path separators.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    m_instance = taken(QDir(m_folder).filePath(QStringLiteral("mixora-instance-%1.lock").arg(instanceNumber)));
    if (!m_instance) {
        *why = QStringLiteral("Another copy of Mixora runs as instance %1 on this machine: start this one with "
                              "another INSTANCE:n and its own DATAPATH:<folder>/.")
                   .arg(instanceNumber);
        return false;
    }
    m_data = taken(QDir(m_folder).filePath(QStringLiteral("mixora-data-%1.lock").arg(key)));
    if (!m_data) {
        // A refused start must not keep the instance number occupied.
        m_instance.reset();
        *why = QStringLiteral("Another copy of Mixora runs on the data folder %1: start this one with its own "
                              "DATAPATH:<folder>/.")
                   .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return true;
}
