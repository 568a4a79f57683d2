#include "outside/file_watch/ZOR_FileEvent.h"

#include "outside/utilities/SystemUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t KernelEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE
                                  | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

ZOR_FileEvent::ZOR_FileEvent(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_poll = new QTimer(this);
    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    connect(m_poll, &QTimer::timeout, this, &ZOR_FileEvent::look);
    connect(m_soon, &QTimer::timeout, this, &ZOR_FileEvent::look);
}

ZOR_FileEvent::~ZOR_FileEvent()
{
    closeKernelWatch();
}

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
    const QString normalised = SystemUtil::normalizeFolder(folder.trimmed());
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

void ZOR_FileEvent::offerAgain(const QStringList &names)
{
    for (const QString &name : names) {
        auto it = m_entries.find(name);
        if (it != m_entries.end())
            it->hasReported = false;
    }
    // Not at once: the consumer that handed them back is still busy.
    if (!names.isEmpty())
        scheduleLook(qMax(50, settleTime()));
}

QString ZOR_FileEvent::fullPath(const QString &name) const
{
    return m_folder + name;
}

bool ZOR_FileEvent::wanted(const QString &name) const
{
    if (!m_fileName.isEmpty())
        return name == m_fileName;
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'));
}

void ZOR_FileEvent::disarm()
{
    closeKernelWatch();
    m_poll->stop();
    m_soon->stop();
}

// Called whenever something may have moved: a folder that was removed and made again must be
// watched anew, and a watcher switched on looks at once.
void ZOR_FileEvent::rearm()
{
    if (m_interval <= 0 || m_folder.isEmpty()) {
        disarm();
        return;
    }
    // The kernel's word is noted while disabled too, so that what arrived complete meanwhile
    // goes at once when the watcher is switched on.
    openKernelWatch();
    if (m_poll->interval() != m_interval || !m_poll->isActive())
        m_poll->start(m_interval);
    // Whatever arrived while switched off is looked at from the event loop, never from
    // inside the caller (which may be the handler of this very watcher).
    if (m_enabled)
        scheduleLook(0);
}

void ZOR_FileEvent::openKernelWatch()
{
    if (m_inotify < 0) {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0)
            return; // polling alone still serves
        m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ZOR_FileEvent::readKernelEvents);
    }
    if (m_watch < 0 && QFileInfo(m_folder).isDir())
        m_watch = inotify_add_watch(m_inotify, QFile::encodeName(m_folder).constData(), KernelEvents);
}

void ZOR_FileEvent::closeKernelWatch()
{
    if (m_inotify >= 0) {
        delete m_notifier;
        m_notifier = nullptr;
        ::close(m_inotify);
    }
    m_inotify = -1;
    m_watch = -1;
    // Without the kernel's word, every file is judged by its looks again.
    for (Entry &entry : m_entries)
        entry.word = Word::None;
}

void ZOR_FileEvent::readKernelEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool any = false;
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            any = true;
            if (event->mask & IN_Q_OVERFLOW) {
                // Words were lost: judge every file by its looks.
                for (Entry &entry : m_entries)
                    entry.word = Word::None;
                continue;
            }
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder itself went away; the next poll watches it again when it is back.
                if (event->wd == m_watch) {
                    inotify_rm_watch(m_inotify, m_watch);
                    m_watch = -1;
                }
                continue;
            }
            if (event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            const QString name = QFile::decodeName(event->name);
            if (!wanted(name))
                continue;
            // A file gone is forgotten by the next look if it is still gone then; one replaced
            // in between (removed and renamed into place) is a new version of the same file.
            if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                kernelSaid(name, Word::None);
            else if (event->mask & IN_MOVED_TO)
                kernelSaid(name, Word::MovedIn);
            else if (event->mask & IN_CLOSE_WRITE)
                kernelSaid(name, Word::Closed);
            else if (event->mask & IN_MODIFY)
                kernelSaid(name, Word::Writing);
            // A name that appears may come with its content (a hard link, a copy made aside
            // and linked in): judged by its looks until a write says someone is writing it.
            else if (event->mask & IN_CREATE)
                kernelSaid(name, Word::None);
        }
    }
    // Notifications come in bursts (a thousand files dropped at once); one look serves a burst.
    if (any && m_enabled)
        scheduleLook(0);
}

void ZOR_FileEvent::kernelSaid(const QString &name, Word word)
{
    Entry &entry = m_entries[name];
    entry.word = word;
    entry.wordAt = m_clock.elapsed();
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
    // Oldest first: formulas and queue files are taken in the order they were sent.
    return QDir(m_folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
}

void ZOR_FileEvent::scheduleLook(qint64 inMs)
{
    const int delay = int(qBound(qint64(0), inMs, qint64(24 * 3600 * 1000)));
    if (!m_soon->isActive() || m_soon->remainingTime() > delay)
        m_soon->start(delay);
}

// Whether the writer is done with this version; waitMs says when to look again (-1: only
// when something happens).
bool ZOR_FileEvent::complete(const Entry &entry, const Snapshot &snap, qint64 now, qint64 &waitMs) const
{
    waitMs = -1;
    if (snap.size <= 0)
        return false;
    const qint64 settle = settleTime();
    switch (entry.word) {
    case Word::MovedIn:
        return true;
    case Word::Writing:
        return false;
    case Word::Closed:
        if (now - entry.wordAt >= settle)
            return true;
        waitMs = settle - (now - entry.wordAt);
        return false;
    case Word::None:
        break;
    }
    if (now - entry.seenSince >= settle)
        return true;
    waitMs = settle - (now - entry.seenSince);
    return false;
}

void ZOR_FileEvent::look()
{
    if (m_interval <= 0 || m_folder.isEmpty())
        return;
    if (m_watch < 0)
        openKernelWatch();
    if (!isActive() || m_looking)
        return;
    m_looking = true;
    m_soon->stop();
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
        qint64 waitMs = -1;
        if (complete(entry, snap, now, waitMs))
            ready.append({name, entry.hasReported ? ChangedFile : NewFile, snap});
        else if (waitMs >= 0)
            nextLook = nextLook < 0 ? waitMs : qMin(nextLook, waitMs);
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
        scheduleLook(nextLook);
}
