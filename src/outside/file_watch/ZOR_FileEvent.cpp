#include "outside/file_watch/ZOR_FileEvent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/stat.h>

ZOR_FileEvent::ZOR_FileEvent(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_watcher = new QFileSystemWatcher(this);
    m_poll = new QTimer(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    // Notifications come in bursts (a thousand files dropped at once); one look serves a burst.
    auto soon = [this] {
        if (!m_settle->isActive() || m_settle->remainingTime() > 0)
            m_settle->start(0);
    };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, soon);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, soon);
    connect(m_poll, &QTimer::timeout, this, &ZOR_FileEvent::look);
    connect(m_settle, &QTimer::timeout, this, &ZOR_FileEvent::look);
}

ZOR_FileEvent::~ZOR_FileEvent() = default;

void ZOR_FileEvent::setFile(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path() + QLatin1Char('/');
    if (folder == m_folder && info.fileName() == m_fileName)
        return;
    disarm();
    m_folder = path.isEmpty() ? QString() : folder;
    m_fileName = info.fileName();
    m_entries.clear();
    rearm();
}

void ZOR_FileEvent::setFolder(const QString &folder)
{
    QString normalised = folder.trimmed();
    if (!normalised.isEmpty() && !normalised.endsWith(QLatin1Char('/')))
        normalised += QLatin1Char('/');
    if (normalised == m_folder && m_fileName.isEmpty())
        return;
    disarm();
    m_folder = normalised;
    m_fileName.clear();
    m_entries.clear();
    rearm();
}

QString ZOR_FileEvent::path() const
{
    return m_folder + m_fileName;
}

void ZOR_FileEvent::setInterval(int milliseconds)
{
    m_interval = qMax(0, milliseconds);
    rearm();
}

void ZOR_FileEvent::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rearm();
}

void ZOR_FileEvent::checkNow()
{
    look();
}

QString ZOR_FileEvent::fullPath(const QString &name) const
{
    return m_folder + name;
}

void ZOR_FileEvent::disarm()
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_poll->stop();
    m_settle->stop();
}

// Called whenever something may have moved: an atomic replacement drops the replaced file
// out of the watcher, a folder that was removed and made again must be watched anew.
void ZOR_FileEvent::rearm()
{
    if (!isActive()) {
        disarm();
        return;
    }
    if (m_poll->interval() != m_interval || !m_poll->isActive())
        m_poll->start(m_interval);
    const QString folder = QDir::cleanPath(m_folder);
    if (!m_watcher->directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (!m_fileName.isEmpty()) {
        // Also the file itself: a file rewritten in place changes nothing in its folder.
        const QString file = fullPath(m_fileName);
        if (!m_watcher->files().contains(file) && QFileInfo(file).isFile())
            m_watcher->addPath(file);
    }
    // Whatever arrived while switched off is looked at from the event loop, never from
    // inside the caller (which may be the handler of this very watcher).
    if (!m_settle->isActive())
        m_settle->start(0);
}

bool ZOR_FileEvent::snapshot(const QString &path, Snapshot &out)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out.inode = qint64(st.st_ino);
    out.size = qint64(st.st_size);
    out.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

QStringList ZOR_FileEvent::candidates() const
{
    if (!m_fileName.isEmpty())
        return {m_fileName};
    // Hidden names are left alone: writers build their files under such names and rename
    // them into place when they are done.
    return QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

void ZOR_FileEvent::scheduleSettle(qint64 inMs)
{
    const int delay = int(qBound(qint64(0), inMs, qint64(m_settleMs)));
    if (!m_settle->isActive() || m_settle->remainingTime() > delay)
        m_settle->start(delay);
}

void ZOR_FileEvent::look()
{
    if (!isActive() || m_looking)
        return;
    m_looking = true;
    rearm();
    m_settle->stop();
    const qint64 now = m_clock.elapsed();
    qint64 nextLook = -1;

    const QStringList names = candidates();
    QHash<QString, Snapshot> present;
    for (const QString &name : names) {
        Snapshot snap;
        if (snapshot(fullPath(name), snap))
            present.insert(name, snap);
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!present.contains(it.key()))
            it = m_entries.erase(it);
        else
            ++it;
    }

    struct Ready
    {
        QString name;
        int kind;
        Snapshot snap;
    };
    QList<Ready> ready;
    for (const QString &name : names) {
        const auto found = present.constFind(name);
        if (found == present.cend())
            continue;
        const Snapshot &snap = found.value();
        Entry &entry = m_entries[name];
        if (entry.hasReported && snap == entry.reported)
            continue;
        if (!(snap == entry.seen)) {
            entry.seen = snap;
            entry.seenSince = now;
        }
        const qint64 waited = now - entry.seenSince;
        if (waited >= m_settleMs) {
            ready.append({name, entry.hasReported ? ChangedFile : NewFile, snap});
        } else {
            const qint64 remaining = m_settleMs - waited;
            nextLook = nextLook < 0 ? remaining : qMin(nextLook, remaining);
        }
    }

    QStringList reported;
    for (const Ready &r : ready) {
        // A handler may switch the watcher off: the rest waits for the next look.
        if (!isActive())
            break;
        auto entry = m_entries.find(r.name);
        if (entry == m_entries.end())
            continue;
        entry->reported = r.snap;
        entry->hasReported = true;
        reported.append(r.name);
        Q_EMIT FileEvent(r.kind, fullPath(r.name));
    }
    if (!reported.isEmpty())
        Q_EMIT NewFiles(reported);
    // A file the handler took away is forgotten, so that the next one of that name counts
    // as new however alike it looks.
    for (const QString &name : reported) {
        Snapshot snap;
        if (!snapshot(fullPath(name), snap))
            m_entries.remove(name);
    }
    m_looking = false;
    if (nextLook >= 0 && isActive())
        scheduleSettle(nextLook);
}
