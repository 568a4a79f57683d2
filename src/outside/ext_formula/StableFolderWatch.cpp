/*
 * Collects the files of a folder in repeated looks and emits the names of those whose size and
 * time have held still. Folder events and the poll timer both lead to scan(), the events by way of
 * the single-shot m_soon. m_seen carries each file's last look over to the next, and m_handed
 * remembers the versions already emitted. Path, interval and enabled state can be set in any
 * order, as each setter ends in arm(), which restarts the watch only when all three allow it.
 */
#include "outside/ext_formula/StableFolderWatch.h"

#include "outside/utilities/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

StableFolderWatch::StableFolderWatch(QObject *parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_poll(new QTimer(this)), m_soon(new QTimer(this))
{
    m_soon->setSingleShot(true);
    connect(m_poll, &QTimer::timeout, this, &StableFolderWatch::scan);
    connect(m_soon, &QTimer::timeout, this, &StableFolderWatch::scan);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { scheduleScan(0); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { scheduleScan(0); });
}

void StableFolderWatch::setPath(const QString &folder, const QString &onlyName)
{
    if (folder == m_folder && onlyName == m_onlyName)
        return;
    m_folder = folder;
    m_onlyName = onlyName;
    // Both maps are keyed by bare name, so old entries would be mistaken for same-named files of
    // the new folder.
    m_seen.clear();
    m_handed.clear();
    arm();
}

void StableFolderWatch::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    arm();
}

void StableFolderWatch::setEnabled(bool on)
{
    m_enabled = on;
    arm();
}

void StableFolderWatch::arm()
{
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_poll->stop();
    m_soon->stop();
    if (!m_enabled || m_interval <= 0 || m_folder.isEmpty())
        return;
    if (QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
    m_poll->start(m_interval);
    // Files that arrived while we were off are taken at once.
    scheduleScan(0);
}

void StableFolderWatch::scheduleScan(int ms)
{
    if (!m_enabled)
        return;
    // Only an earlier look replaces a pending one: with 170 ms left, a call with 0 brings it
    // forward, while a call with 170 cannot push back one due now.
    if (!m_soon->isActive() || m_soon->remainingTime() > ms)
        m_soon->start(ms);
}

void StableFolderWatch::scan()
{
    if (!m_enabled || m_scanning || m_folder.isEmpty())
        return;
    m_scanning = true;
    // A folder created after we were armed is watched from now on.
    if (m_watcher->directories().isEmpty() && QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
    QFileInfoList candidates;
    const QDir dir(m_folder);
    if (!m_onlyName.isEmpty()) {
        const QFileInfo one(dir.filePath(m_onlyName));
        if (one.isFile())
            candidates << one;
    } else {
        candidates = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    }
    const qint64 now = Clock::instance().ticks();
    QHash<QString, Seen> seen;
    QList<QPair<qint64, QString>> ready;
    bool waiting = false;
    for (const QFileInfo &info : candidates) {
        const QString name = info.fileName();
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        // An unknown name gives size -1, which no file has, so a first look always lands in the
        // else branch and starts the wait.
        Seen s = m_seen.value(name);
        if (s.size == info.size() && s.modified == modified) {
            const Seen handed = m_handed.value(name);
            // A file its consumer could not take away is offered once, not in a loop.
            if (handed.size == s.size && handed.modified == modified) {
                seen.insert(name, s);
                continue;
            }
            // First seen at 1000, a file looked at again at 1100 keeps waiting (100 < 150) and is
            // ready at 1170.
            if (now - s.since >= SettleMs) {
                ready.append({modified, name});
                m_handed.insert(name, s);
                continue;
            }
        } else {
            s = {info.size(), modified, now};
        }
        seen.insert(name, s);
        waiting = true;
    }
    m_seen = seen;
    // Once a file is gone its mark goes too, so a later one with the same name, size and time is
    // offered again.
    for (auto it = m_handed.begin(); it != m_handed.end();)
        it = QFileInfo::exists(dir.filePath(it.key())) ? std::next(it) : m_handed.erase(it);
    if (waiting)
        scheduleScan(SettleMs + 20);
    m_scanning = false;
    if (ready.isEmpty())
        return;
    // Pairs sort by time first, then by name when times are equal.
    std::sort(ready.begin(), ready.end());
    QStringList names;
    for (const auto &r : ready)
        names << r.second;
    Q_EMIT filesReady(names);
}

void StableFolderWatch::release(const QStringList &names)
{
    for (const QString &name : names)
        m_handed.remove(name);
    if (!names.isEmpty())
        scheduleScan(SettleMs + 20);
}
